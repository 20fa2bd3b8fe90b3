// The stock icons: the strip of 100 x 100 pictures side by side that the skin names in
// [System] IconBmp. Cells 0 to N-1 are the stock icons a player may choose (N =
// g_nIconCount); the cells after them are the placeholders: N+1 an avatar that cannot be
// drawn, N+2 a personal picture that cannot be drawn, N+4 any other picture that cannot be
// drawn, N+5 to N+8 the computer players. The main dialog counts the icons at start-up and
// reads the number of default animations (program data [DefaultAnim] Count).
#pragma once

class CImage;

// The number of stock icons; negative when the strip did not load.
extern int g_nIconCount;
// The number of default animations (icon types 101 to 100 + this count).
extern int g_nDefaultAnimCount;

constexpr int kStockIconSize = 100;
// Placeholder cells, counted from N.
constexpr int kPlaceholderAvatar = 1;
constexpr int kPlaceholderPicture = 2;
constexpr int kPlaceholderOther = 4;

// The strip from the program's picture cache; null when the skin names none or it does not
// load.
CImage* StockIconStrip();
