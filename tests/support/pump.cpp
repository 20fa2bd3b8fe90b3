#include "support/pump.h"

#include "platform/core/loop.h"

namespace testsupport {

bool PumpUntil(const std::function<bool()>& done, std::uint32_t limitMs) {
    const std::uint32_t start = platform::GetTickCount();
    while (!done()) {
        if (platform::GetTickCount() - start > limitMs) return false;
        platform::PumpOne(10);
    }
    return true;
}

void PumpFor(std::uint32_t ms) {
    const std::uint32_t start = platform::GetTickCount();
    for (std::uint32_t elapsed = 0; elapsed < ms; elapsed = platform::GetTickCount() - start) {
        platform::PumpOne(static_cast<int>(ms - elapsed));
    }
}

} // namespace testsupport
