// The program stands on the shell, the table and the profile, and through them on the rest.
#include "foundation/ini_file.h"
#include "shell/main_dialog.h"
#include "table/qinvar16_wnd.h"
