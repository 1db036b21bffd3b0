#include "json_report.h"

#include <cinttypes>
#include <nlohmann/json.hpp>
#include <string>

#include "measure/record_figures.h"
#include "measure/term_hash.h"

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

// What was run: the level of T(n), or the term's hash as 16 lower-case hex
// digits.
nlohmann::ordered_json workload_object(const run_plan& plan) {
    nlohmann::ordered_json object = {{"engine", engine_name(plan.engine)},
                                     {"capacity", plan.capacity}};
    if (const std::optional<int> level = level_of(plan)) {
        object["level"] = *level;
    } else {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, fnv1a_64(std::get<std::string>(plan.term)));
        object["term_hash"] = hex;
    }
    return object;
}

// The floors' median times, a kernel set each, in the order they were
// replayed with.
nlohmann::ordered_json floors_array(const floor_times& floors) {
    nlohmann::ordered_json sets = nlohmann::ordered_json::array();
    for (const floor_set_times& t : floors.sets)
        sets.push_back({{"kernel_set", t.kernel_set},
                        {"whole_seconds", t.whole.median()},
                        {"piece_seconds", t.piece.median()}});
    return sets;
}

// Where the run was measured, with the warnings of where its figures may
// mislead.
nlohmann::ordered_json context_object(const run_result& result) {
    const run_context& context = result.context;
    return {
        {"date", context.date},
        {"cpu", context.cpu},
        {"cpus", context.cpus},
        {"cpu_list", context.cpu_list},
        {"kernel_set", context.kernel_set},
        {"kernels", context.kernels},
        {"huge_pages", context.huge_pages},
        {"caches",
         {{"l1d", context.caches.l1d}, {"l2", context.caches.l2}, {"l3", context.caches.l3}}},
        {"memory_bytes", context.memory_bytes},
        {"thp", context.thp},
        {"kernel", context.kernel},
        {"governor", context.governor},
        {"load_average", context.load_average ? nlohmann::ordered_json(*context.load_average)
                                              : nlohmann::ordered_json()},
        {"compiler", context.compiler},
        {"warnings", result.warnings},
    };
}

}  // namespace

std::string json_report_text(const run_result& result) {
    const run_plan& plan = result.plan;
    const measurement& m = result.m;
    const run_record& rec = m.records[0];
    nlohmann::ordered_json report = {
        {"format", json_format},
        {"version", REDUZ_VERSION},
        {"workload", workload_object(plan)},
        {"term", rec.final_term == nullptr
                     ? nlohmann::ordered_json()  // its text could not be held
                     : nlohmann::ordered_json(bytes_as_code_points(
                           rec.final_term, static_cast<size_t>(rec.final_length)))},
        {"stop", stop_name(rec.stop)},
    };
    for (const record_figure& f : record_figures) {
        if (f.key == nullptr) continue;
        if (f.value == nullptr) {
            report[f.key] = head_counts(rec);
        } else {
            report[f.key] = rec.*f.value;
        }
    }
    if (!m.replica_seconds.empty()) {
        report["copies"] = m.runs_at_once();
        report["copy_seconds"] = m.replica_seconds;
    }
    report["seconds"] = m.times.median();
    report["bytes_per_second"] = result.bytes_per_second;
    report["steps_per_second"] = result.steps_per_second;
    if (m.floors) {
        report["run_floor"] = m.floors->run_floor.median();
        report["run_piece_floor"] = m.floors->run_piece_floor.median();
        report["floors"] = floors_array(*m.floors);
    }
    report["check"] = check_basis_name(result.check.basis);
    report["warmup"] = plan.warmup;
    report["context"] = context_object(result);
    if (m.times.seconds.size() > 1) {
        report["runs"] = m.times.seconds;
        report["min"] = m.times.min();
        report["median"] = m.times.median();
        report["max"] = m.times.max();
        report["cv"] = m.times.cv();
    }
    // The term is valid UTF-8 by now; the replacement only guards the CPU
    // name, which comes from the system.
    return report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void write_json_report(std::FILE* out, const run_result& result) {
    const std::string text = json_report_text(result) + '\n';
    std::fwrite(text.data(), 1, text.size(), out);
}
