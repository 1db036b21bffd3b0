// The parts of reduz_run_bench, each in a file of its own. Each measures at
// the level it is given (the built-in one, or a small one to run for a
// moment) and prints its lines.
#pragma once

// Measures one level. Each repetition, in turn: the run and its floors'
// round (floor_meter, as reduz --floor measures them: the whole-term floor
// and the piece floor, each with the kernel set in use and with the best
// other set this CPU runs, the faster of which is the floor); and the scan
// replay, the run's group scans alone. The order is reversed every other
// repetition, so that a drift of the machine's speed falls on all of them
// alike; then, for the first byte_repetitions, the byte loop. Each ratio is the median of the
// repetitions' own ratios, which such a drift does not move, printed with its
// range.
void measure_level(int n, int repetitions, int byte_repetitions);

// The fast engine: each repetition runs T(level) with the copy engine, then
// T(level), T(20 level) and T(200 level) with the fast one, whose runs take
// milliseconds and so repeat within the repetition, on one measurer that
// keeps its cells from run to run as the copy engine keeps its buffers. The
// ratios are the medians of the repetitions' own, with their range. Then
// the peak resident memory of T(200 level) and T(400 level), each in a
// process of its own.
void measure_fast_engine(int repetitions, int level);

// Both engines on large terms and on long runs of a small one, as the built
// reduz runs them: each term, each repetition, in turn with the copy engine
// and the fast one (and with --json too for YSSS), each run a process of its
// own, for the whole process's wall time and peak resident memory; the
// ratios fast/copy (and --json/plain) are the medians of the repetitions'
// own, with their range. Small: a hundredth of each size and fewer steps,
// for a moment of each. The large terms are given in files of a temporary
// directory, removed at the end.
void measure_large_terms(int repetitions, bool small);

// The all-core floor: each repetition replays the floor of T(level) on every
// CPU at once, with the kernel set in use and with the best other set this
// CPU runs (the faster is the floor), and measures T(level) by a replica on
// every CPU, as --copies all does, the run first every other repetition. The
// ratios are the medians of the repetitions' own: the run over the faster
// floor and over the floor of its own kernels, by the sets' times and by the
// median copy's, with how far the copies of each set ended apart and whether
// all had huge pages.
void measure_all_cores(int repetitions, int level);

// The start-up: `reduz --term K`, a run without a step, and a C++ program
// that prints one line, built with the same flags, each a whole process, in
// turn `pairs` times; the ratio is the median of the pairs' own.
void measure_start_up(int pairs);

// The sized set's table against this machine: each size class timed at its
// measured size with every candidate in turn, `rounds` rounds; beside the
// choice of the table's row for this CPU, a candidate that was faster than
// it beyond the noise (in nine rounds of ten at least), by the median of the
// rounds' ratios.
void measure_size_classes(int rounds);
