// The browsers the launcher can be asked for by number, and where each one's program is found
// on this desktop: its program names, in order, in the folders of a search path, then, when
// none is there, the folder a common package installs it to (returned as it is, whether or not
// it exists, so a start from it may fail).
//
//   0  the system's default: the desktop's opener (xdg-open)
//   1  the desktop's own web browser: the program of $BROWSER, then x-www-browser
//   2  Chrome (google-chrome, google-chrome-stable, chromium, chromium-browser)
//   3  Firefox (firefox, firefox-esr)
//   4  Opera (opera)
//   5  Safari, which this desktop has not: the WebKit browser in its place (epiphany)
//   any other: none
#pragma once

#include <cstdint>
#include <string>

// The program of the choice, or "" when the choice has none here. searchPath: the folders to
// look in, as $PATH lists them.
std::string FindBrowser(std::uint8_t choice, const std::string& searchPath);

// The argument that opens the choice's browser maximised, or "" for one that has none.
std::string BrowserMaximiseSwitch(std::uint8_t choice);

// The program of a command line such as $BROWSER may hold ("firefox %s", "\"/opt/My Web/web\"
// --new-window"): the double quotes removed, the text up to the first blank outside them.
std::string ProgramOfCommandLine(const std::string& commandLine);
