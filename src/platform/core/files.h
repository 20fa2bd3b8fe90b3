// File services the stores, the profile, the registry and the package stand on.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces the file with exactly these bytes so that a crash at any moment leaves either the
// old or the new file whole: the bytes go to a temporary file in the same folder, which is
// flushed to disk and renamed over the target. The file's mode is kept when it existed
// (0644 when new). False, with errno set and the old file untouched, on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Adds the bytes at the end of an existing file, without flushing it to disk: for a log, where
// a crash may lose the newest lines but never the earlier ones. False, with errno set, when the
// file does not exist or cannot be written.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The process's private temporary folder, with a trailing '/': a folder only this user may
// enter ($XDG_RUNTIME_DIR when set, else a 0700 folder under $TMPDIR or /tmp owned by this
// user), created on first use. Empty when none can be made.
std::string GetTempPath();

// The full path of the running program's own file; "" when it cannot be read.
std::string GetProgramFilePath();
// The folder that holds per-user configuration ($XDG_CONFIG_HOME, else ~/.config), with a
// trailing '/'.
std::string GetConfigHome();

} // namespace platform
