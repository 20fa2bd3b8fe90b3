// The font of a message body: the interface's face (g_fontDefault, else the platform's default)
// at the skin's message size, or at the interface's own size when that is larger, so a message
// never reads smaller than the labels around it.
#pragma once

#include "platform/gfx/gdi.h"

platform::Font MessageFont(int skinPixels);
