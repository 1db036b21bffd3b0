// --stats: the record of the run as a readable block, opening with three
// lines of where it ran (the CPU, the kernels, the machine), then its
// warnings and the engine. For replicas at once, as write_json_report takes
// them, a line of the replicas' times and the rate of all of them; with
// --floor, the floors' lines last.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "measure/run_result.h"

void write_stats_report(std::FILE* out, const run_result& result);

// The floors' lines: the run over each floor, the median of the rounds' own
// ratios, then each kernel set's median times of the two floors.
void write_floors(std::FILE* out, const floor_times& floors);

// A count of bytes as --stats gives it: exact, and from 1 KiB on beside it in
// the largest binary unit it reaches, to a tenth where it is not whole:
// "1 byte", "92 bytes", "33554432 bytes (32 MiB)", "113944611999 bytes
// (106.1 GiB)".
std::string bytes_text(int64_t bytes);
