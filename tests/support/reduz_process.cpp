/*
 * Starts programs with fork and execv and gathers their exit status and output for the tests. Each
 * run has its own scratch directory holding the child's standard input and its collected streams.
 * run_process waits for the child and then reads the files, while run_reduz_writing_to drains a
 * pipe or terminal first and waits afterwards. The other runners only build an argument list or a
 * pair of descriptors for one of these two.
 */
#include "reduz_process.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// A file that can't be opened reads as "", the same as an empty one. run_process relies on this
// when a stream was sent elsewhere and its collecting file was never made.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reduz-test-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, which then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

scratch_dir::~scratch_dir() { std::filesystem::remove_all(path); }

std::string scratch_dir::write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(at(name), std::ios::binary) << bytes;
    return at(name);
}

std::vector<std::string> with_file(std::vector<std::string> args, const scratch_dir& dir,
                                   const std::string& bytes) {
    // Only an argument that is exactly "@FILE" is replaced, and several of them share one file.
    for (std::string& a : args)
        if (a == "@FILE") a = dir.write("term", bytes);
    return args;
}

// The child's side: the output stream fd on path, or on collected when
// path is "", or closed when it is "&-".
void redirect(int fd, const std::string& path, const std::string& collected) {
    if (path == "&-") {
        close(fd);
        return;
    }
    dup2(open((path.empty() ? collected : path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), fd);
}

// The child's side: standard streams on the three files, or standard output
// on out_fd where that is a descriptor, and the environment set, then the
// program.
[[noreturn]] void exec_process(const std::vector<std::string>& argv, const scratch_dir& dir,
                               const std::vector<std::string>& environment, const redirections& to,
                               int out_fd = -1) {
    // putenv keeps the pointer instead of copying the string, so environment must stay alive until
    // execv.
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    dup2(open(dir.at("stdin").c_str(), O_RDONLY), 0);
    if (out_fd >= 0)
        dup2(out_fd, 1);
    else
        redirect(1, to.out_path, dir.at("stdout"));
    redirect(2, to.err_path, dir.at("stderr"));
    std::vector<char*> pointers;
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    // execv does not search PATH, so argv[0] has to be a path to the program.
    execv(pointers[0], pointers.data());
    // Reached only if execv fails. _exit skips destructors and so leaves the parent's scratch
    // directory in place.
    _exit(127);
}

process_result run_process(const std::vector<std::string>& argv, const std::string& in_bytes,
                           const std::vector<std::string>& environment, const redirections& to) {
    scratch_dir dir;
    dir.write("stdin", in_bytes);
    pid_t pid = fork();
    if (pid == 0) exec_process(argv, dir, environment, to);
    int status = 0;
    waitpid(pid, &status, 0);
    process_result result;
    // A child killed by a signal leaves exit_status at -1.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    result.out = read_file(dir.at("stdout"));
    result.err = read_file(dir.at("stderr"));
    return result;
}

namespace {

// Runs reduz with args, its standard output on the descriptor `write_end`,
// what it writes there read from `read_end` until the end, as out.
process_result run_reduz_writing_to(const std::vector<std::string>& args, int write_end,
                                    int read_end) {
    std::vector<std::string> argv{REDUZ_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    scratch_dir dir;
    dir.write("stdin", "");
    pid_t pid = fork();
    if (pid == 0) {
        close(read_end);
        exec_process(argv, dir, {}, {}, write_end);
    }
    // The parent's copy must be closed before reading, or a pipe would never report its end and
    // the loop below would hang.
    close(write_end);
    process_result result;
    char chunk[4096];
    // A terminal's other end gives EIO, not 0, once the child has closed it.
    for (ssize_t n; (n = read(read_end, chunk, sizeof chunk)) > 0;) result.out.append(chunk, n);
    // Reading comes before waiting because a child that fills the pipe blocks until someone drains
    // it.
    close(read_end);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    result.err = read_file(dir.at("stderr"));
    return result;
}

}  // namespace

const char* reduz_executable() { return REDUZ_EXECUTABLE; }

process_result run_reduz(const std::vector<std::string>& args, const std::string& in_bytes,
                         const std::vector<std::string>& environment, const redirections& to) {
    std::vector<std::string> argv{REDUZ_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, in_bytes, environment, to);
}

process_result run_reduz_on_terminal(const std::vector<std::string>& args) {
    termios raw{};
    // Raw mode turns off output processing, so "\n" is not turned into "\r\n" on its way to the
    // reader.
    cfmakeraw(&raw);
    int terminal = -1, other_end = -1;
    if (openpty(&other_end, &terminal, nullptr, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    return run_reduz_writing_to(args, terminal, other_end);
}

process_result run_reduz_into_pipe(const std::vector<std::string>& args) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    // pipe puts the reading end first, so the two are swapped to match the parameters.
    return run_reduz_writing_to(args, ends[1], ends[0]);
}

process_result run_reduz_limited(const std::string& limit, const std::vector<std::string>& args,
                                 const std::string& feed) {
    // limit and feed are pasted in as shell text, while args arrive as "$@" and are not parsed
    // again. With a limit of "-v 100000" and no feed the shell runs: ulimit -v 100000 && exec "$0"
    // "$@". The limit is set before the pipeline starts, so it applies to feed as well, and the
    // exit status is that of reduz, the last command.
    std::vector<std::string> argv{
        "/bin/sh", "-c",
        "ulimit " + limit + " && " + (feed.empty() ? "" : feed + " | ") + "exec \"$0\" \"$@\"",
        reduz_executable()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv);
}
