/*
 * Reads the process's memory map afresh on each call, so a library loaded since the last call
 * shows up.
 */
#include "support/mapped_files.h"

#include <algorithm>
#include <fstream>

namespace testsupport {

std::vector<std::string> MappedFiles() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        // The path is the last field, the only one that starts with a slash.
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        // A library usually has several mappings, each on its own line.
        if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
    return files;
}

bool IsMapped(const std::string& part) {
    const std::vector<std::string> files = MappedFiles();
    return std::any_of(files.begin(), files.end(), [&](const std::string& path) {
        // The search starts at the last slash, so a folder name containing `part` does not count.
        return path.find(part, path.rfind('/')) != std::string::npos;
    });
}

} // namespace testsupport
