// The keyboard and mouse-button codes of the messages, from Qt's: virtual-key codes, the MK_*
// flags of mouse messages, and typed characters as WM_CHAR carries them in Big5.
#pragma once

#include <Qt>

#include <cstdint>

namespace platform {

// The virtual-key code of a Qt key; 0 for keys without one.
unsigned VirtualKey(int key);

// The MK_* flags of the buttons and modifiers held.
std::uintptr_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// A typed character as WM_CHAR carries it: a single byte, or lead and trail byte of a Big5
// double-byte character in the high and low byte; '?' for a character Big5 lacks, as the
// system's conversion gives.
std::uintptr_t Big5CharCode(char32_t codePoint);

} // namespace platform
