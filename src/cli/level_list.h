// The list of levels of --sweep: comma-separated levels and ranges A-B or
// A-B:STEP of the built-in family, such as "100,200-1000:100,2000".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The levels the list names, in its order, ranges from A up to B by STEP (1
// when not given). Throws cli_error with exit_bad_input, naming the item at
// fault, for an empty list or item, an item that is neither a level nor a
// range, a range that runs backwards or has a step of 0, a level out of
// range for a capacity of `capacity` bytes, and a list of more levels in all
// than a sweep runs.
std::vector<int> parse_level_list(const std::string& list, int64_t capacity);
