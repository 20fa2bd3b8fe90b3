// The platform: the operating-system services the program was written for, over Qt and the
// system libraries, one library per concern. Only this layer includes Qt and those libraries;
// what it offers above is its own types.
//
//   core/   platform_core: the message loop (loop.h), timers, sockets (socket.h), files
//           (files.h), the registry (registry.h), .ini profiles (profile.h), the system
//           (system.h), Big5 text (text.h) and the shared value types (wintypes.h)
//   gfx/    platform_gfx: pixel blocks (pixels.h), text and shapes (gdi.h), regions
//           (region.h) and picture decoding (picture.h)
//   ui/     platform_ui: windows (window.h), the application (application.h), the display
//           (display.h) and the controls (edit_control.h, list_control.h, tree_control.h,
//           rich_log.h, popup_window.h)
//   ui/html/  platform_html: the HTML view (html_view.h), the browser engine loaded on first use
//   audio/  platform_audio: the audio output and mixer (audio.h), MIDI and sound playing
//   http/   platform_http: a blocking HTTP GET for worker threads (http_get.h), libcurl loaded
//           on first use
#pragma once
