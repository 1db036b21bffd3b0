// Runs the reduz executable, or another program of the project, as a
// separate process, for tests of its command line, and collects what it
// wrote.
#pragma once

#include <string>
#include <vector>

struct process_result {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Files the child writes its standard output or error to instead of having
// them collected, such as /dev/full; "" collects them, and "&-" has the
// stream closed, as the shell's 2>&- does.
struct redirections {
    std::string out_path;
    std::string err_path;
};

// Runs the program argv[0] with the arguments after it (any bytes but NUL),
// standard input reading in_bytes, the tests' environment with each
// NAME=VALUE of `environment` set, and standard output and error collected
// unless `to` sends them elsewhere.
process_result run_process(const std::vector<std::string>& argv, const std::string& in_bytes = "",
                           const std::vector<std::string>& environment = {},
                           const redirections& to = {});

// The path of the reduz executable.
const char* reduz_executable();

// Runs reduz with args, as run_process.
process_result run_reduz(const std::vector<std::string>& args, const std::string& in_bytes = "",
                         const std::vector<std::string>& environment = {},
                         const redirections& to = {});

// Runs reduz with args, as run_reduz, with its standard output a terminal (a
// pseudo-terminal in raw mode, which passes the bytes as written) or a pipe,
// and what it wrote there as out.
process_result run_reduz_on_terminal(const std::vector<std::string>& args);
process_result run_reduz_into_pipe(const std::vector<std::string>& args);

// Runs reduz with args under the shell's `ulimit LIMIT`, as run_process, its
// standard input the output of the shell command `feed` when there is one.
process_result run_reduz_limited(const std::string& limit, const std::vector<std::string>& args,
                                 const std::string& feed = "");

// A fresh directory for one test's files, removed with the object.
struct scratch_dir {
    std::string path;
    scratch_dir();
    ~scratch_dir();
    // Writes bytes to the file name in the directory; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The path of name in the directory.
    std::string at(const std::string& name) const { return path + "/" + name; }
};

// args with each "@FILE" in them replaced by the path of a file in dir that
// holds bytes.
std::vector<std::string> with_file(std::vector<std::string> args, const scratch_dir& dir,
                                   const std::string& bytes);

// The whole content of the file at path.
std::string read_file(const std::string& path);
