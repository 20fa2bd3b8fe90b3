#include "table/table_sheets.h"

TableSheets TableSheets::Load() { return {}; }
