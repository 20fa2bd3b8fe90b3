// The moment the program is ready for the user: the main dialog shown with its welcome screen
// and the splash gone. With the environment variable QINVAR_READY_PROBE set, the program
// reports that moment by one line on standard output, "ready <peak resident set in kB>", and
// then ends as if the user had closed it (with the value "stay" it goes on running): the
// start-up benchmark and the tests of the executable measure and check the whole start this way.
#pragma once

// Starts watching when the environment asks for it; call before the main dialog runs.
void StartReadyProbe();
