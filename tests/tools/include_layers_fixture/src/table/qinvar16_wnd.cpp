// The table reaching across into the lobby beside it.
#include "lobby/lobby_state.h"
#include "room/player_menu.h"
