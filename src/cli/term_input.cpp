#include "term_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cli_error.h"
#include "measure/builtin_term.h"
#include "measure/plan.h"
#include "platform/machine.h"
#include "rewriting/quoted.h"
#include "rewriting/term_check.h"

namespace {

// Bytes read at a time, into the term itself.
constexpr size_t read_chunk = size_t{1} << 16;

// The bytes of the file at path ("-": standard input), but no more than
// limit bytes, so that a huge file is not read whole only to be refused; a
// NUL byte is refused as soon as it is read, and so is a term whose bytes so
// far, with more to follow, need more of `holder` (when there is one) than
// the `memory` the run can have, counted with the bytes read themselves:
// twice their length as the string that holds them grows.
std::string read_file(const std::string& path, size_t limit, const engine_traits* holder,
                      int64_t memory) {
    const bool from_stdin = path == "-";
    std::FILE* in = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        throw cli_error(exit_bad_input,
                        "cannot read " + quoted(path) + ": " + std::strerror(errno));
    const auto refuse = [&](const std::string& refusal) {
        if (!from_stdin) std::fclose(in);
        throw cli_error(exit_bad_input, refusal);
    };
    // A file whose size is known is read into room of that size, taken at
    // once rather than grown a chunk at a time and copied as it grows.
    std::string bytes;
    if (struct stat status; fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(std::min(static_cast<size_t>(status.st_size), limit) + read_chunk);
    size_t n = 0;
    do {
        const size_t start = bytes.size();
        bytes.resize(start + read_chunk);
        n = std::fread(bytes.data() + start, 1, read_chunk, in);
        bytes.resize(start + n);
        const size_t nul = bytes.find('\0', start);
        if (nul != std::string::npos)
            refuse("NUL byte in the term at offset " + std::to_string(nul));
        // With a byte more to come, every byte read is the term's, line end
        // or not; a term past the capacity is refused for that.
        if (holder != nullptr && bytes.size() <= limit) {
            const int64_t read = static_cast<int64_t>(bytes.size());
            const int64_t need = holder->holds->initial(read) + 2 * read;
            if (need > memory && std::getc(in) != EOF)
                refuse(initial_need_refusal(*holder, need, true, memory));
        }
    } while (n > 0 && bytes.size() <= limit);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (!from_stdin) std::fclose(in);
    if (failed)
        throw cli_error(exit_bad_input,
                        "cannot read " + quoted(path) + ": " + std::strerror(error));
    return bytes;
}

void refuse_fault(const std::optional<std::string>& fault) {
    if (fault) throw cli_error(exit_bad_input, *fault);
}

// The kind of a byte that does not look like an atom, or null for one that
// does.
const char* unlikely_atom(unsigned char byte) {
    if (byte == ' ') return "a blank";
    if (byte == '\t') return "a tab";
    if (byte > 0x7f) return "a byte past ASCII";
    return nullptr;
}

// The first blank or tab is found by memchr, the first byte past ASCII a
// block at a time: the whole of a large term is read at memory speed.
void warn_of_unlikely_atoms(std::string_view term) {
    constexpr size_t block = 64;
    size_t first = term.size();
    for (size_t start = 0; start < term.size(); start += block) {
        const size_t end = std::min(start + block, term.size());
        unsigned char high = 0;
        for (size_t i = start; i < end; i++) high |= static_cast<unsigned char>(term[i]);
        if (high > 0x7f) {
            while (static_cast<unsigned char>(term[start]) <= 0x7f) start++;
            first = start;
            break;
        }
    }
    for (const char blank : {' ', '\t'})
        if (const void* at = std::memchr(term.data(), blank, first); at != nullptr)
            first = static_cast<size_t>(static_cast<const char*>(at) - term.data());
    if (first == term.size()) return;
    report_warning(std::string("the term holds ") +
                   unlikely_atom(static_cast<unsigned char>(term[first])) + " at offset " +
                   std::to_string(first) + ": it is an atom, like any other byte");
}

// Refuses a text that does not fit the plan's capacity, holds a NUL or does
// not balance.
void refuse_text(const run_plan& plan, std::string_view text) {
    refuse_fault(term_fit_fault(plan.engine, static_cast<int64_t>(text.size()), plan.capacity));
    refuse_fault(term_text_fault(text));
}

}  // namespace

void load_term(cli_options& options) {
    run_plan& plan = options.plan;
    switch (options.source) {
        case term_source::builtin:
        case term_source::level:
            refuse_fault(term_fit_fault(plan.engine, level_length(*level_of(plan)), plan.capacity));
            return;
        case term_source::text:
            refuse_text(plan, std::get<std::string>(plan.term));
            warn_of_unlikely_atoms(std::get<std::string>(plan.term));
            return;
        case term_source::file: {
            // Two bytes over the capacity still tell a term that is too long,
            // whatever line end it has.
            const engine_traits* holder = engine_holding_memory(plan);
            std::string bytes =
                read_file(options.file_path, static_cast<size_t>(plan.capacity) + 2, holder,
                          holder == nullptr ? 0 : this_machine().memory_to_be_had());
            bytes.resize(without_line_end(bytes).size());
            refuse_text(plan, bytes);
            warn_of_unlikely_atoms(bytes);
            plan.term = std::move(bytes);
            return;
        }
    }
}
