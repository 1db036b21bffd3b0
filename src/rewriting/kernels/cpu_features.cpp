/*
 * Reads the vendor, family and instruction flags from cpuid leaves 0, 1 and 7, once, into a static
 * that later calls return. The AVX2 and AVX-512 flags need both the CPU's bits and the system's
 * saving of their registers; where a leaf is out of reach, its flags stay false.
 */
#include "cpu_features.h"

#if defined(__x86_64__)

#include <cpuid.h>

#include <cstdint>

namespace {

// The state components the system saves on a switch (XCR0): bits 1 and 2 are
// the SSE and AVX registers, 5 to 7 the AVX-512 mask and upper registers.
constexpr uint64_t avx_state = 0x6;
constexpr uint64_t avx512_state = 0xe6;

// xgetbv faults unless the system has set OSXSAVE, so the caller tests that bit first; ecx 0
// selects XCR0.
uint64_t saved_state() {
    uint32_t low, high;
    asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (uint64_t{high} << 32) | low;
}

cpu_features read_cpu_features() {
    cpu_features cpu;
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return cpu;
    const unsigned highest_leaf = eax;
    cpu.intel =
        ebx == signature_INTEL_ebx && ecx == signature_INTEL_ecx && edx == signature_INTEL_edx;
    cpu.amd = ebx == signature_AMD_ebx && ecx == signature_AMD_ecx && edx == signature_AMD_edx;
    __cpuid(1, eax, ebx, ecx, edx);
    const int base_family = static_cast<int>((eax >> 8) & 0xf);
    // Base 15 with extended family 11 gives 26, the value amd_family_26() compares with.
    cpu.family =
        base_family == 0xf ? base_family + static_cast<int>((eax >> 20) & 0xff) : base_family;
    cpu.popcnt = (ecx & bit_POPCNT) != 0;
    const uint64_t state = (ecx & bit_OSXSAVE) != 0 ? saved_state() : 0;
    const bool avx = (ecx & bit_AVX) != 0 && (state & avx_state) == avx_state;
    if (highest_leaf < 7) return cpu;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    cpu.avx2 = avx && (ebx & bit_AVX2) != 0;
    cpu.bmi2 = (ebx & bit_BMI2) != 0;
    constexpr unsigned avx512_bits = bit_AVX512F | bit_AVX512BW | bit_AVX512VL;
    cpu.avx512 = (state & avx512_state) == avx512_state && (ebx & avx512_bits) == avx512_bits;
    cpu.fast_short_rep_movsb = (edx & (1u << 4)) != 0;
    return cpu;
}

}  // namespace

const cpu_features& this_cpu() {
    static const cpu_features cpu = read_cpu_features();
    return cpu;
}

#endif
