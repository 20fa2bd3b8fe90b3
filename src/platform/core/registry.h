// The per-user registry: keys named by paths of '\'-separated names (as the program writes
// them), each holding typed values (text, 32-bit number, bytes).
//
// Key and value names match ignoring the case of ASCII letters (Big5 characters compared
// whole) and keep the spelling they were first written with. The current user's registry
// lives in one text file, GetConfigHome() + "qinvar16/registry.txt", read on first use and
// replaced atomically on every change; a damaged file gives what can be read from it. The
// local machine's registry is an empty hive that can be read but not written.
//
// Results are the Windows error numbers the registry functions give, so callers can keep
// them as their "last error".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryHive { CurrentUser, LocalMachine };

// The numbers are the Windows value types.
enum class RegistryType : std::uint32_t { None = 0, String = 1, Binary = 3, Dword = 4 };

struct RegistryValue {
    RegistryType type = RegistryType::None;
    // A text without its terminating zero; a number as 4 bytes, low byte first; or the bytes.
    std::string data;
};

constexpr long kRegistryOk = 0;
constexpr long kRegistryNotFound = 2;       // no such key or value
constexpr long kRegistryAccessDenied = 5;   // read-only hive; a key that has sub-keys
constexpr long kRegistryInvalidData = 13;   // a number that is not 4 bytes
constexpr long kRegistryInvalidName = 87;   // a name with a zero byte or too long
constexpr long kRegistryBadPath = 161;      // an empty name inside a path, or too deep
constexpr long kRegistryCannotWrite = 1013; // the file could not be replaced
constexpr long kRegistryKeyDeleted = 1018;  // a value operation on a key that is gone

// A path is split at single-byte '\' (a Big5 trail byte 0x5C is no separator); one trailing
// '\' is ignored, and the empty path is the hive's root key.
long RegistryOpenKey(RegistryHive hive, std::string_view path);
// Creates the key and every missing key above it; an existing key is a success.
long RegistryCreateKey(RegistryHive hive, std::string_view path);
// Deletes the key with its values; refused while it has sub-keys (and for the root).
long RegistryDeleteKey(RegistryHive hive, std::string_view path);

long RegistryQueryValue(RegistryHive hive, std::string_view path, std::string_view name,
                        RegistryValue& value);
// The key must exist.
long RegistrySetValue(RegistryHive hive, std::string_view path, std::string_view name,
                      const RegistryValue& value);
long RegistryDeleteValue(RegistryHive hive, std::string_view path, std::string_view name);

// The file the current user's registry is kept in.
std::string RegistryFilePath();

// Forgets what was read, so the next call reads the file again from the location the
// environment names then (a new run of the program, for tests).
void RegistryReload();

} // namespace platform
