// Text from outside the program (a file name, an environment variable's
// value, an option's value) as a message gives it, so that no byte of it
// reaches the terminal raw.
#pragma once

#include <string>
#include <string_view>

// text in double quotes, every byte but printable ASCII escaped (\n, \r, \t,
// \", \\, else \xHH, as \x1b), and when it has more than 64 bytes its first
// 64 followed by "..." after the closing quote.
std::string quoted(std::string_view text);
