// The test server speaks the network framing.
#include "testserver/server.h"
#include "net/packet.h"
