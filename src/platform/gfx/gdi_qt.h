// The Qt side of fonts and colours, for the platform's own controls: the QFont a Font resolved
// to, so a control draws with exactly the font the drawing code measures with, and the QColor
// of a COLORREF.
// Only src/platform/ includes this header.
#pragma once

#include "platform/gfx/gdi.h"

#include <QColor>
#include <QFont>

namespace platform {

const QFont& QtFontOf(const Font& font);
QColor ToQColor(COLORREF colour);

} // namespace platform
