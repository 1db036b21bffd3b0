// REDUZ_COPY_PATH through the real executable: a name of a set this CPU runs
// puts that set in use, an empty one counts as unset, and any other is
// refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reduz_process.h"
#include "rewriting/kernels/kernel_set.h"

namespace {

// The refusal of REDUZ_COPY_PATH=value, with the sets this CPU runs.
std::string refusal_of(const std::string& value) {
    std::string sets;
    for (const kernel_set* set : kernel_sets_this_cpu_runs())
        sets += (sets.empty() ? "" : ", ") + std::string(set->name);
    return "reduz: error: REDUZ_COPY_PATH=" + value +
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

TEST(CliCopyPath, ANameNoSetThisCpuRunsIsRefused) {
    for (const std::string& name : refused_names()) {
        process_result r = run_reduz({"--json", "--level", "2"}, "", {"REDUZ_COPY_PATH=" + name});
        EXPECT_EQ(r.exit_status, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err, refusal_of(name));
    }
}

// The refusal comes before the term is read and the profile opened.
TEST(CliCopyPath, TheRefusalComesBeforeTheTerm) {
    scratch_dir dir;
    process_result r =
        run_reduz({"--term", "(a", "--profile", dir.at("p.csv")}, "", {"REDUZ_COPY_PATH=bogus"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, refusal_of("bogus"));
    EXPECT_FALSE(std::filesystem::exists(dir.at("p.csv")));
}

// --help, --version and a bad option answer for the command line alone.
TEST(CliCopyPath, TheCommandLineIsAnsweredFirst) {
    const std::vector<std::string> bogus{"REDUZ_COPY_PATH=bogus"};
    EXPECT_EQ(run_reduz({"--help"}, "", bogus).exit_status, 0);
    EXPECT_EQ(run_reduz({"--version"}, "", bogus).out, "reduz " REDUZ_VERSION "\n");
    EXPECT_EQ(run_reduz({"--bogus"}, "", bogus).err,
              "reduz: error: The following argument was not expected: --bogus\n");
}

// A plain set names its own kernels; the sized set's choice is measured
// again by each process.
TEST(CliCopyPath, TheNamedSetIsTheOneInUse) {
    for (const kernel_set* set : kernel_sets_this_cpu_runs()) {
        process_result r = run_reduz({"--json", "--level", "2"}, "",
                                     {"REDUZ_COPY_PATH=" + std::string(set->name)});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const nlohmann::json context = nlohmann::json::parse(r.out)["context"];
        EXPECT_EQ(context["path"], set->name);
        if (set->prepare == nullptr) {
            EXPECT_EQ(context["kernels"], set->kernels());
        }
    }
}

TEST(CliCopyPath, AnEmptyNameCountsAsUnset) {
    process_result r = run_reduz({"--json", "--level", "2"}, "", {"REDUZ_COPY_PATH="});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["context"]["path"], fastest_kernel_set().name);
}

}  // namespace
