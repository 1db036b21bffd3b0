#include "level_list.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "cli_error.h"
#include "measure/builtin_term.h"

namespace {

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
    std::vector<int> levels;
    for (std::string_view item : items_of(list)) {
        const std::string quoted = "\"" + std::string(item) + "\"";
        if (item.empty()) refuse("an empty item in \"" + list + "\"");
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
            levels.push_back(level_in_range(item, first, largest, capacity));
            continue;
        }
        if (!is_range) refuse(quoted + " is not a level, a range A-B or a range A-B:STEP");
        if (last < first) refuse("the range " + quoted + " runs backwards");
        if (step == 0) refuse("the range " + quoted + " has a step of 0");
        level_in_range(first_text, first, largest, capacity);
        level_in_range(last_text, last, largest, capacity);
        for (int64_t level = first;; level += step) {
            levels.push_back(static_cast<int>(level));
            if (last - level < step) break;
        }
    }
    return levels;
}
