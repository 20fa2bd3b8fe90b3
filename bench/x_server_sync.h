// Waits until the X server has carried out every request sent so far (a round trip), so that
// a benchmark's time runs until a flushed window is really on the screen. Nothing on a platform
// other than X.
#pragma once

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>

namespace benchx {

inline void WaitForXServer() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace benchx
