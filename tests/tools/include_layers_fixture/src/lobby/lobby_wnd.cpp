// The lobby stands on the room, and through it on everything below.
#include "lobby_wnd.h"
#include "platform/core/loop.h"
#include "room/seat_record.h"
#include "support/temp_dir.h"
