/*
 * Fetches the strip by the name the skin gives it; the icon count starts negative, meaning not
 * loaded.
 */
#include "skin/stock_icons.h"

#include "foundation/ini_file.h"
#include "media/image_cache.h"

int g_nIconCount = -1;
int g_nDefaultAnimCount = 0;

CImage* StockIconStrip() {
    const std::string name = g_SkinIni.GetString("System", "IconBmp", "");
    if (name.empty()) return nullptr;
    return theImageReader.GetImage(name);
}
