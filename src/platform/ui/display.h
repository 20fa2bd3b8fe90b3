// The display the program's windows live on: the environment Qt and fontconfig must see before
// the application object is made, the application-wide settings made right after, and the
// screen size.
//
// Rules: the X11 platform (XWayland on a Wayland desktop), because the program places, shapes
// and moves its own top-level windows; no scaling of any kind, so one pixel of a composed
// surface is one pixel on the screen and the transparent key survives; the Windows font faces
// the skins name resolve to the Debian fonts through the fontconfig file the program ships.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

namespace platform {

// Sets the environment before the QApplication is made: QT_QPA_PLATFORM=xcb (kept at
// "offscreen" when that is asked for, as tests do), scaling off (QT_ENABLE_HIGHDPI_SCALING=0,
// QT_SCALE_FACTOR=1, QT_FONT_DPI=96, no per-screen factors), window contents sent through the
// X socket rather than shared memory (QT_XCB_NO_MITSHM=1) and FONTCONFIG_FILE naming
// `fontConfigFile` when that file exists (it includes the system configuration).
void PrepareDisplayEnvironment(const std::string& fontConfigFile);

// Application-wide settings, once the QApplication exists: one widget style everywhere, the
// program's default font (新細明體, 12 pixels), no quitting when the last window closes (the
// program ends through its own loop), and the toolkit's own texts and default locale in
// Traditional Chinese, the texts when Qt's translations are installed (toolkit_translations.h).
void ConfigureApplication();

// The size of the primary screen in pixels; (0, 0) without one.
CSize GetScreenSize();
// Makes GetScreenSize report `size` (tests of placement); (0, 0) ends the override.
void OverrideScreenSize(CSize size);

// How far the mouse must move, in x or in y, before a press becomes a drag: the system's drag
// threshold, in pixels.
CSize GetDragThreshold();

} // namespace platform
