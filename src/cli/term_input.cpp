#include "term_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "platform/mapped_buffer.h"
#include "rewriting/quoted.h"
#include "rewriting/term_check.h"

namespace {

// Bytes read at a time, each read's searched for a NUL while they are in the
// cache.
constexpr size_t read_chunk = size_t{1} << 18;

// The bytes of the file at path ("-": standard input), but no more than
// limit bytes, so that a huge file is not read whole only to be refused.
// They are read straight into memory of their own, mapped with huge pages
// and never filled first: a file whose size is known into room of that size
// and a byte, any other into room that grows as it is read. A NUL byte is
// refused as soon as it is read. When there is a `holder`, the room is never
// more than the `memory` the run can have, and a term that more bytes follow
// once it is full is refused with its need: what holder holds before the
// first step, and the bytes so far with a page more for the next one.
term_text read_file(const std::string& path, size_t limit, const engine_traits* holder,
                    int64_t memory) {
    const bool from_stdin = path == "-";
    const int in = from_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw cli_error(exit_bad_input,
                        "cannot read " + quoted(path) + ": " + std::strerror(errno));
    const auto fail = [&](const std::string& refusal) {
        if (!from_stdin) close(in);
        throw cli_error(exit_bad_input, refusal);
    };
    const size_t page = static_cast<size_t>(page_bytes());
    // The room never grows past the limit, nor, for a holder, past the whole
    // pages of the memory (a page at least).
    size_t most = limit;
    if (holder != nullptr) {
        const size_t memory_pages = static_cast<size_t>(std::max<int64_t>(memory, 0)) / page;
        most = std::min(limit, std::max<size_t>(memory_pages, 1) * page);
    }
    size_t room = std::min(read_chunk, most);
    if (struct stat status; fstat(in, &status) == 0 && S_ISREG(status.st_mode))
        room = std::min(static_cast<size_t>(status.st_size) + 1, most);
    auto bytes = std::make_unique<mapped_buffer>(static_cast<int64_t>(room));
    size_t size = 0;
    for (;;) {
        if (size == room && room < most) {
            room = std::min(2 * room, most);
            bytes->grow(static_cast<int64_t>(room));
        }
        if (size == limit) break;
        // Room full below the limit: one byte more tells whether the term
        // needs more than the memory.
        char next;
        const bool full = size == room;
        const ssize_t n = read(in, full ? &next : bytes->data() + size,
                               full ? 1 : std::min(room - size, read_chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot read " + quoted(path) + ": " + std::strerror(errno));
        if (n == 0) break;
        if (full) {
            const size_t need = static_cast<size_t>(holder->holds->initial) + size + page;
            fail(initial_need_refusal(*holder, static_cast<int64_t>(need), memory));
        }
        if (const void* nul = std::memchr(bytes->data() + size, '\0', static_cast<size_t>(n)))
            fail("NUL byte in the term at offset " +
                 std::to_string(static_cast<const char*>(nul) - bytes->data()));
        size += static_cast<size_t>(n);
    }
    if (!from_stdin) close(in);
    return term_text(std::move(bytes), static_cast<int64_t>(size));
}

void refuse_fault(const std::optional<std::string>& fault) {
    if (fault) throw cli_error(exit_bad_input, *fault);
}

// The kind of a byte that does not look like an atom.
const char* unlikely_atom(unsigned char byte) {
    if (byte == ' ') return "a blank";
    if (byte == '\t') return "a tab";
    return "a byte past ASCII";
}

// Refuses a text that does not fit the plan's capacity, holds a NUL or does
// not balance, and warns of its first unlikely atom: all found in one pass.
void check_text(const run_plan& plan, std::string_view text) {
    refuse_fault(term_fit_fault(plan.engine, static_cast<int64_t>(text.size()), plan.capacity));
    const text_survey survey = survey_text(text.data(), static_cast<int64_t>(text.size()));
    refuse_fault(term_text_fault(text, survey));
    if (survey.unlikely_atom < 0) return;
    const size_t first = static_cast<size_t>(survey.unlikely_atom);
    report_warning(std::string("the term holds ") +
                   unlikely_atom(static_cast<unsigned char>(text[first])) + " at offset " +
                   std::to_string(first) + ": it is an atom, like any other byte");
}

}  // namespace

void load_term(cli_options& options) {
    run_plan& plan = options.plan;
    switch (options.source) {
        case term_source::builtin:
        case term_source::level:
            refuse_fault(term_fit_fault(plan.engine, level_length(*level_of(plan)), plan.capacity));
            return;
        case term_source::text: {
            check_text(plan, std::get<term_text>(plan.term).view());
            return;
        }
        case term_source::file: {
            // Two bytes over the capacity still tell a term that is too long,
            // whatever line end it has.
            const engine_traits* holder = engine_holding_memory(plan);
            const term_text read =
                read_file(options.file_path, static_cast<size_t>(plan.capacity) + 2, holder,
                          holder == nullptr ? 0 : this_machine().memory_to_be_had());
            const std::string_view text = without_line_end(read.view());
            check_text(plan, text);
            plan.term = term_text(read, static_cast<int64_t>(text.size()));
            return;
        }
    }
}
