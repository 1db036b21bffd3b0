#include "term_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli_error.h"
#include "driver/builtin_term.h"
#include "rewriting/term.h"

namespace {

// The bytes of the file at path ("-": standard input), but no more than
// limit bytes, so that a huge file is not read whole only to be refused.
std::string read_file(const std::string& path, size_t limit) {
    const bool from_stdin = path == "-";
    std::FILE* in = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        throw cli_error(exit_bad_input, "cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    char chunk[1 << 16];
    size_t n;
    while (bytes.size() <= limit && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, n);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (!from_stdin) std::fclose(in);
    if (failed)
        throw cli_error(exit_bad_input, "cannot read " + path + ": " + std::strerror(error));
    return bytes;
}

void check_fits(int64_t length, int64_t capacity) {
    if (length >= capacity)
        throw cli_error(exit_bad_input, "the term does not fit the " + std::to_string(capacity) +
                                            "-byte buffer with its NUL");
}

}  // namespace

std::string_view without_line_end(std::string_view text) {
    if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
    if (text.ends_with('\n')) return text.substr(0, text.size() - 1);
    return text;
}

void check_term(std::string_view text, int64_t capacity) {
    check_fits(static_cast<int64_t>(text.size()), capacity);
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        throw cli_error(exit_bad_input, "NUL byte in the term at offset " + std::to_string(nul));
    int64_t offset = check_parentheses(text.data(), static_cast<int64_t>(text.size()));
    if (offset < 0) return;
    const char* what =
        text[static_cast<size_t>(offset)] == ')' ? "')' without its '('" : "'(' never closed";
    throw cli_error(exit_bad_input, "unbalanced parentheses: " + std::string(what) + " at offset " +
                                        std::to_string(offset));
}

namespace {

// Copies a checked term and its NUL to the start of buffer.
int64_t put_term(std::string_view text, char* buffer, int64_t capacity) {
    check_term(text, capacity);
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return static_cast<int64_t>(text.size());
}

}  // namespace

int64_t load_term(const cli_options& options, char* buffer) {
    switch (options.source) {
        case term_source::builtin:
        case term_source::level: {
            const int n = level_of(options);
            check_fits(level_length(n), options.capacity);
            return write_level(buffer, n);
        }
        case term_source::text:
            return put_term(options.term_text, buffer, options.capacity);
        case term_source::file: {
            // Two bytes over the capacity still tell a term that is too long,
            // whatever line end it has.
            std::string bytes =
                read_file(options.file_path, static_cast<size_t>(options.capacity) + 2);
            return put_term(without_line_end(bytes), buffer, options.capacity);
        }
    }
    return 0;
}
