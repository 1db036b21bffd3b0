// Bytes as a JSON string: each byte the code point of its number, U+0000 to
// U+00FF, so that any bytes make a valid JSON string from which they can be
// read back.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The UTF-8 text of the code points of the bytes, unescaped: for a value that
// nlohmann::json escapes as it writes it.
std::string bytes_as_code_points(std::string_view bytes);

// Writes the bytes to out as a JSON string, quotes and all, byte for byte as
// nlohmann::json's dump (without ensure_ascii) writes bytes_as_code_points
// of them: the short escapes of the quote, the backslash, \b, \t, \n, \f and
// \r, \u00xx (lower-case hex) for the other bytes below 0x20, two bytes of
// UTF-8 for each byte from 0x80. The runs of bytes that stand for themselves
// are found 16 bytes at a time and written as they are, straight from
// `bytes` when they are long, so that a term of plain text goes out at the
// speed of its copy, with no copy of it held.
void write_json_string(std::FILE* out, std::string_view bytes);
