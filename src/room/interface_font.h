// The interface's own face in bold at a chosen size, for the texts that must stand out beside
// pictures whose captions are drawn larger than the default font: a friend window's partner,
// the players' names on the phrase picker's buttons, the claim dialogs' countdown.
#pragma once

#include "platform/gfx/gdi.h"

// `characterHeight` in pixels, without the line spacing.
platform::Font BoldInterfaceFont(int characterHeight);
