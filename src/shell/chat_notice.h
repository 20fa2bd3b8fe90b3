// A chat-area notice that the server information block sets up and the clock repeats: every
// period + 1 seconds its text is appended, in its colour, to the chat area of the screens its
// mask selects (bit 1 lobby, bit 2 waiting room, bit 4 table; 0 all but the welcome screen).
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <string>

struct ChatNotice {
    std::uint32_t screenMask = 0;
    std::uint32_t period = 0;
    std::uint32_t counter = 0;
    COLORREF colour = 0;
    std::string text; // at most 255 bytes
};

// One clock second of the notice on `screen` (a ScreenId); true when its text shows now. On
// the welcome screen the notice does not count.
bool TickChatNotice(ChatNotice& notice, int screen);
