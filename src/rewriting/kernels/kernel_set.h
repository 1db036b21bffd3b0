// The kernel sets: the copy, the in-place move, the group scan and the group
// copy that every step is made of, each set built for one instruction set. All sets give the
// same bytes and positions. One table lists them, fastest first; the set in
// use is chosen from it at start-up (dispatch.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using copy_kernel = void (*)(char* destination, const char* source, size_t n);
using scan_kernel = int32_t (*)(const char* text, int32_t* pos, int32_t length);
using group_copy_kernel = int32_t (*)(char* destination, const char* text, int32_t* pos,
                                      int32_t length);

struct kernel_set {
    const char* name;     // as REDUZ_KERNEL_SET names it
    bool (*runs_here)();  // whether this CPU has the instructions the set needs
    copy_kernel copy;     // n bytes between buffers that do not overlap
    copy_kernel move;     // n bytes to a lower address in the same buffer; the ranges may overlap
    // The matching scan of casa_parenteses, in a text of length bytes in
    // which the group closes; it reads no byte at or past length.
    scan_kernel scan;
    // The scan and the copy of what it scans in one pass: from *pos, just
    // after a '(', through its matching ')', the bytes are copied to
    // destination and *pos is left after them, as scan leaves it, and
    // returned. As scan, it reads no byte at or past length; it writes none
    // past the copy. The destination is another buffer or lies below the
    // source in the same text (the unwrapping copies one place left).
    group_copy_kernel copy_group;
    // Copies of this size on use streaming stores; never_streams for none. The
    // kernels stream by their own threshold: this states it for the kernels'
    // tests, which check each set against it.
    size_t streams_from;
    // Which kernels copy and move which sizes, as the record of a run gives
    // it: "copy: avx2; move: avx2" for a set that uses its own at every size.
    std::string (*kernels)();
    // Readies the set before it is put in use; null when it needs nothing.
    void (*prepare)() = nullptr;
};

constexpr size_t never_streams = SIZE_MAX;

// Every kernel set, fastest first; the last, the portable one, runs on any CPU.
extern const std::span<const kernel_set* const> kernel_sets;

// The set a name gets when no set this CPU runs has it: it runs nowhere, and
// its kernels abort.
extern const kernel_set unsupported_kernel_set;

// The set of `sets` called `name` when this CPU runs it, else
// unsupported_kernel_set.
const kernel_set& find_kernel_set(std::string_view name,
                                  std::span<const kernel_set* const> sets = kernel_sets);

// The first set of `sets` this CPU runs, else unsupported_kernel_set.
const kernel_set& fastest_kernel_set(std::span<const kernel_set* const> sets = kernel_sets);

// The sets of `sets` this CPU runs, in their order.
std::vector<const kernel_set*> kernel_sets_this_cpu_runs(
    std::span<const kernel_set* const> sets = kernel_sets);
