// What the CPU says of itself that the kernel sets are chosen by, read once
// with the three cpuid leaves they need. The compiler runtime's
// __builtin_cpu_supports would link in its own start-up reading of every
// leaf there is, a second one beside the shared runtime's; in a virtual
// machine each cpuid leaves the guest, and that reading was some 4 % of the
// whole process of `reduz --term K` on the AMD EPYC.
#pragma once

#if defined(__x86_64__)

struct cpu_features {
    bool intel = false;   // made by Intel ("GenuineIntel")
    bool amd = false;     // made by AMD ("AuthenticAMD")
    int family = 0;       // the family, with the extended family where the base one is 15
    bool popcnt = false;  // POPCNT
    bool avx2 = false;    // AVX2, with the AVX state saved by the system
    bool bmi2 = false;    // BMI2
    // AVX-512 F, BW and VL, with their state saved by the system.
    bool avx512 = false;
    // Fast short rep movsb (leaf 7, EDX bit 4).
    bool fast_short_rep_movsb = false;
};

// Read on the first call, which may come before main, from any static
// initializer.
const cpu_features& this_cpu();

#endif
