// The command line at the edges of what the system gives it: threads that
// cannot be started, a small stack, a file far past the capacity or the
// memory, an address-space limit, and the signals that end a run while it
// writes files that must stay whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engines/fast_engine.h"
#include "platform/machine.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

// The least limit of address space, in kB and in steps of 5000, under which
// the program loads at all, its two buffers being 200 MB of its own; 400000
// where none up to there does.
int least_loading_limit_kb() {
    int kb = 200000;
    while (kb < 400000 &&
           run_reduz_limited("-v " + std::to_string(kb), {"--version"}).exit_status != 0)
        kb += 5000;
    return kb;
}

// Under limits of address space from tight to loose, each copy's thread
// creation fails in turn: every such run ends with status 1 and the reason,
// having reported nothing, and never aborts. Where the limit leaves less
// than the copies' buffers, they are refused before they start. Up to 8
// copies, as many as there are CPUs.
TEST(CliLimits, ACopyWhoseThreadCannotStartEndsTheRunCleanly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer takes more address space than any such limit";
#endif
    const std::string copies =
        std::to_string(std::min<size_t>(8, this_machine().cpus_available().size()));
    int failed_to_start = 0;
    for (int kb = least_loading_limit_kb(); kb <= 450000; kb += 5000) {
        const process_result r = run_reduz_limited(
            "-v " + std::to_string(kb), {"--copies", copies, "--capacity", "4096", "--level", "3"});
        ASSERT_TRUE(r.exit_status >= 0 && r.exit_status <= 2) << kb << ": " << r.exit_status;
        if (r.exit_status == 0) continue;
        EXPECT_EQ(r.out, "") << kb;
        if (r.exit_status == 2) {
            EXPECT_TRUE(std::regex_search(
                r.err, std::regex("^reduz: error: --copies: " + copies + " copies touch ")))
                << kb << ": " << r.err;
        } else if (std::regex_search(
                       r.err,
                       std::regex("^reduz: error: cannot start copy [0-9]+ of " + copies + ": "))) {
            failed_to_start++;
        } else {
            EXPECT_EQ(r.err, "reduz: error: not enough memory\n") << kb;
        }
    }
    EXPECT_GT(failed_to_start, 0);
}

// The file is read in chunks off the stack, and a NUL ends the reading at
// once, however much more the file holds.
TEST(CliLimits, AFileIsReadOffTheStackAndRefusedAtItsFirstNul) {
    scratch_dir dir;
    const process_result small_stack =
        run_reduz_limited("-s 64", {"--file", dir.write("term", "S(KI)Kab\n")});
    EXPECT_EQ(small_stack.exit_status, 0) << small_stack.err;
    EXPECT_EQ(reported_term(small_stack.out), "a");
    const auto start = std::chrono::steady_clock::now();
    const process_result zeros =
        run_reduz({"--engine", "fast", "--capacity", "3000000000", "--file", "/dev/zero"});
    EXPECT_EQ(zeros.exit_status, 2);
    EXPECT_EQ(zeros.err, "reduz: error: NUL byte in the term at offset 0\n");
    // Reading the 3 GB it may take would take seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// The address space a run may take beside the program loaded, under the
// limits of CliMemoryLimit.
constexpr int64_t room_kb = 300000;

struct memory_limit_case {
    const char* name;
    std::vector<std::string> args;
    std::string feed;  // the shell command whose output is the standard input; "" for none
    int cpus;          // the CPUs the case needs
    int exit_status;
    // A regular expression of the message after "reduz: error: ": its first
    // group the bytes needed, its second the memory it says can be had.
    std::string err;
    int64_t most_past;  // how far past that memory the need may go
};

std::ostream& operator<<(std::ostream& out, const memory_limit_case& c) { return out << c.name; }

class CliMemoryLimit : public testing::TestWithParam<memory_limit_case> {};

// Under a limit of address space far below the machine's memory, what a
// refusal or a stop says can be had is what the limit leaves, never the
// memory the machine has available.
TEST_P(CliMemoryLimit, QuotesWhatTheLimitLeaves) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer takes more address space than any such limit";
#endif
    const memory_limit_case& c = GetParam();
    if (static_cast<int>(this_machine().cpus_available().size()) < c.cpus)
        GTEST_SKIP() << "too few CPUs";
    static const int64_t limit_kb = least_loading_limit_kb() + room_kb;
    const process_result r = run_reduz_limited("-v " + std::to_string(limit_kb), c.args, c.feed);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(reported_term(r.out).value_or(""), "") << r.out;
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(r.err, figures, std::regex("reduz: error: " + c.err + "\n")))
        << r.err;
    const int64_t need = std::stoll(figures[1]);
    const int64_t quoted = std::stoll(figures[2]);
    EXPECT_LE(quoted, limit_kb * 1024);
    EXPECT_GT(need, quoted);
    EXPECT_LE(need - quoted, c.most_past);
}

