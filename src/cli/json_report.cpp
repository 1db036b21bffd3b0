#include "json_report.h"

#include <cinttypes>
#include <nlohmann/json.hpp>
#include <string>

#include "copies_check.h"
#include "driver/run_warnings.h"
#include "driver/term_hash.h"
#include "options.h"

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

// Where the run was measured, with the warnings of where its figures may
// mislead.
nlohmann::ordered_json context_object(const run_workload& workload, const run_record& rec,
                                      const run_times& times, const run_context& context,
                                      int copies) {
    return {
        {"cpu", context.cpu},
        {"path", context.copy_path},
        {"kernels", context.kernels},
        {"huge_pages", context.huge_pages},
        {"caches",
         {{"l1d", context.caches.l1d}, {"l2", context.caches.l2}, {"l3", context.caches.l3}}},
        {"memory_bytes", context.memory_bytes},
        {"thp", context.thp},
        {"kernel", context.kernel},
        {"governor", context.governor},
        {"compiler", context.compiler},
        {"warnings", run_warnings(rec, times, context,
                                   workload.engine == engine_name(engine_kind::copy), copies)},
    };
}

}  // namespace

run_workload workload_of(const cli_options& options, std::string_view initial_term) {
    run_workload workload;
    workload.engine = engine_name(options.engine);
    workload.capacity = options.capacity;
    workload.level = level_of(options);
    if (term_given_as_bytes(options)) workload.term_hash = fnv1a_64(initial_term);
    return workload;
}

std::string json_report_text(const run_workload& workload, const run_record& rec,
                             const run_times& times, const run_context& context,
                             const run_check& check, const std::vector<double>& copy_seconds) {
    const int copies = runs_at_once(copy_seconds);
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
        {"moved_bytes", rec.moved_bytes},
    };
    if (!copy_seconds.empty()) {
        report["copies"] = copies;
        report["copy_seconds"] = copy_seconds;
    }
    report["seconds"] = times.median();
    report["bytes_per_second"] = times.bytes_per_second(copies * rec.work_bytes);
    report["check"] = check_basis_name(check.basis);
    report["context"] = context_object(workload, rec, times, context, copies);
    if (times.seconds.size() > 1) {
        report["runs"] = times.seconds;
        report["min"] = times.min();
        report["median"] = times.median();
        report["max"] = times.max();
        report["cv"] = times.cv();
    }
    // The term is valid UTF-8 by now; the replacement only guards the CPU
    // name, which comes from the system.
    return report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void write_json_report(std::FILE* out, const run_workload& workload, const run_record& rec,
                       const run_times& times, const run_context& context, const run_check& check,
                       const std::vector<double>& copy_seconds) {
    const std::string text =
        json_report_text(workload, rec, times, context, check, copy_seconds) + '\n';
    std::fwrite(text.data(), 1, text.size(), out);
}
