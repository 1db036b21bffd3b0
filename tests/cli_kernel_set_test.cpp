// REDUZ_KERNEL_SET, and its old name REDUZ_COPY_PATH, through the real
// executable: a name of a set this CPU runs puts that set in use, an empty
// one counts as unset, and any other is refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reduz_process.h"
#include "rewriting/kernels/kernel_set.h"

namespace {

// The refusal of a value, as it is shown (quoted), of variable, with the
// sets this CPU runs.
std::string refusal_of(const std::string& shown, const std::string& variable = "REDUZ_KERNEL_SET") {
    std::string sets;
    for (const kernel_set* set : kernel_sets_this_cpu_runs())
        sets += (sets.empty() ? "" : ", ") + std::string(set->name);
    return "reduz: error: " + variable + "=" + shown +
           " names no kernel set this CPU runs; it runs: " + sets + "\n";
}

// The names to refuse: unknown ones, the unsupported set's own, and those of
// the table's sets this CPU lacks.
std::vector<std::string> refused_names() {
    std::vector<std::string> names{"bogus", "Portable", "portable ", "unsupported"};
    for (const kernel_set* set : kernel_sets)
        if (!set->runs_here()) names.push_back(set->name);
    return names;
}

TEST(CliKernelSet, ANameNoSetThisCpuRunsIsRefused) {
    for (const std::string& name : refused_names()) {
        process_result r = run_reduz({"--json", "--level", "2"}, "", {"REDUZ_KERNEL_SET=" + name});
        EXPECT_EQ(r.exit_status, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err, refusal_of("\"" + name + "\""));
    }
}

// The value is quoted in the refusal, every byte but printable ASCII
// escaped and a long one cut, so that none of it reaches the terminal raw.
TEST(CliKernelSet, TheRefusalQuotesTheValue) {
    const std::string x64(64, 'x');
    std::string newlines_shown;
    for (int i = 0; i < 64; i++) newlines_shown += "\\n";
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"a\nb", R"("a\nb")"},
        {"\x1b[2J\x1b]0;title\x07", R"("\x1b[2J\x1b]0;title\x07")"},
        {"say \"hi\" \\ \t\r", R"("say \"hi\" \\ \t\r")"},
        {"caf\xc3\xa9\x7f", R"("caf\xc3\xa9\x7f")"},
        {x64, "\"" + x64 + "\""},
        {x64 + "y", "\"" + x64 + "\"..."},
        {std::string(100000, '\n'), "\"" + newlines_shown + "\"..."},
    };
    for (const auto& c : cases) {
        process_result r = run_reduz({"--level", "2"}, "", {"REDUZ_KERNEL_SET=" + c.value});
        EXPECT_EQ(r.exit_status, 2) << c.shown;
        EXPECT_EQ(r.err, refusal_of(c.shown)) << c.shown;
    }
}

// The old name is read where the new one is not set, and the refusal names
// the variable that was.
TEST(CliKernelSet, TheOldNameIsReadWhenTheNewOneIsUnset) {
    process_result old_name = run_reduz({"--json", "--level", "2"}, "",
                                        {"REDUZ_KERNEL_SET=", "REDUZ_COPY_PATH=portable"});
    ASSERT_EQ(old_name.exit_status, 0) << old_name.err;
    EXPECT_EQ(nlohmann::json::parse(old_name.out)["context"]["kernel_set"], "portable");
    EXPECT_EQ(run_reduz({"--level", "2"}, "", {"REDUZ_KERNEL_SET=", "REDUZ_COPY_PATH=bogus"}).err,
              refusal_of("\"bogus\"", "REDUZ_COPY_PATH"));
    process_result both = run_reduz({"--json", "--level", "2"}, "",
                                    {"REDUZ_COPY_PATH=bogus", "REDUZ_KERNEL_SET=portable"});
    ASSERT_EQ(both.exit_status, 0) << both.err;
    EXPECT_EQ(nlohmann::json::parse(both.out)["context"]["kernel_set"], "portable");
}

// The refusal comes before the term is read and the profile opened.
TEST(CliKernelSet, TheRefusalComesBeforeTheTerm) {
    scratch_dir dir;
    process_result r =
        run_reduz({"--term", "(a", "--profile", dir.at("p.csv")}, "", {"REDUZ_KERNEL_SET=bogus"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, refusal_of("\"bogus\""));
    EXPECT_FALSE(std::filesystem::exists(dir.at("p.csv")));
}

// The sets this CPU runs, one a line, fastest first: the names
// REDUZ_KERNEL_SET takes.
std::string listing() {
    std::string names;
    for (const kernel_set* set : kernel_sets_this_cpu_runs())
        names += set->name + std::string("\n");
    return names;
}

TEST(CliKernelSet, TheListingNamesTheSetsThisCpuRuns) {
    const process_result r = run_reduz({"--list-kernel-sets"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, listing());
    EXPECT_EQ(r.err, "");
}

// --help, --version, the listing and a bad option answer for the command
// line alone.
TEST(CliKernelSet, TheCommandLineIsAnsweredFirst) {
    const std::vector<std::string> bogus{"REDUZ_KERNEL_SET=bogus"};
    EXPECT_EQ(run_reduz({"--help"}, "", bogus).exit_status, 0);
    EXPECT_EQ(run_reduz({"--version"}, "", bogus).out, "reduz " REDUZ_VERSION "\n");
    EXPECT_EQ(run_reduz({"--list-kernel-sets"}, "", bogus).out, listing());
    EXPECT_EQ(run_reduz({"--bogus"}, "", bogus).err,
              "reduz: error: unknown option \"--bogus\" (reduz --help lists the options)\n");
}

// A plain set names its own kernels; the sized set's choice is measured
// again by each process.
TEST(CliKernelSet, TheNamedSetIsTheOneInUse) {
    for (const kernel_set* set : kernel_sets_this_cpu_runs()) {
        process_result r = run_reduz({"--json", "--level", "2"}, "",
                                     {"REDUZ_KERNEL_SET=" + std::string(set->name)});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const nlohmann::json context = nlohmann::json::parse(r.out)["context"];
        EXPECT_EQ(context["kernel_set"], set->name);
        if (set->prepare == nullptr) {
            EXPECT_EQ(context["kernels"], set->kernels());
        }
    }
}

TEST(CliKernelSet, AnEmptyNameCountsAsUnset) {
    process_result r =
        run_reduz({"--json", "--level", "2"}, "", {"REDUZ_KERNEL_SET=", "REDUZ_COPY_PATH="});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["context"]["kernel_set"], fastest_kernel_set().name);
}

}  // namespace
