/*
 * Checks how the text of a level list becomes numbers, and how a bad list is refused with a
 * cli_error. Refusals go through expect_refusal, which compares the exit status and the whole
 * message, so rewording a message means changing the tables here. The bounds quoted in those
 * messages hold only for the capacity passed with the list.
 */
#include "cli/level_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_error.h"

namespace {

constexpr int64_t default_capacity = 100'000'000;  // levels 1 to 2539

struct list_case {
    const char* list;
    std::vector<int> levels;
};

TEST(LevelList, NamesLevelsAndRangesInTheirOrder) {
    // Duplicates stay and nothing is sorted. A step need not land on the range's end: 10-25:10
    // gives 10 and 20, as 30 is past 25. A step too large for 64 bits still leaves the range's
    // first level.
    const list_case cases[] = {
        {"7", {7}},
        {"3,1,3", {3, 1, 3}},
        {"1-4", {1, 2, 3, 4}},
        {"5-5", {5}},
        {"100-400:100", {100, 200, 300, 400}},
        {"10-25:10,2", {10, 20, 2}},
        {"2538-2539", {2538, 2539}},
        {"1-9:99999999999999999999", {1}},
    };
    for (const list_case& c : cases)
        EXPECT_EQ(parse_level_list(c.list, default_capacity), c.levels) << c.list;
}

struct refusal_case {
    const char* list;
    const char* message;
};

// That the list is refused with the case's message and status 2.
void expect_refusal(const refusal_case& c, int64_t capacity) {
    try {
        parse_level_list(c.list, capacity);
        ADD_FAILURE() << c.list << " was accepted";
    } catch (const cli_error& e) {
        EXPECT_EQ(e.exit_status, exit_bad_input) << c.list;
        // The std::string makes this compare text; two char pointers would be compared by address.
        EXPECT_EQ(std::string(e.what()), c.message) << c.list;
    }
}

TEST(LevelList, RefusesABadItemByName) {
    // A step needs a range, so 5:2 is malformed. A number too large for 64 bits is reported as out
    // of range, with its digits as written.
    const refusal_case cases[] = {
        {"", "--sweep: the list of levels is empty"},
        {"1,,2", "--sweep: an empty item in \"1,,2\""},
        {"3,", "--sweep: an empty item in \"3,\""},
        {"x", "--sweep: \"x\" is not a level, a range A-B or a range A-B:STEP"},
        {"1,+2", "--sweep: \"+2\" is not a level, a range A-B or a range A-B:STEP"},
        {"0x10", "--sweep: \"0x10\" is not a level, a range A-B or a range A-B:STEP"},
        {"1-", "--sweep: \"1-\" is not a level, a range A-B or a range A-B:STEP"},
        {"1-9:", "--sweep: \"1-9:\" is not a level, a range A-B or a range A-B:STEP"},
        {"5:2", "--sweep: \"5:2\" is not a level, a range A-B or a range A-B:STEP"},
        {"-3", "--sweep: \"-3\" is not a level, a range A-B or a range A-B:STEP"},
        {"9-3", "--sweep: the range \"9-3\" runs backwards"},
        {"1-9:0", "--sweep: the range \"1-9:0\" has a step of 0"},
        {"0",
         "--sweep: level 0 is out of range: with a capacity of 100000000 bytes the levels "
         "run from 1 to 2539"},
        {"2500-2540",
         "--sweep: level 2540 is out of range: with a capacity of 100000000 bytes "
         "the levels run from 1 to 2539"},
        {"99999999999999999999",
         "--sweep: level 99999999999999999999 is out of range: with a "
         "capacity of 100000000 bytes the levels run from 1 to 2539"},
    };
    for (const refusal_case& c : cases) expect_refusal(c, default_capacity);
}

// A million levels in all, the most a list names, counted over its items.
TEST(LevelList, NamesAMillionLevelsAtMost) {
    constexpr int64_t capacity = 1'000'000'000'000'000;  // levels 1 to 432930
    const std::string million = "1-432930,1-432930,1-134140";
    EXPECT_EQ(parse_level_list(million, capacity).size(), 1'000'000u);
    // Repeated levels count each time: 432930 + 432930 + 134140 is exactly 1000000. A stepped
    // range counts only the levels it names, so 1-432930:2 adds 216465.
    const refusal_case cases[] = {
        {"1-432930,1-432930,1-134140,7",
         "--sweep: the list names 1000001 levels, more than the 1000000 a sweep runs"},
        {"1-432930,1-432930,1-134141",
         "--sweep: the list names 1000001 levels, more than the 1000000 a sweep runs"},
        {"1-432930:2,1-432930,1-432930",
         "--sweep: the list names 1082325 levels, more than the 1000000 a sweep runs"},
    };
    for (const refusal_case& c : cases) expect_refusal(c, capacity);
}

TEST(LevelList, TheLargestLevelFollowsTheCapacity) {
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(parse_level_list("1-2", 100), (std::vector<int>{1, 2}));
    EXPECT_THROW(parse_level_list("3", 100), cli_error);
}

}  // namespace
