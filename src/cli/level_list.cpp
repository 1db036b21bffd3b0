#include "level_list.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "cli_error.h"
#include "measure/builtin_term.h"
#include "rewriting/quoted.h"

namespace {

// The most levels a list names in all. The levels of the default capacity,
// 1 to 2539, take most of a day one after another; a list of more is past
// any sweep that ends, and is refused before its levels are written out (a
// thousand times 1-432930 took 1.7 GB).
constexpr int64_t largest_sweep = 1'000'000;

// An item of the list: the levels from first up to last by step.
struct level_range {
    int64_t first, last, step;
};

[[noreturn]] void refuse(const std::string& why) {
    throw cli_error(exit_bad_input, "--sweep: " + why);
}

// The items of the list, split at its commas.
std::vector<std::string_view> items_of(std::string_view list) {
    std::vector<std::string_view> items;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

// A number of decimal digits alone; false for anything else. One too large
// for an int64_t reads as the largest, which no capacity runs.
bool read_number(std::string_view text, int64_t* number) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
    if (end != text.data() + text.size()) return false;
    if (error == std::errc::result_out_of_range) *number = INT64_MAX;
    return true;
}

// The level a number names, refused when the capacity cannot run it.
int level_in_range(std::string_view text, int64_t number, int largest, int64_t capacity) {
    if (number < 1 || number > largest)
        refuse("level " + std::string(text) + " is out of range: with a capacity of " +
               std::to_string(capacity) + " bytes the levels run from 1 to " +
               std::to_string(largest));
    return static_cast<int>(number);
}

}  // namespace

std::vector<int> parse_level_list(const std::string& list, int64_t capacity) {
    if (list.empty()) refuse("the list of levels is empty");
    const int largest = largest_level(capacity);
    // Each item as a range, a level alone from itself to itself, all checked
    // and counted before any level is written out.
    std::vector<level_range> ranges;
    int64_t count = 0;
    for (std::string_view item : items_of(list)) {
        const std::string item_text = quoted(item);
        if (item.empty()) refuse("an empty item in " + quoted(list));
        const size_t dash = item.find('-');
        const size_t colon = item.find(':', dash == std::string_view::npos ? 0 : dash);
        const std::string_view first_text = item.substr(0, dash);
        const std::string_view last_text = dash == std::string_view::npos
                                               ? std::string_view()
                                               : item.substr(dash + 1, colon - dash - 1);
        int64_t first, last, step = 1;
        const bool is_level = dash == std::string_view::npos && read_number(item, &first);
        const bool is_range =
            dash != std::string_view::npos && read_number(first_text, &first) &&
            read_number(last_text, &last) &&
            (colon == std::string_view::npos || read_number(item.substr(colon + 1), &step));
        if (is_level) {
            const int level = level_in_range(item, first, largest, capacity);
            ranges.push_back({level, level, 1});
            count++;
            continue;
        }
        if (!is_range) refuse(item_text + " is not a level, a range A-B or a range A-B:STEP");
        if (last < first) refuse("the range " + item_text + " runs backwards");
        if (step == 0) refuse("the range " + item_text + " has a step of 0");
        level_in_range(first_text, first, largest, capacity);
        level_in_range(last_text, last, largest, capacity);
        ranges.push_back({first, last, step});
        count += (last - first) / step + 1;
    }
    if (count > largest_sweep)
        refuse("the list names " + std::to_string(count) + " levels, more than the " +
               std::to_string(largest_sweep) + " a sweep runs");
    std::vector<int> levels;
    levels.reserve(static_cast<size_t>(count));
    for (const level_range& range : ranges)
        for (int64_t level = range.first;; level += range.step) {
            levels.push_back(static_cast<int>(level));
            if (range.last - level < range.step) break;
        }
    return levels;
}
