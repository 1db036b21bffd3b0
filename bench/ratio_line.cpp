/*
 * Prints a series of ratios as one line: their median, then their range and a note.
 */
#include "ratio_line.h"

#include <cstdio>

void print_ratio(const std::string& label, const run_times& ratio, int width, int decimals,
                 const char* note) {
    std::printf("  %s%*.*f  (%.*f to %.*f%s)\n", label.c_str(), width, decimals, ratio.median(),
                decimals, ratio.min(), decimals, ratio.max(), note);
}
