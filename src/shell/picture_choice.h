// The player's picture choice as start-up finds it in the registry: the icon type is made one
// the program can show. Icon types: 0 to N-1 stock icons (N = g_nIconCount), 100 to 100+D-1
// the default animations (D = g_nDefaultAnimCount), 252 an avatar code, 253 and 254 a personal
// picture; the type 250 marks a first run.
#pragma once

#include "skin/stock_icons.h"

#include <functional>
#include <string>

constexpr int kIconTypeFirstRun = 250;

// A random stock icon, `random` % count; 0 when there are no stock icons (the strip did not
// load or holds none), so that no remainder by zero or a negative count is ever taken.
int RandomStockIcon(int random, int iconCount);

struct PictureChoice {
    int iconType = kIconTypeFirstRun;
    bool storeAtOnce = false; // a first run: the chosen icon is stored before anything else
};

// The icon type to use for a stored type: a type that names nothing that can be shown (above
// the stock icons and below 100, a default animation past the last one, a picture without a
// file, an avatar without a code, the first-run mark) becomes a random stock icon.
PictureChoice NormalisePictureChoice(int storedType, int iconCount, int defaultAnimCount,
                                     const std::string& picturePath, const std::string& avatarCode,
                                     const std::function<int()>& random);
