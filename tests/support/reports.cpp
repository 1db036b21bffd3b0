/*
 * Cuts reports down to the parts that can be compared between runs, a text report by a pattern and
 * a JSON report by erasing keys.
 */
#include "reports.h"

#include <regex>

std::optional<std::string> reported_term(const std::string& out) {
    static const std::regex time_line("\nTempo = [0-9]+\\.[0-9]{6}$");
    std::smatch match;
    if (!std::regex_search(out, match, time_line)) return std::nullopt;
    // The match begins at the newline, so a term KI before the time line comes back as KI alone.
    return out.substr(0, static_cast<size_t>(match.position(0)));
}

nlohmann::json without_times(nlohmann::json report) {
    report.erase("seconds");
    report.erase("copy_seconds");
    report.erase("bytes_per_second");
    report.erase("steps_per_second");
    // Erasing an absent key does nothing, but context itself must be an object, as erase throws on
    // null.
    report["context"].erase("date");
    report["context"].erase("load_average");
    report["context"].erase("huge_pages");
    report["context"].erase("kernels");
    report["context"].erase("warnings");
    return report;
}

nlohmann::json without_engine_figures(nlohmann::json report) {
    report = without_times(std::move(report));
    report.erase("moved_bytes");
    report["workload"].erase("engine");
    return report;
}
