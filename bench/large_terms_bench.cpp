#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "measure/run_times.h"
#include "parts.h"
#include "process_launcher.h"
#include "ratio_line.h"

namespace {

// Runs the built reduz with args and waits for it. A run that does not end
// with one of the statuses allowed (a step limit reached, or no rule for the
// head) stops the benchmark with its standard error.
process_run run_reduz(const std::vector<std::string>& args, const std::string& err_path) {
    std::vector<std::string> argv = {REDUZ_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    const process_run run = run_process(argv, err_path);
    if (!WIFEXITED(run.status) || (WEXITSTATUS(run.status) != 0 && WEXITSTATUS(run.status) != 3)) {
        std::fprintf(stderr, "reduz_run_bench:");
        for (const std::string& arg : argv) std::fprintf(stderr, " %s", arg.c_str());
        std::fprintf(stderr, " ended with status %d; its standard error:\n", run.status);
        std::fflush(stderr);
        std::cerr << std::ifstream(err_path).rdbuf();
        std::exit(1);
    }
    return run;
}

// A term of the part: its text, or a prefix and then a piece repeated, written
// to a file so that so large a text is not held here and is given to reduz as
// a user gives one (--file).
struct large_term {
    std::string label;
    std::string text;  // the term itself, given with --term
    std::string prefix;
    std::string piece;
    long pieces;
    long max_steps;
    bool json_too;  // also run with --json, for the cost of the JSON report
    const char* goal;
};

// Writes prefix and `pieces` copies of piece to path, a MiB or so at a time.
void write_term_file(const std::string& path, const large_term& term) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fputs(term.prefix.c_str(), file);
    const long per_block = std::max(1L, (1L << 20) / static_cast<long>(term.piece.size()));
    std::string block;
    for (long i = 0; i < per_block; i++) block += term.piece;
    for (long written = 0; written < term.pieces; written += per_block) {
        const long now = std::min(per_block, term.pieces - written);
        std::fwrite(block.data(), term.piece.size(), static_cast<size_t>(now), file);
    }
    if (std::fclose(file) != 0) std::abort();
}

// A size in MB as "50 MB" or "0.5 MB".
std::string megabytes(long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// The terms at full size or, small, for a moment of each.
std::vector<large_term> large_terms(bool small) {
    const long million = small ? 10'000 : 1'000'000;
    const std::string ysss_steps = small ? "70" : "110", dysi_steps = small ? "70" : "100";
    const long sii_steps = small ? 100'000 : 10'000'000;
    const char* const large = "; goal at most 0.5";
    const std::string group_piece = "a(bc)(d(ef))g";
    return {
        {"YI + " + std::to_string(20 * million) + " a, 300 steps", "", "YI", "a", 20 * million, 300,
         false, large},
        {"YI + " + std::to_string(100 * million) + " a, 300 steps", "", "YI", "a", 100 * million,
         300, false, large},
        // I, then atoms and groups two deep: the head drops the I and stops.
        {megabytes(50 * million) + " of atoms and groups, 1 step", "", "I", group_piece,
         50 * million / static_cast<long>(group_piece.size()), 1, false, large},
        {"YSSS, " + ysss_steps + " steps", "YSSS", "", "", 0, std::stol(ysss_steps), true, large},
        {"DYSI(YS), " + dysi_steps + " steps", "DYSI(YS)", "", "", 0, std::stol(dysi_steps), false,
         large},
        {"SII(SII), " + std::to_string(sii_steps) + " steps", "SII(SII)", "", "", 0, sii_steps,
         false, "; goal at most 1"},
    };
}

// One way of running a term: the engine, and whether with --json.
struct run_variant {
    bool fast;
    bool json;
};

// The runs of one variant: their times and peaks, in the order of the
// repetitions.
struct variant_runs {
    run_times seconds;
    run_times user_seconds, system_seconds;
    run_times peak_mib;
};

// Each variant's runs of the term, a process each, in turn within each
// repetition and in the reverse order every other one, so that a drift of
// the machine's speed falls on them alike.
std::vector<variant_runs> measure_variants(const std::vector<std::string>& args,
                                           const std::vector<run_variant>& variants,
                                           int repetitions, const std::string& err_path) {
    std::vector<variant_runs> runs(variants.size());
    for (int r = 0; r < repetitions; r++) {
        for (size_t k = 0; k < variants.size(); k++) {
            const size_t v = r % 2 == 0 ? k : variants.size() - 1 - k;
            std::vector<std::string> variant_args = args;
            variant_args.insert(variant_args.end(),
                                {"--engine", variants[v].fast ? "fast" : "copy"});
            if (variants[v].json) variant_args.push_back("--json");
            const process_run run = run_reduz(variant_args, err_path);
            runs[v].seconds.seconds.push_back(run.seconds);
            runs[v].user_seconds.seconds.push_back(run.user_seconds);
            runs[v].system_seconds.seconds.push_back(run.system_seconds);
            runs[v].peak_mib.seconds.push_back(run.peak_mib);
        }
    }
    return runs;
}

// The repetitions' own ratios of a's times to b's.
run_times ratios(const variant_runs& a, const variant_runs& b) {
    run_times ratio;
    for (size_t r = 0; r < a.seconds.seconds.size(); r++)
        ratio.seconds.push_back(a.seconds.seconds[r] / b.seconds.seconds[r]);
    return ratio;
}

// The lines of a term: both engines' median times and peaks, fast/copy, and
// the median CPU times, where the kernel's share (the first touch of the
// pages, above all) is the one that varies most from run to run.
void print_engines(const std::string& label, const variant_runs& copy, const variant_runs& fast,
                   const char* goal) {
    std::printf("  %-44s %7.3f s %6.0f MiB %7.3f s %6.0f MiB", label.c_str(), copy.seconds.median(),
                copy.peak_mib.median(), fast.seconds.median(), fast.peak_mib.median());
    print_ratio("", ratios(fast, copy), 6, 2, goal);
    std::printf("      CPU: copy %.3f s user + %.3f s system, fast %.3f s user + %.3f s system\n",
                copy.user_seconds.median(), copy.system_seconds.median(),
                fast.user_seconds.median(), fast.system_seconds.median());
}

}  // namespace

void measure_large_terms(int repetitions, bool small) {
    std::string dir = std::filesystem::temp_directory_path() / "reduz-bench-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    const std::string term_path = dir + "/term", err_path = dir + "/err";
    // Past the largest term, which neither engine takes up before its terms
    // need it; the copy engine's two buffers of it must fit the machine.
    const long capacity = small ? 1L << 24 : 1L << 29;
    std::printf(
        "large terms, both engines in turn, each run a process of its own with its report into "
        "/dev/null;\nmedians of %d repetitions\n",
        repetitions);
    std::printf("  %-44s %20s %20s %s\n", "term", "copy", "fast", "fast/copy");
    for (const large_term& term : large_terms(small)) {
        std::vector<std::string> args = {"--term", term.text};
        if (term.text.empty()) {
            write_term_file(term_path, term);
            args = {"--file", term_path};
        }
        args.insert(args.end(), {"--max-steps", std::to_string(term.max_steps), "--capacity",
                                 std::to_string(capacity)});
        std::vector<run_variant> variants = {{false, false}, {true, false}};
        if (term.json_too) variants.insert(variants.end(), {{false, true}, {true, true}});
        const std::vector<variant_runs> runs =
            measure_variants(args, variants, repetitions, err_path);
        print_engines(term.label, runs[0], runs[1], term.goal);
        if (term.json_too) {
            print_engines(term.label + ", --json", runs[2], runs[3], term.goal);
            print_ratio(term.label + ", --json/plain, copy", ratios(runs[2], runs[0]), 6, 2,
                        "; goal at most 1.5");
            print_ratio(term.label + ", --json/plain, fast", ratios(runs[3], runs[1]), 6, 2,
                        "; goal at most 1.5");
        }
        std::filesystem::remove(term_path);
    }
    std::filesystem::remove_all(dir);
    std::fflush(stdout);
}
