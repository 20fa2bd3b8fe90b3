// A folder the layers do not name.
#include "net/packet.h"
