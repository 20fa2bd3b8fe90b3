/*
 * Builds popup menus dressed in the skin's colours and cuts single entry pictures out of a shared
 * icon strip. The strip is held in a function-local cache, while each picture handed out is a copy
 * of its pixels, so it stays valid when the strip is loaded anew.
 */
#include "skin/skin_menu.h"

#include "foundation/ini_file.h"
#include "media/picture_loader.h"
#include "skin/shell_services.h"

namespace {

constexpr int kSideBarWidth = 18;
constexpr int kIconSize = 16;

// The icon list as last loaded, kept while the package gives the same file.
struct IconStrip {
    std::string path;
    CDib picture;
    bool loaded = false;
};

const CDib* LoadIconStrip() {
    static IconStrip strip;
    const std::string name = g_SkinIni.GetString("System", "IconListBmp", "");
    const std::string path = name.empty() ? std::string() : g_Pack.GetFile(name);
    if (path.empty()) return nullptr;
    // The path is stored before the load, so a file that fails to load is not tried again on every
    // call, only once the path changes.
    if (path != strip.path) {
        strip.path = path;
        strip.loaded = LoadPictureFile(path, strip.picture) != 0;
    }
    return strip.loaded ? &strip.picture : nullptr;
}

} // namespace

std::unique_ptr<CMenuXP> MakeSkinMenu(const std::string& title) {
    auto menu = std::make_unique<CMenuXP>();
    menu->CreatePopupMenu();
    menu->SetMenuStyle(CMenuXP::kStyleFlat);
    menu->SetSelectedBarColor(g_SkinIni.GetColor("System", "MenuSelectBarColor", CLR_NO_COLOR));
    menu->SetSideBarStartColor(g_SkinIni.GetColor("System", "MenuSideBarStartColor", CLR_NO_COLOR));
    menu->SetSideBarEndColor(g_SkinIni.GetColor("System", "MenuSideBarEndColor", CLR_NO_COLOR));
    menu->SetTextColor(0);
    menu->AppendSideBar(std::make_unique<CMenuXPSideBar>(kSideBarWidth, title));
    return menu;
}

std::shared_ptr<const MenuPicture> IconListPicture(int index) {
    const CDib* strip = LoadIconStrip();
    // A strip 64 pixels wide holds indexes 0 to 3: index 3 needs (3 + 1) * 16 = 64 pixels, index 4
    // would need 80.
    if (!strip || index < 0 || (index + 1) * kIconSize > strip->GetWidth() ||
        strip->GetHeight() < kIconSize)
        return nullptr;
    auto icon = std::make_shared<MenuPicture>();
    icon->width = icon->height = kIconSize;
    icon->pixels.reserve(kIconSize * kIconSize);
    // Pixels are stored row by row from the top, so (x, y) of the icon lands at y * 16 + x.
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            icon->pixels.push_back(strip->GetPixel(index * kIconSize + x, y));
    return icon;
}
