#include "table/discard_pool.h"

int DiscardPool::Add(TileCode) { return -1; }
int DiscardPool::RemoveLast() { return -1; }
void DiscardPool::Clear() { count_ = 0; }
