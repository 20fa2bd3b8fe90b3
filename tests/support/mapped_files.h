// The files mapped into this process (/proc/self/maps): which libraries a program has loaded.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The paths of the files mapped now, each once, in the order of their first mapping.
std::vector<std::string> MappedFiles();

// Whether a mapped file's name (the part after the last slash) contains `part`.
bool IsMapped(const std::string& part);

} // namespace testsupport
