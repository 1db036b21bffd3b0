#if defined(__x86_64__)

#include <array>
#include <string>

#include "rewriting/kernels/avx2/kernels.h"
#include "rewriting/kernels/avx512/kernels.h"
#include "size_classes.h"

namespace {

using class_choices = std::array<const candidate*, size_class_count>;

// The AVX2 kernels in every class, until the classes are chosen.
constexpr class_choices until_chosen() {
    class_choices choices{};
    choices.fill(&avx2_candidate);
    return choices;
}

constinit class_choices copy_by = until_chosen();
constinit class_choices move_by = until_chosen();

// Its candidates include the AVX2 kernels.
bool runs_here() { return avx2_kernel_set.runs_here(); }

void copy_sized(char* destination, const char* source, size_t n) {
    copy_by[size_class_of(n)]->set->copy(destination, source, n);
}

void move_left_sized(char* destination, const char* source, size_t n) {
    move_by[size_class_of(n)]->set->move(destination, source, n);
}

// The AVX-512 scan and group copy where the CPU runs them, chosen with the
// classes: the AVX-512 scan once took the group scans of T(200) in 2.4
// million cycles on the Intel Xeon against the AVX2 scan's 4.1; since both
// read whole blocks within the term's length they are alike in speed on the
// AMD EPYC (docs/notebook.md, 2027-01-01), and the AVX-512 ones read the
// last bytes and write the end of a group under a mask.
constinit scan_kernel scan_by = casa_parenteses_avx2;
constinit group_copy_kernel copy_group_by = copy_group_avx2;

int32_t casa_parenteses_sized(const char* text, int32_t* pos, int32_t length) {
    return scan_by(text, pos, length);
}

int32_t copy_group_sized(char* destination, const char* text, int32_t* pos, int32_t length) {
    return copy_group_by(destination, text, pos, length);
}

// Serves each class as the table says for this CPU.
void prepare_sized() {
    if (avx512_kernel_set.runs_here()) {
        scan_by = casa_parenteses_avx512;
        copy_group_by = copy_group_avx512;
    }
    const cpu_choices& choices = choices_for_this_cpu();
    for (size_t c = 0; c < size_class_count; c++) {
        copy_by[c] = choices.copy[c];
        move_by[c] = choices.move[c];
    }
}

std::string size_text(size_t bytes) {
    return bytes % (size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                          : std::to_string(bytes >> 10) + " KiB";
}

// The candidates by the sizes they serve, neighbouring classes with the same
// one together: "avx2 below 16 KiB, libc from 16 KiB to 1 MiB, avx2 from 1 MiB".
std::string serving(const class_choices& choices) {
    std::string text;
    for (size_t c = 0; c < size_class_count;) {
        size_t next = c + 1;
        while (next < size_class_count && choices[next] == choices[c]) next++;
        if (!text.empty()) text += ", ";
        text += choices[c]->name;
        if (c == 0 && next < size_class_count) {
            text += " below " + size_text(size_classes[next].from);
        } else if (c > 0) {
            text += " from " + size_text(size_classes[c].from);
            if (next < size_class_count) text += " to " + size_text(size_classes[next].from);
        }
        c = next;
    }
    return text;
}

std::string sized_kernels() { return "copy: " + serving(copy_by) + "; move: " + serving(move_by); }

}  // namespace

constinit const kernel_set sized_kernel_set{
    .name = "sized",
    .runs_here = runs_here,
    .copy = copy_sized,
    .move = move_left_sized,
    .scan = casa_parenteses_sized,
    .copy_group = copy_group_sized,
    .streams_from = stream_threshold,  // where the AVX2 kernels serve the memory-bound classes
    .kernels = sized_kernels,
    .prepare = prepare_sized,
};

#endif
