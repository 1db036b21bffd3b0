#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

#include "driver/buffers.h"
#include "driver/builtin_term.h"
#include "driver/loop.h"

namespace {

TEST(FullRun, TheBuiltInBenchmarkThroughTheLibrary) {
    int32_t length = write_level(entrada, builtin_level);
    run_record rec = reduce_term(entrada, saida, buffer_capacity, length, no_step_limit, nullptr);
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(rec.steps, 10999);
    EXPECT_EQ(rec.unwraps, 4999);
    EXPECT_EQ(rec.initial_length, 30999);
    EXPECT_EQ(rec.peak_length, 15512512);
    EXPECT_EQ(rec.peak_step, 9981);
    EXPECT_EQ(rec.work_bytes, 113944611999);
    EXPECT_EQ(std::string(rec.final_term, rec.final_length), "K");
    EXPECT_EQ(rec.final_term, entrada);
}

TEST(FullRun, TheExecutablePrintsKAndTheTime) {
    std::FILE* pipe = popen(REDUZ_EXECUTABLE " 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::regex_match(out, std::regex("K\nTempo = [0-9]+\\.[0-9]{6}"))) << out;
}

}  // namespace
