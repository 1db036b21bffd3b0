// The whole built-in run of T(1000), T(500) and T(200), each measured in
// turn with its memory floor and with the byte-loop reducer, in the same
// process and on the same two buffers. Prints medians over the repetitions.
//
//   reduz_run_bench [repetitions [byte-loop repetitions]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "byte_loop.h"
#include "driver/buffers.h"
#include "driver/builtin_term.h"
#include "driver/clock.h"
#include "driver/context.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "kernel_set_check.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/kernels/kernel_set.h"

namespace {

// One step as the floor replays it: whether it was an unwrapping, and the
// length of the term it left.
struct replay_step {
    bool unwrap;
    int64_t length;
};

void record_step(void* context, int64_t, char head, const char*, int64_t length) {
    static_cast<std::vector<replay_step>*>(context)->push_back({head == '(', length});
}

// Runs T(n) once with an observer, for the sequence of steps to replay.
std::vector<replay_step> record_run(int n) {
    std::vector<replay_step> steps;
    step_observer observer{record_step, &steps};
    int32_t length = write_level(entrada, n);
    reduce_term(entrada, saida, buffer_capacity, length, no_step_limit, &observer);
    return steps;
}

// Seconds for the run of T(n), which must end on K.
double time_run(int n, run_record* rec) {
    int32_t length = write_level(entrada, n);
    run_clock::time_point start = run_clock::now();
    *rec = reduce_term(entrada, saida, buffer_capacity, length, no_step_limit, nullptr);
    double seconds = seconds_since(start);
    if (rec->final_length != 1 || rec->final_term[0] != 'K') std::abort();
    return seconds;
}

// Seconds for the same steps as bulk moves alone: each rule step copies the
// new term and its NUL into the other buffer, each unwrapping moves it two
// places left in the same one. No byte is looked at.
double time_floor(const std::vector<replay_step>& steps, const kernel_set& kernels) {
    char* current = entrada;
    char* other = saida;
    run_clock::time_point start = run_clock::now();
    for (const replay_step& s : steps) {
        size_t n = static_cast<size_t>(s.length) + 1;
        if (s.unwrap) {
            kernels.move(current, current + 2, n);
        } else {
            kernels.copy(other, current, n);
            std::swap(current, other);
        }
    }
    return seconds_since(start);
}

// Seconds for the byte-loop reducer on T(n), which must end on K in the
// same number of steps.
double time_byte_loop(int n, int64_t steps) {
    write_level(entrada, n);
    int64_t taken;
    run_clock::time_point start = run_clock::now();
    char* final_term = reduz_byte_loop(entrada, saida, &taken);
    double seconds = seconds_since(start);
    if (taken != steps || std::strcmp(final_term, "K") != 0) std::abort();
    return seconds;
}

// Measures one level: each repetition runs it, replays its floor with the
// kernel set in use and with the portable one (libc's), and, for the first
// byte_repetitions, the byte loop. The floor is the faster replay; the ratio to it is the
// median of the repetitions' own ratios, which a drift of the machine's
// speed between repetitions does not move, printed with its range.
void measure(int n, int repetitions, int byte_repetitions) {
    std::vector<replay_step> steps = record_run(n);
    // The ratios take the same statistics as the times.
    run_times run, floor_path, floor_libc, ratio, byte_loop;
    run_record rec;
    for (int r = 0; r < repetitions; r++) {
        run.seconds.push_back(time_run(n, &rec));
        floor_path.seconds.push_back(time_floor(steps, *kernel_set_in_use));
        floor_libc.seconds.push_back(time_floor(steps, find_kernel_set("portable")));
        ratio.seconds.push_back(run.seconds.back() /
                                std::min(floor_path.seconds.back(), floor_libc.seconds.back()));
        if (r < byte_repetitions) byte_loop.seconds.push_back(time_byte_loop(n, rec.steps));
    }
    double t = run.median();
    std::printf("T(%d)  %lld steps, %.1f GB of work, peak %.1f MB; medians of %d runs\n", n,
                static_cast<long long>(rec.steps), rec.work_bytes / 1e9, rec.peak_length / 1e6,
                repetitions);
    std::printf("  run        %8.3f s  %6.2f GB/s\n", t, rec.work_bytes / t / 1e9);
    std::printf("  floor      %8.3f s  (%s kernels %.3f s, libc %.3f s)\n",
                std::min(floor_path.median(), floor_libc.median()), kernel_set_in_use->name,
                floor_path.median(), floor_libc.median());
    std::printf("  run/floor  %8.3f  (%.3f to %.3f)\n", ratio.median(), ratio.min(), ratio.max());
    if (!byte_loop.seconds.empty()) {
        double b = byte_loop.median();
        std::printf("  byte loop  %8.3f s  byte-loop/run %.2f  (%zu runs)\n", b, b / t,
                    byte_loop.seconds.size());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 5;
    int byte_repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    exit_unless_the_kernel_set_runs("reduz_run_bench");
    prepare_buffers();
    record_run(builtin_level);
    run_context context = read_run_context();
    std::printf("cpu %s, copy path %s, huge pages %s\nkernels: %s\n", context.cpu.c_str(),
                context.copy_path.c_str(), context.huge_pages ? "yes" : "no",
                context.kernels.c_str());
    // A level's work grows as the cube of n and its noise does not shrink
    // with it, so the smaller levels repeat more often.
    for (int n : {builtin_level, 500, 200}) {
        int more = (builtin_level / n) * (builtin_level / n);
        measure(n, repetitions * more, byte_repetitions * more);
    }
    return 0;
}
