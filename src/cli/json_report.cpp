#include "json_report.h"

#include <cinttypes>
#include <nlohmann/json.hpp>
#include <string>

#include "json_string.h"
#include "measure/record_figures.h"
#include "measure/term_hash.h"

namespace {

// The steps per head byte, for the heads that occurred.
nlohmann::ordered_json head_counts(const run_record& rec) {
    nlohmann::ordered_json heads = nlohmann::ordered_json::object();
    for (int byte = 0; byte < 256; byte++) {
        if (rec.heads[byte] == 0) continue;
        char head = static_cast<char>(byte);
        heads[bytes_as_code_points({&head, 1})] = rec.heads[byte];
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
        std::snprintf(hex, sizeof hex, "%016" PRIx64,
                      fnv1a_64(std::get<term_text>(plan.term).view()));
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

// The object is written in three pieces, so that the term goes out from the
// record's text itself: the keys before it, the term, the keys after it.
void write_json_report(std::FILE* out, const run_result& result) {
    const run_plan& plan = result.plan;
    const measurement& m = result.m;
    const run_record& rec = m.records[0];
    const nlohmann::ordered_json before_term = {
        {"format", json_format},
        {"version", REDUZ_VERSION},
        {"workload", workload_object(plan)},
    };
    nlohmann::ordered_json after_term = {{"stop", stop_name(rec.stop)}};
    for (const record_figure& f : record_figures) {
        if (f.key == nullptr) continue;
        if (f.value == nullptr) {
            after_term[f.key] = head_counts(rec);
        } else {
            after_term[f.key] = rec.*f.value;
        }
    }
    if (!m.replica_seconds.empty()) {
        after_term["copies"] = m.runs_at_once();
        after_term["copy_seconds"] = m.replica_seconds;
    }
    after_term["seconds"] = m.times.median();
    after_term["bytes_per_second"] = result.bytes_per_second;
    after_term["steps_per_second"] = result.steps_per_second;
    if (m.floors) {
        after_term["run_floor"] = m.floors->run_floor.median();
        after_term["run_piece_floor"] = m.floors->run_piece_floor.median();
        after_term["floors"] = floors_array(*m.floors);
    }
    after_term["check"] = check_basis_name(result.check.basis);
    after_term["warmup"] = plan.warmup;
    after_term["context"] = context_object(result);
    if (m.times.seconds.size() > 1) {
        after_term["runs"] = m.times.seconds;
        after_term["min"] = m.times.min();
        after_term["median"] = m.times.median();
        after_term["max"] = m.times.max();
        after_term["cv"] = m.times.cv();
    }
    // The replacement guards the CPU name, which comes from the system.
    const auto dump = [](const nlohmann::ordered_json& object) {
        return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    const std::string head = dump(before_term), tail = dump(after_term);
    std::fwrite(head.data(), 1, head.size() - 1, out);  // without its closing brace
    std::fputs(",\"term\":", out);
    if (rec.final_term == nullptr) {
        std::fputs("null", out);  // its text could not be held
    } else {
        write_json_string(out, {rec.final_term, static_cast<size_t>(rec.final_length)});
    }
    std::fputc(',', out);
    std::fputs(tail.c_str() + 1, out);  // without its opening brace
}
