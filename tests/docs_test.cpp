// The documents against the real executable: every option that `reduz
// --help` lists has a heading of its own in docs/manual.md and an entry in
// the man page, docs/reduz.1.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "reduz_process.h"

namespace {

// The long options of the help, in its order: the `--name` that opens each
// option's line ("  -h,--help  ...", "  --level N  ...").
std::vector<std::string> help_options() {
    const process_result r = run_reduz({"--help"});
    EXPECT_EQ(r.exit_status, 0);
    const std::regex line("\n  (?:-[a-z],)?(--[a-z][a-z-]*)");
    std::vector<std::string> options;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it)
        options.push_back((*it)[1]);
    return options;
}

// The option as troff writes it: every '-' escaped, as in \-\-max\-steps.
std::string troff_escaped(const std::string& option) {
    std::string escaped;
    for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

struct document_case {
    const char* name;
    const char* path;
    // Whether the document has the option where it belongs.
    bool (*has)(const std::string& text, const std::string& option);
};

std::ostream& operator<<(std::ostream& out, const document_case& c) { return out << c.name; }

class DocumentsNameEveryOption : public testing::TestWithParam<document_case> {};

TEST_P(DocumentsNameEveryOption, OfTheHelp) {
    const std::vector<std::string> options = help_options();
    // The help's own option list, so that a help the regex no longer reads
    // fails here rather than passing with nothing to check.
    ASSERT_GE(options.size(), 17u);
    const std::string text = read_file(std::string(REDUZ_SOURCE_DIR "/") + GetParam().path);
    ASSERT_FALSE(text.empty());
    for (const std::string& option : options)
        EXPECT_TRUE(GetParam().has(text, option)) << GetParam().path << " lacks " << option;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentsNameEveryOption,
    testing::Values(
        // A heading "### `--name`" or "### `--name VALUE`".
        document_case{"Manual", "docs/manual.md",
                      [](const std::string& text, const std::string& option) {
                          return std::regex_search(text, std::regex("\n### `" + option + "[ `]"));
                      }},
        // A tagged paragraph whose tag line holds the option: ".TP" then
        // ".B \-\-name", ".BI \-\-name ..." or ".BR \-h ", " \-\-help".
        document_case{"ManPage", "docs/reduz.1",
                      [](const std::string& text, const std::string& option) {
                          const std::string escaped = std::regex_replace(
                              troff_escaped(option), std::regex(R"(\\)"), R"(\\)");
                          return std::regex_search(
                              text, std::regex("\n\\.TP\n\\.B[IR]? [^\n]*" + escaped + "[ \"\n]"));
                      }}),
    [](const testing::TestParamInfo<document_case>& info) { return std::string(info.param.name); });

}  // namespace
