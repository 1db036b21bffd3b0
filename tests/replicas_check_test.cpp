// The check of copies of a run, given records altered through the library:
// each copy against the formulas and against the first copy, the first
// failure named by its copy; and the finishing path, which reports the set
// before it fails with status 4.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "captured_stream.h"
#include "cli/cli_error.h"
#include "cli/report.h"
#include "level_runs.h"
#include "measure/builtin_term.h"
#include "measure/measurement.h"
#include "measure/result_check.h"

namespace {

// Three copies of T(3) (32 steps, to K) in buffers of their own.
struct three_copies {
    std::vector<small_run> runs;
    measurement outcome;
    three_copies() {
        for (int k = 0; k < 3; k++) {
            runs.emplace_back(level_text(3), 1 << 12);
            outcome.records.push_back(runs.back().rec);
            outcome.replica_seconds.push_back(0.001 * (k + 1));
        }
    }
};

cli_options level_options(bool of_a_level) {
    cli_options options;
    options.source = of_a_level ? term_source::level : term_source::text;
    options.plan.term = of_a_level ? plan_term(family_level{3}) : plan_term(std::string());
    options.plan.replicas = 3;
    return options;
}

struct copies_check_case {
    const char* name;
    bool of_a_level;  // else a term of no level, with no formulas to check against
    std::function<void(std::vector<run_record>&)> alter;
    const char* basis;
    const char* failure;
};

std::ostream& operator<<(std::ostream& out, const copies_check_case& c) { return out << c.name; }

class ReplicasCheck : public testing::TestWithParam<copies_check_case> {};

TEST_P(ReplicasCheck, NamesTheFirstCopyThatFails) {
    const copies_check_case& c = GetParam();
    three_copies copies;
    c.alter(copies.outcome.records);
    const run_check check = check_set(level_options(c.of_a_level).plan, copies.outcome.records);
    EXPECT_STREQ(check_basis_name(check.basis), c.basis);
    EXPECT_EQ(check.failure, c.failure);
}

const char* const altered_final_term = "KC";

INSTANTIATE_TEST_SUITE_P(
    Records, ReplicasCheck,
    testing::Values(copies_check_case{"AllAgree", true, [](std::vector<run_record>&) {}, "formulas",
                                      ""},
                    copies_check_case{"AllAgreeWithoutFormulas", false,
                                      [](std::vector<run_record>&) {}, "none", ""},
                    copies_check_case{"ALaterCopyAgainstTheFormulas", true,
                                      [](std::vector<run_record>& r) { r[1].steps--; }, "formulas",
                                      "copy 2: steps was 31, should be 32"},
                    // The first copy is checked against the formulas before the others
                    // against it.
                    copies_check_case{"TheFirstCopyAgainstTheFormulas", true,
                                      [](std::vector<run_record>& r) {
                                          r[0].work_bytes++;
                                          r[2].steps--;
                                      },
                                      "formulas", "copy 1: work bytes was 5407, should be 5406"},
                    copies_check_case{"ACopyAgainstTheFirst", false,
                                      [](std::vector<run_record>& r) {
                                          r[2].final_term = altered_final_term;
                                          r[2].final_length = 2;
                                      },
                                      "none", "copy 3: final term was \"KC\", should be \"K\""},
                    // Without formulas a wrong first copy is found in the others.
                    copies_check_case{"TheFirstCopyWithoutFormulas", false,
                                      [](std::vector<run_record>& r) { r[0].peak_step++; }, "none",
                                      "copy 2: peak step was 11, should be 12"}),
    [](const testing::TestParamInfo<copies_check_case>& info) {
        return std::string(info.param.name);
    });

// The set is reported, its first copy's record with every copy's time,
// before the failure.
TEST(ReplicasCheck, TheFinishingPathFailsAfterTheReport) {
    three_copies copies;
    copies.outcome.records[1].unwraps++;
    cli_options options = level_options(true);
    options.json = true;
    captured_stream out, err;
    copies.outcome.times = run_times{{0.003}};
    run_report writer(options, out.file);
    int status = 0;
    try {
        finish_measurement(
            options, options.plan, copies.outcome, [] { return false; }, writer, out.file,
            err.file);
    } catch (const cli_error& e) {
        status = e.exit_status;
        EXPECT_STREQ(e.what(), "result check failed: copy 2: unwraps was 15, should be 14");
    }
    EXPECT_EQ(status, exit_check_failed);
    const nlohmann::json report = nlohmann::json::parse(out.text());
    EXPECT_EQ(report["copies"], 3);
    EXPECT_EQ(report["copy_seconds"], nlohmann::json({0.001, 0.002, 0.003}));
    EXPECT_EQ(report["check"], "formulas");
}

}  // namespace
