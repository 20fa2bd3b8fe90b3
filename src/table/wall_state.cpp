#include "table/wall_state.h"

bool WallState::Break(int, int, int, int) { return false; }
void WallState::Reset() {}
bool WallState::TakeFront(WallTake*) { return false; }
bool WallState::TakeBack(WallTake*) { return false; }
bool WallState::TakeToCounters(int, int) { return false; }
int WallState::TilesInStack(int, int) const { return 2; }
WallPointer NextFrontStack(WallPointer p) { return p; }
WallPointer NextBackStack(WallPointer p) { return p; }
