#include "json_report.h"

#include <cinttypes>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The UTF-8 text of the code points U+0000 to U+00FF that have the numbers
// of the bytes given, so that any bytes make a valid JSON string from which
// they can be read back.
std::string bytes_as_code_points(const char* bytes, size_t n) {
    std::string text;
    text.reserve(n);
    for (size_t i = 0; i < n; i++) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The steps per head byte, for the heads that occurred.
nlohmann::ordered_json head_counts(const run_record& rec) {
    nlohmann::ordered_json heads = nlohmann::ordered_json::object();
    for (int byte = 0; byte < 256; byte++) {
        if (rec.heads[byte] == 0) continue;
        char head = static_cast<char>(byte);
        heads[bytes_as_code_points(&head, 1)] = rec.heads[byte];
    }
    return heads;
}

// The workload as an object: the level of T(n), or the term's hash as 16
// lower-case hex digits.
nlohmann::ordered_json workload_object(const run_workload& workload) {
    nlohmann::ordered_json object = {{"engine", workload.engine}, {"capacity", workload.capacity}};
    if (workload.level != 0) {
        object["level"] = workload.level;
    } else {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, workload.term_hash);
        object["term_hash"] = hex;
    }
    return object;
}

}  // namespace

void write_json_report(std::FILE* out, const run_workload& workload, const run_record& rec,
                       const run_times& times, const run_context& context) {
    nlohmann::ordered_json report = {
        {"version", REDUZ_VERSION},
        {"workload", workload_object(workload)},
        {"term", bytes_as_code_points(rec.final_term, static_cast<size_t>(rec.final_length))},
        {"stop", stop_name(rec.stop)},
        {"steps", rec.steps},
        {"unwraps", rec.unwraps},
        {"heads", head_counts(rec)},
        {"initial_length", rec.initial_length},
        {"peak_length", rec.peak_length},
        {"peak_step", rec.peak_step},
        {"final_length", rec.final_length},
        {"work_bytes", rec.work_bytes},
        {"seconds", times.median()},
        {"context",
         {{"cpu", context.cpu},
          {"path", context.copy_path},
          {"kernels", context.kernels},
          {"huge_pages", context.huge_pages}}},
    };
    if (times.seconds.size() > 1) {
        report["runs"] = times.seconds;
        report["min"] = times.min();
        report["median"] = times.median();
        report["max"] = times.max();
    }
    // The term is valid UTF-8 by now; the replacement only guards the CPU
    // name, which comes from the system.
    std::string text =
        report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
}
