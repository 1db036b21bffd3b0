// The built-in family's terms and runs of the copy engine on small buffers,
// as the tests of the library make them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engines/loop.h"

// The text of T(n), n >= 1, without its NUL.
std::string level_text(int n);

// Whether a small_run keeps the term after every step; a long run has no
// room for them all.
enum class step_terms { dropped, kept };

// A run of the copy engine on two buffers of capacity bytes, as the
// benchmark's two arrays but sized for the test; the buffers stay with the
// object, and so does the final term that the record points to.
struct small_run {
    std::vector<char> a, b;
    std::vector<std::string> terms;  // every term after a step, when kept
    run_record rec;

    explicit small_run(std::string_view term, int32_t capacity = 256,
                       std::optional<int64_t> max_steps = std::nullopt,
                       step_terms keep = step_terms::dropped);

    std::string final_term() const;
};
