/*
 * Times the copy and the move of every candidate kernel set at one size for each class, and prints
 * the medians beside the kernel that this CPU's table holds. Rates are kept by candidate and by
 * round, so that two taken in the same round can be divided afterwards. A candidate is named
 * faster only when it wins nearly every round against the table's choice.
 */
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "kernel_timer.h"
#include "measure/run_times.h"
#include "parts.h"
#include "rewriting/kernels/sized/size_classes.h"

void measure_size_classes([[maybe_unused]] int rounds) {
#if defined(__x86_64__)
    if (!sized_kernel_set.runs_here()) return;
    const cpu_choices& table = choices_for_this_cpu();
    kernel_timer timer(measured_size(size_class_count - 1));
    std::printf("size classes, the table's row %s; GB/s, medians of %d rounds, 5 bytes off\n",
                table.kind, rounds);
    for (size_t c = 0; c < size_class_count; c++) {
        const size_t n = measured_size(c);
        for (const bool is_copy : {true, false}) {
            const candidate* chosen = is_copy ? table.copy[c] : table.move[c];
            // The table's entry must be one of candidates: its position there picks its rates, and
            // an entry not found would index one past the last.
            const size_t chosen_k = static_cast<size_t>(
                std::find(std::begin(candidates), std::end(candidates), chosen) -
                std::begin(candidates));
            std::vector<run_times> rates(std::size(candidates));
            // Each round times every candidate once, so a slow spell of the machine is shared out
            // rather than falling on one candidate's whole sample. The field seconds holds bytes a
            // second here.
            for (int r = 0; r < rounds; r++)
                for (size_t k = 0; k < std::size(candidates); k++)
                    rates[k].seconds.push_back(is_copy
                                                   ? timer.copy_rate(candidates[k]->set->copy, n)
                                                   : timer.move_rate(candidates[k]->set->move, n));
            std::printf("  %s %8zu bytes:", is_copy ? "copy" : "move", n);
            std::string faster = "none beyond the noise";
            for (size_t k = 0; k < std::size(candidates); k++) {
                std::printf("  %s %6.1f", candidates[k]->name, rates[k].median() / 1e9);
                if (candidates[k] == chosen) continue;
                run_times ratio;
                for (int r = 0; r < rounds; r++)
                    ratio.seconds.push_back(rates[k].seconds[r] / rates[chosen_k].seconds[r]);
                const auto won = std::count_if(ratio.seconds.begin(), ratio.seconds.end(),
                                               [](double x) { return x > 1; });
                // With 21 rounds, 19 wins are needed (190 >= 189). A median ratio of 1.234 gives
                // 23.9 before the cast, printed as 23 %.
                if (10 * won >= 9 * rounds)
                    faster = std::string(candidates[k]->name) + ", by " +
                             std::to_string(static_cast<int>(100 * (ratio.median() - 1) + 0.5)) +
                             " % in " + std::to_string(won) + " of the rounds";
            }
            std::printf("  table: %s; faster: %s\n", chosen->name, faster.c_str());
        }
    }
    std::fflush(stdout);
#endif
}
