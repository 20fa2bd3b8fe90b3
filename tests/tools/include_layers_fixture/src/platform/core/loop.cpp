// The core reaching into the windows above it.
#include "platform/core/files.h"
#include "platform/ui/window.h"
