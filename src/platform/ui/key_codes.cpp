/*
 * Turns Qt's key, mouse-button and character values into the numbers that window messages carry.
 * The functions do not depend on one another and share no state. Input translation and the key
 * router both call VirtualKey, so a key has the same code in PreTranslateMessage as in the
 * WM_KEYDOWN that follows.
 */
#include "platform/ui/key_codes.h"

#include "platform/core/text.h"
#include "platform/ui/window_messages.h"

#include <QString>

#include <utility>

namespace platform {

unsigned VirtualKey(int key) {
    // Qt numbers these keys by their ASCII codes, which are also the virtual-key codes: Qt::Key_A
    // and 'A' are both 0x41.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    // Qt reports the symbol, not the physical key, so the plain and shifted symbols share a code:
    // semicolon and colon both give 0xBA.
    static const std::pair<int, unsigned> kKeys[] = {
        {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},     {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
        {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},
        {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Colon, 0xBA},
        {Qt::Key_Equal, 0xBB},         {Qt::Key_Plus, 0xBB},
        {Qt::Key_Comma, 0xBC},         {Qt::Key_Less, 0xBC},
        {Qt::Key_Minus, 0xBD},         {Qt::Key_Underscore, 0xBD},
        {Qt::Key_Period, 0xBE},        {Qt::Key_Greater, 0xBE},
        {Qt::Key_Slash, 0xBF},         {Qt::Key_Question, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0},     {Qt::Key_AsciiTilde, 0xC0},
        {Qt::Key_BracketLeft, 0xDB},   {Qt::Key_BraceLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC},     {Qt::Key_Bar, 0xDC},
        {Qt::Key_BracketRight, 0xDD},  {Qt::Key_BraceRight, 0xDD},
        {Qt::Key_Apostrophe, 0xDE},    {Qt::Key_QuoteDbl, 0xDE},
    };
    for (const auto& [qtKey, vk] : kKeys) {
        if (qtKey == key) return vk;
    }
    // Callers send no key message for 0, though the event's text may still be typed.
    return 0;
}

std::uintptr_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uintptr_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

std::uintptr_t Big5CharCode(char32_t codePoint) {
    const std::string big5 = Utf8ToBig5(QString::fromUcs4(&codePoint, 1).toStdString());
    // Lead byte high, trail byte low: the bytes 0xA4 0x40 become 0xA440.
    if (big5.size() == 2) {
        return (static_cast<std::uintptr_t>(static_cast<unsigned char>(big5[0])) << 8) |
               static_cast<unsigned char>(big5[1]);
    }
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a huge
    // value.
    return big5.empty() ? 0 : static_cast<unsigned char>(big5[0]);
}

} // namespace platform
