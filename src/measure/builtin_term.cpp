#include "builtin_term.h"

#include <cstring>

#include "engines/loop.h"

namespace {

constexpr char prefix[] = "D(FBI(SII))I(B(FBI(SII))I)";

char* put(char* p, const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

}  // namespace

// T(1) = P(KK) and T(n) = P((T(n-1))K), so T(n) unrolls to n - 1 times
// "P((", then "P(KK)", then n - 1 times ")K)".
int32_t write_level(char* destination, int n) {
    char* p = destination;
    for (int k = 1; k < n; k++) {
        p = put(p, prefix);
        p = put(p, "((");
    }
    p = put(p, prefix);
    p = put(p, "(KK)");
    for (int k = 1; k < n; k++) p = put(p, ")K)");
    *p = '\0';
    return static_cast<int32_t>(p - destination);
}
