/*
 * Splits the server's combined text into password and note, cutting each part separately to its
 * byte limit; without a separator the whole text is the password.
 */
#include "room/table_settings.h"

#include "platform/core/text.h"

TableSettings g_TableSettings;

void TableSettings::SetPasswordAndNote(const std::string& text) {
    const std::size_t split = text.find('\x01');
    // No separator still means a full update, so a note left from earlier is cleared.
    if (split == std::string::npos) {
        password = std::string(platform::Big5Truncate(text, kMaxPassword));
        note.clear();
        return;
    }
    password = std::string(platform::Big5Truncate(text.substr(0, split), kMaxPassword));
    note = std::string(platform::Big5Truncate(text.substr(split + 1), kMaxNote));
}
