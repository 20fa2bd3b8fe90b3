// File and folder helpers: the file-name part of a path, creating a folder with every missing
// level, and listing the files of a folder by extension.
#pragma once

#include <string>
#include <vector>

// The text after the last separator ('/' or a single-byte '\\'; a Big5 trail byte 0x5C is no
// separator), or the whole text when there is none.
std::string GetFileNamePart(const std::string& path);

// Creates every missing level of an absolute folder path ("/a/b/c", with or without a
// trailing '/'). Returns 0 on failure (also for an empty path or a level that exists as
// something other than a folder), 1 when nothing had to be created (also for a relative path,
// which is left alone), 2 when at least one level was created.
int CreateDirectories(const std::string& path);

// Appends to the list the full path of every file in the folder whose name ends with one of
// the extensions (";"-separated, e.g. ".bmp;.jpg", compared ignoring the case of ASCII
// letters), in name order, and searches sub-folders too when asked. Symbolic links to folders
// are not followed. Returns the number of files appended.
int ListFilesByExtension(std::vector<std::string>& list, const std::string& folder,
                         const std::string& extensions, bool recurse);
