// The counts of bytes of --stats: exact, with the largest binary unit they
// reach beside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/stats_report.h"

namespace {

struct bytes_case {
    const char* name;
    int64_t bytes;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const bytes_case& c) { return out << c.name; }

class StatsBytes : public testing::TestWithParam<bytes_case> {};

TEST_P(StatsBytes, GiveTheCountAndItsUnit) {
    EXPECT_EQ(bytes_text(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, StatsBytes,
    testing::Values(bytes_case{"None", 0, "0 bytes"}, bytes_case{"One", 1, "1 byte"},
                    bytes_case{"BelowAKibibyte", 1023, "1023 bytes"},
                    bytes_case{"AKibibyte", 1024, "1024 bytes (1 KiB)"},
                    bytes_case{"NotWhole", 30999, "30999 bytes (30.3 KiB)"},
                    // A tenth short of 1024 KiB reads as 1 MiB, not as 1024.0 KiB.
                    bytes_case{"RoundedUpToTheNextUnit", 1048575, "1048575 bytes (1.0 MiB)"},
                    bytes_case{"Whole", 33554432, "33554432 bytes (32 MiB)"},
                    bytes_case{"Work", 113944611999, "113944611999 bytes (106.1 GiB)"},
                    bytes_case{"Largest", INT64_MAX, "9223372036854775807 bytes (8.0 EiB)"}),
    [](const testing::TestParamInfo<bytes_case>& info) { return std::string(info.param.name); });

}  // namespace
