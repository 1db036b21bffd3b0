// What the tests of the command line read in its reports.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The term of a text report: what stands before the time line that ends it
// ("\nTempo = " and the seconds with six decimals, nothing after them), or
// nullopt where out does not end in a time line.
std::optional<std::string> reported_term(const std::string& out);

// A JSON report without what differs from run to run of the same term: the
// times and the rates, when it started and the load average then, whether
// the buffers got huge pages and the warnings that follow from them, and the
// kernels that the start-up measurement chose.
nlohmann::json without_times(nlohmann::json report);

// A JSON report without, besides the times, what differs between the
// engines: the bytes moved and the engine named.
nlohmann::json without_engine_figures(nlohmann::json report);
