// What the fuzz targets that read texts from packets check of every text they get back: a
// broken rule names itself and ends the run.
#pragma once

#include "platform/core/text.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#define Check(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__);                  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Within its limit and never ending in half a character.
inline void CheckText(const std::string& text, std::size_t limit) {
    Check(text.size() <= limit);
    Check(platform::Big5Truncate(text, text.size()).size() == text.size());
}
