// --verify through the real executable: runs of several terms and stops
// checked against the other engine with either engine, and the capacity that
// the copy engine cannot take refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "both_engines.h"
#include "reduz_process.h"

namespace {

struct verify_case {
    const char* name;
    std::vector<std::string> args;
    int exit_status;
    const char* stop;
};

std::ostream& operator<<(std::ostream& out, const verify_case& c) { return out << c.name; }

class CliVerify : public testing::TestWithParam<verify_case> {};

TEST_P(CliVerify, TheOtherEngineAgreesAndTheCheckSaysEngines) {
    const verify_case& c = GetParam();
    for_both_engines([&](const std::string& engine) {
        std::vector<std::string> args = with_engine(c.args, engine);
        args.insert(args.end(), {"--verify", "--json", "--stats"});
        const process_result r = run_reduz(args);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        const nlohmann::json report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["stop"], c.stop);
        EXPECT_EQ(report["check"], "engines");
        EXPECT_NE(r.err.find("\ncheck: engines\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
    });
}

// T(3) takes 32 steps, a quarter of them on groups within groups.
INSTANTIATE_TEST_SUITE_P(
    Terms, CliVerify,
    testing::Values(verify_case{"Done", {"--term", "S(KI)Kab"}, 0, "done"},
                    verify_case{"Level", {"--level", "3"}, 0, "done"},
                    verify_case{"LevelRepeated", {"--level", "3", "--repeat", "3"}, 0, "done"},
                    verify_case{"NoRule", {"--term", "Kxyz"}, 0, "no-rule"},
                    verify_case{"MissingItems", {"--term", "I(SKa)"}, 0, "missing-items"},
                    verify_case{"MaxSteps", {"--term", "YI", "--max-steps", "5"}, 3, "max-steps"},
                    verify_case{"Copies",
                                {"--term", "S(KI)Kab", "--capacity", "4096", "--copies", "2"},
                                0,
                                "done"},
                    verify_case{"LevelByCopies", {"--level", "3", "--copies", "2"}, 0, "done"},
                    verify_case{"OtherCapacity",
                                {"--term", "SII(SII)", "--max-steps", "99", "--capacity", "64"},
                                3,
                                "max-steps"}),
    [](const testing::TestParamInfo<verify_case>& info) { return std::string(info.param.name); });

// The copy engine's positions are 32-bit: a run of the fast engine beyond
// them cannot be checked.
TEST(CliVerify, RefusesACapacityTheCopyEngineCannotTake) {
    const process_result r =
        run_reduz({"--term", "SKKa", "--engine", "fast", "--capacity", "1073741825", "--verify"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "reduz: error: --verify: the copy engine cannot check the run: 1073741825 is above "
              "the copy engine's largest, 1073741824 bytes (its positions are 32-bit)\n");
}

}  // namespace
