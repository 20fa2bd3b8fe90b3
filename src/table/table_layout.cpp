#include "table/table_layout.h"

namespace table_layout {

CPoint FlowerSlot(int seat, int index) {
    if (index < 0 || index >= kFlowerSlots) return {0, 0};
    switch (seat) {
    case 0: // two rows of four left of the own turn mark, above the bottom wall side
        return {175 + 18 * (index % 4), 266 + 18 * (index / 4)};
    case 1: // a column growing upward between the pool and the right listen mark
        return {430, 245 - 14 * index};
    case 2: // a row growing leftward below the top wall side
        return {446 - 18 * index, 76};
    case 3: // a column growing downward between the left wall side and the pool
        return {186, 100 + 14 * index};
    default:
        return {0, 0};
    }
}

} // namespace table_layout
