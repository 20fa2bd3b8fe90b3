// The Qt side of fonts, for the platform's own controls: the QFont a Font resolved to, so a
// control draws with exactly the font the drawing code measures with.
// Only src/platform/ includes this header.
#pragma once

#include "platform/gfx/gdi.h"

#include <QFont>

namespace platform {

const QFont& QtFontOf(const Font& font);

} // namespace platform
