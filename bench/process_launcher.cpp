/*
 * Keeps one forked launcher that starts programs on request. run_process packs the error path and
 * the arguments into one string and sends its length and bytes down a pipe; the launcher forks,
 * executes, waits and sends a process_run back as raw bytes, both ends being the same program. The
 * two pipe ends are shared state without a lock, so requests go one at a time, after
 * start_process_launcher.
 */
#include "process_launcher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/clock.h"

namespace {

// The ends of the pipes to the launcher and back, in this process.
int to_launcher = -1, from_launcher = -1;

bool read_all(int fd, void* to, size_t n) {
    for (auto* at = static_cast<char*>(to); n > 0;) {
        const ssize_t got = read(fd, at, n);
        // A pipe may give fewer bytes than asked for, hence the loop; 0 is the end of the stream
        // and counts as failure.
        if (got <= 0) return false;
        at += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool write_all(int fd, const void* from, size_t n) {
    for (auto* at = static_cast<const char*>(from); n > 0;) {
        const ssize_t put = write(fd, at, n);
        if (put <= 0) return false;
        at += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

// A request is its length and then err_path and the arguments, each ended by
// a NUL; the answer is a process_run.
process_run launch(const std::string& request) {
    std::vector<char*> args;
    // Each step lands just past the next NUL: for "e\0p\0", at goes 0, 2, 4, and 4 is the size,
    // which ends the loop. The pointers lead into request, so it must outlive args.
    for (size_t at = 0; at < request.size(); at = request.find('\0', at) + 1)
        args.push_back(const_cast<char*>(request.data() + at));
    const char* err_path = args.front();
    args.erase(args.begin());
    args.push_back(nullptr);
    const run_clock::time_point start = run_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) std::_Exit(127);
        execv(args[0], args.data());
        // Reached only when execv fails; the caller sees it in status as an exit with 127.
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) std::_Exit(1);
    const auto seconds_of = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds_since(start), seconds_of(usage.ru_utime), seconds_of(usage.ru_stime),
            usage.ru_maxrss / 1024.0, status};
}

// The launcher's loop, until this process closes its end of the pipe.
[[noreturn]] void serve(int requests, int answers) {
    for (;;) {
        uint64_t length = 0;
        // The end of the stream in place of a length is the normal end; within a request it is an
        // error.
        if (!read_all(requests, &length, sizeof length)) std::_Exit(0);
        std::string request(length, '\0');
        if (!read_all(requests, request.data(), length)) std::_Exit(1);
        const process_run run = launch(request);
        if (!write_all(answers, &run, sizeof run)) std::_Exit(1);
    }
}

}  // namespace

void start_process_launcher() {
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) std::abort();
    const pid_t launcher = fork();
    if (launcher < 0) std::abort();
    if (launcher == 0) {
        // While the launcher held this write end itself, its read would never see the stream end.
        close(requests[1]);
        close(answers[0]);
        serve(requests[0], answers[1]);
    }
    close(requests[0]);
    close(answers[1]);
    to_launcher = requests[1];
    from_launcher = answers[0];
}

process_run run_process(const std::vector<std::string>& argv, const std::string& err_path) {
    std::string request = err_path + '\0';
    for (const std::string& arg : argv) request += arg + '\0';
    const uint64_t length = request.size();
    process_run run{};
    // Still -1 if the launcher was not started.
    if (to_launcher < 0 || !write_all(to_launcher, &length, sizeof length) ||
        !write_all(to_launcher, request.data(), request.size()) ||
        !read_all(from_launcher, &run, sizeof run))
        std::abort();
    return run;
}
