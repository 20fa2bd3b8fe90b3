#include "platform/core/process_memory.h"

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace platform {

namespace {

// The number on the line of /proc/self/status that starts with `field` (as "VmRSS:").
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
    return 0;
}

} // namespace

long GetPeakResidentKb() {
    return StatusKb("VmHWM:");
}

long GetResidentKb() {
    return StatusKb("VmRSS:");
}

ResidentSetKb GetResidentSetKb() {
    ResidentSetKb figures;
    figures.now = GetResidentKb();
    figures.peak = GetPeakResidentKb();
    return figures;
}

void ReturnFreeMemory() {
    malloc_trim(0);
}

} // namespace platform
