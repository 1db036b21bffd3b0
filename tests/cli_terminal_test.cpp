// Standard output on a terminal against a pipe: on a terminal the text
// report's time line ends with a newline; into a pipe every report is the
// same byte for byte, the time line without one.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "reduz_process.h"
#include "reports.h"

namespace {

struct terminal_case {
    const char* name;
    std::vector<std::string> args;
    int exit_status;
    std::optional<std::string> term;  // of a text report; none: another report
    const char* on_terminal;          // what the terminal gets after the pipe's output
};

std::ostream& operator<<(std::ostream& out, const terminal_case& c) { return out << c.name; }

// The output with every number as "#", since no two runs take the same time.
std::string without_numbers(const std::string& out) {
    return std::regex_replace(out, std::regex("[0-9]+"), "#");
}

class CliTerminal : public testing::TestWithParam<terminal_case> {};

TEST_P(CliTerminal, EndsTheTimeLineOnATerminalOnly) {
    const terminal_case& c = GetParam();
    const process_result piped = run_reduz_into_pipe(c.args);
    const process_result shown = run_reduz_on_terminal(c.args);
    EXPECT_EQ(piped.exit_status, c.exit_status) << piped.err;
    EXPECT_EQ(shown.exit_status, c.exit_status) << shown.err;
    if (c.term) {
        EXPECT_EQ(reported_term(piped.out), *c.term) << piped.out;
    }
    EXPECT_EQ(without_numbers(shown.out), without_numbers(piped.out) + c.on_terminal);
    EXPECT_EQ(without_numbers(shown.err), without_numbers(piped.err));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CliTerminal,
    testing::Values(
        terminal_case{"Text", {"--term", "SKKa"}, 0, "a", "\n"},
        terminal_case{"TextOfTheBuiltInFamily", {"--level", "3"}, 0, "K", "\n"},
        terminal_case{"TextWithStatsAfterIt", {"--term", "SKKa", "--stats"}, 0, "a", "\n"},
        terminal_case{
            "TextOfARunStoppedShort", {"--term", "YI", "--max-steps", "5"}, 3, "(YI)", "\n"},
        terminal_case{"TextOfCopies", {"--term", "SKKa", "--copies", "1"}, 0, "a", "\n"},
        terminal_case{"Json", {"--term", "SKKa", "--json"}, 0, std::nullopt, ""},
        terminal_case{"SweepRows", {"--sweep", "1-2"}, 0, std::nullopt, ""}),
    [](const testing::TestParamInfo<terminal_case>& info) { return std::string(info.param.name); });

}  // namespace
