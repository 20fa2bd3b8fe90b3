// The drawing context the browser engine shares with the toolkit's own, made with the first web
// page rather than with the application: making it loads the system's GL driver (on a machine
// without a graphics card the software rasteriser and its compiler, tens of megabytes and a
// dozen threads), which a session that never shows a web page has no use for.
#pragma once

namespace platform {

// Makes the application-wide shared GL context, once, unless one exists. Must run before the
// browser engine's libraries are loaded: they look for the context as they load, and without
// it the engine crashes on its first page. Main thread only, with the application made.
void ShareGlContextsFromNowOn();

} // namespace platform
