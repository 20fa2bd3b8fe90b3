#include "table/hand_ops.h"

void ResetAllHands(CQinvarUser[4]) {}
void SortHand(CQinvarUser&) {}
void SortTiles(std::uint8_t*, std::uint8_t*) {}
bool HoldsExtraTile(const CQinvarUser&) { return false; }
int ConcealedCount(const CQinvarUser&) { return 0; }
bool InsertHandTile(CQinvarUser&, int, TileCode) { return false; }
bool MoveHandTile(CQinvarUser&, int, int) { return false; }
int RemoveOwnDiscard(CQinvarUser&, TileCode, int) { return 0; }
bool RemoveOtherDiscard(CQinvarUser&) { return false; }
bool AddDrawnTile(CQinvarUser&, TileCode) { return false; }
bool AddFlowerTile(CQinvarUser&, TileCode) { return false; }
int ReplaceOwnFlower(CQinvarUser&, TileCode, TileCode) { return 0; }
int FirstFreeMeld(const CQinvarUser&) { return -1; }
bool ApplyChow(CQinvarUser&, bool, TileCode, TileCode, TileCode) { return false; }
bool ApplyPong(CQinvarUser&, bool, TileCode) { return false; }
bool ApplyKong(CQinvarUser&, bool, TileCode, bool) { return false; }
bool ApplyAddedKong(CQinvarUser&, bool, TileCode) { return false; }
ChowForbidden ChowForbiddenTiles(TileCode, TileCode, TileCode) { return {}; }
bool ForbiddenRuleWaived(const CQinvarUser&) { return false; }
bool IsDiscardForbidden(const CQinvarUser&, int, const ChowForbidden&) { return false; }
