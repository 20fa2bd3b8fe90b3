// TableSettings: the table the user sits at, one record for the whole process. The join result
// fills it, the waiting room's commands and the table settings dialog change it, the waiting
// room, the options dialog and the game table read it.
#pragma once

#include <cstdint>
#include <string>

struct TableSettings {
    // Longest texts kept, in bytes (cut at a Big5 character boundary).
    static constexpr std::size_t kMaxPassword = 31;
    static constexpr std::size_t kMaxNote = 127;

    std::int32_t idleLimit = 0; // the waiting room's idle limit in seconds; 0 = none
    std::uint16_t number = 1;
    std::uint32_t base = 50;
    std::uint32_t tai = 100;
    std::uint8_t mode = 0;
    std::uint8_t option = 0; // kept, not read
    std::string password;
    std::string note;

    // The start values (the main dialog's initialisation).
    void SetDefaults() { *this = TableSettings(); }
    // "password\x01note" from the server: empty clears both; otherwise the part before the
    // first 0x01 is the password and the rest the note, each cut to its limit.
    void SetPasswordAndNote(const std::string& text);
};

extern TableSettings g_TableSettings;
