// Running the platform loop from a test until something happens.
#pragma once

#include <cstdint>
#include <functional>

namespace testsupport {

// Pumps the loop until the condition holds; false when it still does not after limitMs.
bool PumpUntil(const std::function<bool()>& done, std::uint32_t limitMs = 20000);

// Pumps the loop for ms milliseconds.
void PumpFor(std::uint32_t ms);

} // namespace testsupport
