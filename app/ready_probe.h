// The moment the program is ready for the user: the main dialog shown, and painted onto the
// screen, with its welcome screen, and the splash gone. With the environment variable
// QINVAR_READY_PROBE set, the program reports that moment by one line on standard output, "ready
// <peak resident set in kB> <resident set then in kB>", and then ends as if the user had closed it:
// the start-up benchmark and the tests of the executable measure and check the whole start this
// way.
//
// The variable's value is a list of words: with "stay" the program goes on running after the
// line; with "milestones" it also reports, as they happen, the first paint of the splash onto
// the screen ("splash") and of the main dialog ("painted"), each line before "ready".
#pragma once

namespace platform {
class Application;
}

// Starts watching when the environment asks for it; call right after the application object is
// made, before start-up shows any window.
void StartReadyProbe(platform::Application& application);
