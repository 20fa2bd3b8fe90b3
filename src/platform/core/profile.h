// Private-profile (.ini) files: read and write one value at a time, with the rules of the
// Windows profile functions the program was written against.
//
// Reading: section and key names match ignoring the case of ASCII letters (Big5 characters
// compared whole); the first matching section and, inside it, the first matching key win;
// blanks around names and values are ignored; a value in matching single or double quotes
// comes back without them; lines starting with ';' and lines without '=' hold no key. A
// missing file, section or key gives the default, without its trailing blanks.
//
// Writing changes only what it must: the first matching key line is rewritten in place, a
// missing key goes after the last line of its section, a missing section at the end of the
// file; every other byte of the file is kept, new lines end in CR LF. Each write replaces the
// file atomically, and all writes of the process are serialised by one lock, so writers on
// several threads never lose each other's changes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The value, or the default when there is none, cut to at most bufferSize - 1 bytes without
// splitting a double-byte character (the caller's buffer holds the terminating zero).
std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             std::size_t bufferSize);

// Sets the key; the file is created when missing. False when the file cannot be read or
// written, or when a name or the value holds a line break (or the key an '=' or a leading
// '[' or ';', or the section ends in a lone Big5 lead byte), which the file could not hold.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Adds a key to a log kept in a profile file. When the key's section is the file's last and the
// file ends in a line break, the line is appended: no rewrite of the file and no flush to disk,
// so an entry costs the same at any size of the file and on any disk, and a crash may lose only
// the newest entries. Otherwise, and when the key exists already, as WriteProfileString.
bool AppendProfileString(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value);

// Removes the first matching key line, or the first matching section with all its lines.
// Nothing to remove is a success.
bool DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key);
bool DeleteProfileSection(const std::string& path, std::string_view section);

} // namespace platform
