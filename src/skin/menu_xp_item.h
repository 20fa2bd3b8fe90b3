// The entries of the owner-drawn menu (skin/menu_xp.h): a side bar with a title down the left,
// text entries with an icon cell, square icon buttons, separators. The menu owns them.
#pragma once

#include "platform/core/wintypes.h"

#include <memory>
#include <string>
#include <vector>

// A small picture for a menu entry (or the menu's background picture): rows from the top,
// CLR_SKIN_KEY pixels transparent.
struct MenuPicture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

class CMenuXPItem {
public:
    virtual ~CMenuXPItem() = default;

    unsigned id = 0;
    bool separator = false;
    bool sideBar = false;
    bool button = false;
    std::string text; // Big5; for a text entry, a tab and the accelerator text may follow
    std::shared_ptr<const MenuPicture> icon;
    int size = 16; // icon size; for a side bar, its width
};

class CMenuXPSideBar : public CMenuXPItem {
public:
    CMenuXPSideBar(int width, std::string title, std::shared_ptr<const MenuPicture> picture = {},
                   unsigned command = 0) {
        sideBar = true;
        size = width;
        text = std::move(title);
        icon = std::move(picture);
        id = command;
    }
};

class CMenuXPText : public CMenuXPItem {
public:
    CMenuXPText(unsigned command, std::string caption,
                std::shared_ptr<const MenuPicture> picture = {}) {
        id = command;
        text = std::move(caption);
        icon = std::move(picture);
    }
};

class CMenuXPButton : public CMenuXPItem {
public:
    CMenuXPButton(unsigned command, std::shared_ptr<const MenuPicture> picture) {
        button = true;
        id = command;
        icon = std::move(picture);
    }
};

class CMenuXPSeparator : public CMenuXPItem {
public:
    CMenuXPSeparator() { separator = true; }
};
