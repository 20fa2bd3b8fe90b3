// The process-wide values only the application shell holds: the splash window of start-up and
// the hand cursor of links and buttons.
#pragma once

#include "platform/ui/window.h"

class CSplashDlgThread;

// The splash of start-up, from its start until the program ends; null before. Start-up ends it
// on a failure, the main dialog's initialisation when it is done.
extern CSplashDlgThread* g_pSplashThread;
// The cursor of skinned links and buttons.
extern platform::Cursor g_hHandCursor;
