/*
 * Works on paths and folders through POSIX calls: it cuts a file name out of a path, makes a chain
 * of folders and collects files by suffix. The three public functions share no state and report
 * trouble through their results. Folder creation walks the path from the top down; listing reads
 * one folder completely, sorts its names, then sorts out each entry and calls itself for
 * sub-folders.
 */
#include "foundation/file_utils.h"

#include "platform/core/text.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

std::string GetFileNamePart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t backslash = platform::Big5FindLast(path, '\\');
    std::size_t last = std::string::npos;
    if (slash != std::string::npos) last = slash;
    // With both separators present the later one wins: "a/b\c" has them at 1 and 3 and gives "c".
    // npos is the largest size_t, so it has to be ruled out before positions are compared.
    if (backslash != std::string::npos && (last == std::string::npos || backslash > last)) {
        last = backslash;
    }
    if (last == std::string::npos) return path;
    return path.substr(last + 1);
}

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int CreateDirectories(const std::string& path) {
    if (path.empty()) return 0;
    if (path[0] != '/') return 1;
    std::string folder = path;
    // The added slash lets the loop reach the last level too: "/a/b" becomes "/a/b/", whose
    // slashes at 2 and 4 give "/a" and "/a/b".
    if (folder.back() != '/') folder += '/';

    bool created = false;
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        if (folder[slash - 1] == '/') continue; // "//" names no new level
        const std::string level = folder.substr(0, slash);
        if (IsFolder(level)) continue;
        if (::mkdir(level.c_str(), 0777) == 0) {
            created = true;
            continue;
        }
        // EEXIST also answers a file or a dangling link at this level; only a folder that
        // appeared meanwhile (another process made it) lets the walk go on.
        if (errno != EEXIST || !IsFolder(level)) return 0;
    }
    return created ? 2 : 1;
}

namespace {

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix) {
    if (suffix.size() > name.size()) return false;
    return platform::Big5ToLowerAscii(name.substr(name.size() - suffix.size())) ==
           platform::Big5ToLowerAscii(suffix);
}

} // namespace

int ListFilesByExtension(std::vector<std::string>& list, const std::string& folder,
                         const std::string& extensions, bool recurse) {
    std::vector<std::string> suffixes;
    for (std::size_t start = 0; start <= extensions.size();) {
        std::size_t end = extensions.find(';', start);
        if (end == std::string::npos) end = extensions.size();
        // Empty pieces, as in ".bmp;;.jpg", are skipped, because an empty suffix would match every
        // name.
        if (end > start) suffixes.push_back(extensions.substr(start, end - start));
        start = end + 1;
    }

    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return 0;
    // The names are gathered and the folder closed before any recursion, so a deep tree holds only
    // one folder open at a time.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    int count = 0;
    for (const std::string& name : names) {
        const std::string full = base + name;
        struct stat st;
        // lstat reports a link itself, so a linked folder never reaches the recursion and a link
        // cycle cannot trap it.
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (recurse) count += ListFilesByExtension(list, full, extensions, recurse);
            continue;
        }
        // The second stat replaces st with the link's target; dangling links are dropped as well.
        if (S_ISLNK(st.st_mode) && (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) {
            continue;
        }
        for (const std::string& suffix : suffixes) {
            if (EndsWithIgnoringCase(name, suffix)) {
                list.push_back(full);
                ++count;
                // A name matching two suffixes is listed and counted once.
                break;
            }
        }
    }
    return count;
}
