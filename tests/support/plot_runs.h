// What the tests of scripts/plot-sweep and scripts/plot-profile share: a
// folder to draw in with the gnuplot the run finds (one of the test's own
// that keeps the script it is given, or the real one), the strings that try
// to make gnuplot run a command of their own, and what a run must leave.
// Inline, for the tests alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "reduz_process.h"

enum class gnuplot_kind { fake, real };

inline const char* kind_name(gnuplot_kind kind) {
    return kind == gnuplot_kind::fake ? "FakeGnuplot" : "RealGnuplot";
}

inline std::ostream& operator<<(std::ostream& out, gnuplot_kind kind) {
    return out << kind_name(kind);
}

inline bool gnuplot_installed() {
    static const bool installed =
        run_process({"/bin/sh", "-c", "command -v gnuplot"}).exit_status == 0;
    return installed;
}

// The folder a script draws in, its working folder, so that a relative path
// and a command that gnuplot would run both land there; the fake gnuplot
// and the script it got are in a folder of their own.
struct plot_folder {
    gnuplot_kind kind;
    scratch_dir files;
    scratch_dir tools;

    explicit plot_folder(gnuplot_kind k) : kind(k) {
        const std::string gnuplot =
            tools.write("gnuplot", "#!/bin/sh\ncat > \"$(dirname \"$0\")/gnuplot.input\"\n");
        std::filesystem::permissions(gnuplot, std::filesystem::perms::owner_all);
    }

    process_result run(std::vector<std::string> argv) const {
        const std::string path = std::getenv("PATH");
        argv.insert(argv.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", files.path});
        return run_process(argv, "",
                           {"PATH=" + (kind == gnuplot_kind::fake ? tools.path + ":" : "") + path});
    }

    std::string script() const { return read_file(tools.at("gnuplot.input")); }

    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files.path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct hostile_string {
    const char* name;
    std::string text;
};

inline std::ostream& operator<<(std::ostream& out, const hostile_string& s) {
    return out << s.name;
}

// Text that gnuplot would take for commands of its own if it reached a
// script as it is, each trying to make the file pwned in the working folder.
inline const std::vector<hostile_string>& hostile_strings() {
    static const std::vector<hostile_string> strings{
        {"Newline", "x\n!touch pwned\n"},
        {"CarriageReturn", "x\r!touch pwned\r"},
        {"SingleQuotes", "'' '; system(\"touch pwned\"); '"},
        {"DoubleQuotes", "\"; system(\"touch pwned\"); \""},
        {"Backslashes", "\\\"; system(\"touch pwned\"); \\"},
        {"BackslashNewline", "x\\\n!touch pwned"},
        {"Backquotes", "`touch pwned`"},
        {"Bang", "!touch pwned"},
        {"SetOutput", "x\nset output \"pwned\"\nplot 1\n"},
        {"Pipe", "|touch pwned"},
        {"LessThan", "<touch pwned"},
    };
    return strings;
}

// Whether text holds no control character.
inline bool printable(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// A run asked to draw the picture from the inputs (paths in the folder):
// drawn, its path on standard output, when every path that reaches gnuplot
// is printable; else refused with one line. Either way the folder holds the
// inputs and the picture alone, and the fake gnuplot's script has one
// command a line and no shell command.
inline void expect_drawn_or_refused(const plot_folder& folder, const process_result& r,
                                    std::vector<std::string> inputs, const std::string& picture,
                                    bool refused) {
    if (refused) {
        EXPECT_EQ(r.exit_status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("not printable"), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, picture + "\n");
        EXPECT_EQ(r.err, "");
        inputs.push_back(picture);
    }
    std::sort(inputs.begin(), inputs.end());
    EXPECT_EQ(folder.names(), inputs);
    if (refused) return;
    if (folder.kind == gnuplot_kind::real) {
        EXPECT_EQ(read_file(folder.files.at(picture)).substr(0, 4), "\x89PNG");
        return;
    }
    const std::string script = folder.script();
    EXPECT_TRUE(std::none_of(script.begin(), script.end(), [](unsigned char c) {
        return (c < 0x20 && c != '\n') || c == 0x7f;
    })) << script;
    EXPECT_EQ(script.find("\n!"), std::string::npos) << script;
}
