// The peak memory of a run, measured in a process of its own.
#pragma once

// The peak resident memory that the fast engine's run of T(n) adds, measured
// once, through the plan and the measurer as the command line does, in a
// process of its own: its peak less what it held from this one when it
// started.
long run_peak_resident_kb(int n);
