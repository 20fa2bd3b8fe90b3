// The network code reaching up into the skinned windows.
#include "foundation/ini_file.h"
#include "net/packet.h"
#include "skin/screen_wnd.h"
