// The pictures built into the program itself rather than the skin: the splash picture and
// its animation, the company logos the credits name, the About box's hidden picture. The
// build turns the drawn files into a table that start-up hands over here; each is found by
// its file name.
#pragma once

#include "media/dib.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ProgramResource {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
};

// The table the program carries (kept, not copied; null or 0 entries: none).
void SetProgramResources(const ProgramResource* table, std::size_t count);

// The bytes of a resource; null when the program carries none of that name.
const ProgramResource* FindProgramResource(std::string_view name);

// A picture resource decoded; false when there is none or it does not decode.
bool LoadProgramBitmap(std::string_view name, CDib& bitmap);
