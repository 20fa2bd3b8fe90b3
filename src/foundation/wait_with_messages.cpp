/*
 * Keeps pumping until strictly more than ms ticks have passed or a quit is requested; unsigned
 * subtraction survives counter wraparound.
 */
#include "foundation/wait_with_messages.h"

#include "platform/core/loop.h"

std::uint32_t WaitWithMessages(std::uint32_t ms) {
    const std::uint32_t start = platform::GetTickCount();
    for (;;) {
        std::uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed > ms || platform::QuitRequested()) return elapsed;
        platform::PumpOne(static_cast<int>(ms - elapsed + 1));
    }
}
