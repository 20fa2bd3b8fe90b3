#include "table/table_sounds.h"

TableSounds TableSounds::Load() { return {}; }
std::string TableSounds::Formatted(const std::string&, int) { return {}; }
