#include "shell/chat_notice.h"

#include "skin/screen_wnd.h"

namespace {

// The mask bit of each screen that shows chat notices; the welcome screen has none.
std::uint32_t ScreenBit(int screen) {
    switch (screen) {
    case kScreenLobby:
        return 1;
    case kScreenWait:
        return 2;
    case kScreenTable:
        return 4;
    default:
        return 0;
    }
}

} // namespace

bool TickChatNotice(ChatNotice& notice, int screen) {
    if (screen == kScreenWelcome) return false;
    if (notice.counter < notice.period) {
        ++notice.counter;
        return false;
    }
    notice.counter = 0;
    const std::uint32_t mask = notice.screenMask & 0xFF;
    return mask == 0 || (mask & ScreenBit(screen)) != 0;
}
