// Cases of the command line that run with each engine in turn. Inline, as
// the one part of the support library that needs GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// args with "--engine engine" after them.
inline std::vector<std::string> with_engine(std::vector<std::string> args,
                                            const std::string& engine) {
    args.insert(args.end(), {"--engine", engine});
    return args;
}

// Calls check with "copy", then with "fast", each failure traced by the
// engine.
template <typename check_function>
void for_both_engines(check_function check) {
    for (const std::string engine : {"copy", "fast"}) {
        SCOPED_TRACE("--engine " + engine);
        check(engine);
    }
}
