// A stream for the reports that the library writes, whose bytes can be read
// back.
#pragma once

#include <cstdio>
#include <string>

struct captured_stream {
    std::FILE* file = std::tmpfile();
    ~captured_stream() { std::fclose(file); }
    std::string text() const {
        std::string bytes;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
        return bytes;
    }
};
