// Members of the main dialog whose owners have not landed yet: each does nothing until its
// own file defines it, and its owner then deletes its line here.
#include "shell/main_dialog.h"

#include "platform/ui/window_messages.h"

// clang-format off

