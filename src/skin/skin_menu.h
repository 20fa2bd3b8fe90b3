// The popup menus of the program's windows as the skin dresses them: the flat look, the three
// colours of the skin description's [System] section (selection bar, side bar start and end),
// a side bar 18 pixels wide with its title, and entry pictures cut from the 16x16 icon list
// (System/IconListBmp).
#pragma once

#include "skin/menu_xp.h"

#include <memory>
#include <string>

// A new popup menu with the skin's colours and a side bar titled `title` (Big5).
std::unique_ptr<CMenuXP> MakeSkinMenu(const std::string& title);

// Picture `index` of the icon list; null when the list does not load or has no such cell.
std::shared_ptr<const MenuPicture> IconListPicture(int index);
