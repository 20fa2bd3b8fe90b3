/*
 * Defines the shell's shared values: no splash, an arrow cursor.
 */
#include "shell/app_values.h"

CSplashDlgThread* g_pSplashThread = nullptr;
platform::Cursor g_hHandCursor = platform::Cursor::Arrow;