// A term without end is read only until its need, a byte a byte (the
// reader's, which the engine reads in place) and a page more for the next
// byte, passes what can be had: by less than a MiB.
// YSSS's term after 114 steps is 496,740,421 bytes long. Two copies of a
// term with a capacity of a 34th of the room would each take about all of
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMemoryLimit,
    testing::Values(
        memory_limit_case{"InputWithoutEnd",
                          {"--engine", "fast", "--capacity", std::to_string(largest_fast_capacity),
                           "--file", "-"},
                          "tr '\\000' a </dev/zero 2>/dev/null",
                          1,
                          2,
                          "the fast engine's initial term needs more than ([0-9]+) bytes \\(its "
                          "text and its cell\\), and ([0-9]+) bytes of memory are available",
                          int64_t{1} << 20},
        memory_limit_case{"FinalTermPastTheLimit",
                          {"--engine", "fast", "--term", "YSSS", "--capacity", "1073741824",
                           "--max-steps", "114"},
                          "",
                          1,
                          1,
                          "the final term has ([0-9]+) bytes, whose text cannot be held: ([0-9]+) "
                          "bytes of memory are available",
                          INT64_MAX},
        memory_limit_case{"CopiesPastTheLimit",
                          {"--engine", "fast", "--term", "K", "--capacity",
                           std::to_string(room_kb * 1024 / 34), "--copies", "2"},
                          "",
                          2,
                          2,
                          "--copies: 2 copies touch ([0-9]+) bytes, [0-9]+ each beside the "
                          "[0-9]+ bytes of the text they share, and ([0-9]+) bytes of memory are "
                          "available",
                          INT64_MAX}),
    [](const testing::TestParamInfo<memory_limit_case>& info) {
        return std::string(info.param.name);
    });

