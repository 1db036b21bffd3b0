// The FNV-1a 64 hash of a term's bytes, which names a term given as text in
// a result.
#pragma once

#include <cstdint>
#include <string_view>

constexpr uint64_t fnv1a_64(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325;
    for (char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3;
    }
    return hash;
}
