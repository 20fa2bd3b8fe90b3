#include "platform/core/process_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

long GetPeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

} // namespace platform
