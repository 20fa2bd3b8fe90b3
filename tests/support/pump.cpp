#include "support/pump.h"

#include "platform/core/loop.h"

#include <chrono>

namespace testsupport {

bool PumpUntil(const std::function<bool()>& done, std::uint32_t limitMs) {
    // The test's patience is real time, whatever rate the program's clock runs at.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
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
