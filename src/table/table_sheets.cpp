/*
 * Turns skin settings into picture pointers: Load looks up one section and key pair per sheet and
 * asks the image cache for the picture named there. Each lookup stands alone, so one absent sheet
 * does not stop the others from loading.
 */
#include "table/table_sheets.h"

#include "foundation/ini_file.h"
#include "media/image_cache.h"

#include <string>

namespace {

// The cached picture the skin names under the key; null when it names none or it fails.
CImage* SkinPicture(const char* section, const char* key) {
    const std::string name = g_SkinIni.GetString(section, key, "");
    // An empty name returns before the cache is asked.
    return name.empty() ? nullptr : theImageReader.GetImage(name);
}

} // namespace

TableSheets TableSheets::Load() {
    TableSheets sheets;
    sheets.stuff = SkinPicture("GamesScreen", "ImageStuff");
    sheets.text = SkinPicture("GamesScreen", "ImageText");
    sheets.iconList = SkinPicture("System", "IconListBmp");
    sheets.cardUp = SkinPicture("Image", "CardUp");
    sheets.cardDown = SkinPicture("Image", "CardDown");
    sheets.smallUp = SkinPicture("Image", "SmallCardUp");
    sheets.smallBottom = SkinPicture("Image", "SmallCardBottom");
    sheets.smallLeft = SkinPicture("Image", "SmallCardLeft");
    sheets.smallRight = SkinPicture("Image", "SmallCardRight");
    return sheets;
}