// Starts reduz with args, its standard output to the file "out" in dir and
// its standard error to err_fd, or to the file "err" there when err_fd is
// -1, and `signal_number` at its default action; returns its process id.
pid_t started_reduz(const std::vector<std::string>& args, const scratch_dir& dir, int signal_number,
                    int err_fd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        // As from a terminal, whatever the tests' own runner ignores or
        // blocks; and no core file for the signals that dump one.
        signal(signal_number, SIG_DFL);
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, signal_number);
        sigprocmask(SIG_UNBLOCK, &mask, nullptr);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        const int out = open(dir.at("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err =
            err_fd != -1 ? err_fd : open(dir.at("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(reduz_executable())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The signal that ended the process pid, once it has ended; -1 for none.
int ending_signal(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// reduz with args, as started_reduz starts it, sent `signal_number` after
// `delay`; returns the signal that ended it, or -1.
int interrupted_run(const std::vector<std::string>& args, const scratch_dir& dir, int signal_number,
                    std::chrono::milliseconds delay) {
    const pid_t pid = started_reduz(args, dir, signal_number);
    std::this_thread::sleep_for(delay);
    kill(pid, signal_number);
    return ending_signal(pid);
}

// Whether text is the header and then whole lines that each match `row`,
// the last one ended too. Line by line: a regex over a whole profile would
// recurse too deep.
testing::AssertionResult every_line_matches(const std::string& text, const std::string& header,
                                            const std::regex& row) {
    if (text.empty() || text.back() != '\n') return testing::AssertionFailure() << "no line end";
    size_t start = 0;
    for (size_t line = 0; start < text.size(); line++) {
        const size_t end = text.find('\n', start);
        const std::string content = text.substr(start, end - start);
        if (line == 0 ? content != header : !std::regex_match(content, row))
            return testing::AssertionFailure() << "line " << line << ": " << content;
        start = end + 1;
    }
    return testing::AssertionSuccess();
}

struct signal_case {
    const char* name;
    int number;
};

std::ostream& operator<<(std::ostream& out, const signal_case& c) { return out << c.name; }

class CliSignals : public testing::TestWithParam<signal_case> {};

// Ended by a signal mid-run, the run ends by that signal, with the
// profile's last row whole, the progress line ended, a sweep's CSV or JSON
// whole up to its last level, and the progress lines of a sweep's levels and
// of the sets of copies whole.
TEST_P(CliSignals, ARunEndedBySignalLeavesItsFilesWhole) {
    const int signal_number = GetParam().number;
    scratch_dir dir;
    const std::string profile = dir.at("profile.csv");
    EXPECT_EQ(interrupted_run({"--level", "700", "--profile", profile, "--progress"}, dir,
                              signal_number, std::chrono::milliseconds(400)),
              signal_number);
    EXPECT_TRUE(every_line_matches(read_file(profile), "step,head,length",
                                   std::regex("0,,[0-9]+|[0-9]+,.,[0-9]+")));
    const std::string progress = read_file(dir.at("err"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), '\n');

    EXPECT_EQ(interrupted_run({"--sweep", "100,200,300,400,500,600,700,800", "--json"}, dir,
                              signal_number, std::chrono::milliseconds(600)),
              signal_number);
    const nlohmann::json levels = nlohmann::json::parse(read_file(dir.at("out")));
    EXPECT_TRUE(levels.is_array());
    EXPECT_LT(levels.size(), 8u);

    EXPECT_EQ(interrupted_run({"--sweep", "100,200,300,400,500,600,700,800"}, dir, signal_number,
                              std::chrono::milliseconds(600)),
              signal_number);
    EXPECT_TRUE(every_line_matches(read_file(dir.at("out")),
                                   "level,peak_length,work_bytes,seconds,bytes_per_second",
                                   std::regex("[0-9]+,[0-9]+,[0-9]+,[0-9.]+,[0-9]+")));

    const std::regex stage_line("[a-z]+ [0-9] of [0-9], [^\n]*[0-9] s( left)?");
    EXPECT_EQ(interrupted_run({"--sweep", "100,200,300,400,500,600,700,800", "--progress"}, dir,
                              signal_number, std::chrono::milliseconds(600)),
              signal_number);
    EXPECT_TRUE(every_line_matches(read_file(dir.at("out")),
                                   "level,peak_length,work_bytes,seconds,bytes_per_second",
                                   std::regex("[0-9]+,[0-9]+,[0-9]+,[0-9.]+,[0-9]+")));
    EXPECT_TRUE(
        every_line_matches(read_file(dir.at("err")), "level 1 of 8, T(100), 0.0 s", stage_line));

    EXPECT_EQ(interrupted_run({"--level", "1000", "--copies", "1", "--repeat", "5", "--progress"},
                              dir, signal_number, std::chrono::milliseconds(400)),
              signal_number);
    EXPECT_EQ(read_file(dir.at("out")), "");
    EXPECT_TRUE(every_line_matches(read_file(dir.at("err")), "set 1 of 5, 0.0 s", stage_line));
}

// Every signal sent to end a process that the manual names, from the
// terminal's and a closed session's to the real-time ones.
INSTANTIATE_TEST_SUITE_P(
    Signals, CliSignals,
    testing::Values(signal_case{"Int", SIGINT}, signal_case{"Term", SIGTERM},
                    signal_case{"Hup", SIGHUP}, signal_case{"Quit", SIGQUIT},
                    signal_case{"Pipe", SIGPIPE}, signal_case{"Alrm", SIGALRM},
                    signal_case{"Usr1", SIGUSR1}, signal_case{"Usr2", SIGUSR2},
                    signal_case{"Poll", SIGPOLL}, signal_case{"Prof", SIGPROF},
                    signal_case{"Vtalrm", SIGVTALRM}, signal_case{"Xcpu", SIGXCPU},
                    signal_case{"Pwr", SIGPWR}, signal_case{"Stkflt", SIGSTKFLT},
                    signal_case{"Rtmin", SIGRTMIN}, signal_case{"Rtmax", SIGRTMAX}),
    [](const testing::TestParamInfo<signal_case>& info) { return std::string(info.param.name); });

// A trace to a pipe that no one reads any longer ends the run by SIGPIPE at
// the trace's first write, quietly as ever, with the profile whole up to
// that step.
TEST(CliBrokenPipe, ATraceToAClosedPipeLeavesTheProfileWhole) {
    scratch_dir dir;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    close(pipe_ends[0]);
    const std::string profile = dir.at("profile.csv");
    const pid_t pid = started_reduz({"--level", "100", "--trace", "--profile", profile}, dir,
                                    SIGPIPE, pipe_ends[1]);
    close(pipe_ends[1]);
    EXPECT_EQ(ending_signal(pid), SIGPIPE);
    EXPECT_TRUE(every_line_matches(read_file(profile), "step,head,length",
                                   std::regex("0,,[0-9]+|[0-9]+,.,[0-9]+")));
    EXPECT_EQ(read_file(dir.at("out")), "");
}

}  // namespace
