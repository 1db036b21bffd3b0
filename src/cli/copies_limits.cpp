/*
 * Reads the number of copies and refuses one whose buffers together would touch more memory than
 * is available.
 */
#include "copies_limits.h"

#include <algorithm>
#include <cstdlib>

#include "driver/builtin_term.h"
#include "driver/copies.h"
#include "driver/machine.h"

std::optional<int> parse_copies(const std::string& text) {
    const int cpus = static_cast<int>(cpus_available().size());
    if (text == "all") return cpus;
    // Nine digits at most keep the value within an int for atoi. Signs and spaces are refused
    // here, and a plain 0 by the range test below.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int copies = std::atoi(text.c_str());
    if (copies < 1 || copies > cpus) return std::nullopt;
    return copies;
}

int64_t copy_buffer_bytes(const cli_options& options) {
    const int n = options.sweep_levels.empty()
                      ? level_of(options)
                      : *std::max_element(options.sweep_levels.begin(), options.sweep_levels.end());
    // With n at 0 there is no level to take a peak length from, so the whole capacity is counted.
    return n == 0 ? options.capacity : level_peak_length(n) + 1;
}

std::optional<std::string> copies_refusal(const cli_options& options) {
    if (options.copies == 0) return std::nullopt;
    // Two buffers of 1000 bytes make 2000 for each copy and 16000 for 8 copies; a total equal to
    // the available memory is accepted.
    const int64_t each = buffers_taken(options.engine) * copy_buffer_bytes(options);
    const int64_t memory = available_memory_bytes();
    if (options.copies * each <= memory) return std::nullopt;
    return "--copies: " + std::to_string(options.copies) + " copies touch " +
           std::to_string(options.copies * each) + " bytes, " + std::to_string(each) +
           " each, and " + std::to_string(memory) + " bytes of memory are available";
}
