/*
 * Pins the exact figures of a whole run of the built-in level, reduced in the library's own
 * buffers, then checks the executable, run with no arguments, only for its status, term and silent
 * stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "engines/buffers.h"
#include "engines/loop.h"
#include "measure/builtin_term.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

TEST(FullRun, TheBuiltInBenchmarkThroughTheLibrary) {
    int32_t length = write_level(entrada, builtin_level);
    run_record rec = reduce_term(entrada, saida, buffer_capacity, length, std::nullopt, nullptr);
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(rec.steps, 10999);
    EXPECT_EQ(rec.unwraps, 4999);
    EXPECT_EQ(rec.initial_length, 30999);
    EXPECT_EQ(rec.peak_length, 15512512);
    EXPECT_EQ(rec.peak_step, 9981);
    EXPECT_EQ(rec.work_bytes, 113944611999);
    EXPECT_EQ(std::string(rec.final_term, rec.final_length), "K");
    // Compares addresses, not text: the result is left in the buffer the term was first written
    // to.
    EXPECT_EQ(rec.final_term, entrada);
}

TEST(FullRun, TheExecutablePrintsKAndTheTime) {
    const process_result r = run_reduz({});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(reported_term(r.out), "K") << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace
