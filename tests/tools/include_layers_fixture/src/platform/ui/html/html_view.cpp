// The HTML view stands on the windows that hold it.
#include "platform/ui/html/html_view.h"
#include "platform/core/files.h"
#include "platform/ui/window.h"
