// The owner-drawn menu as the program's windows show it, with the default skin's colours and
// icon list: the emoticon menu (buttons in columns of six) and a player menu with icons, a
// check mark, a disabled entry and the entry under the mouse. With QINVAR_SCREENSHOT_DIR set
// the pictures are written there.
#include "skin/menu_xp.h"
#include "skin/menu_xp_popup.h"

#include "default_skin.h"
#include "screenshot_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace screenshot;

struct MenuScreenshot : skintest::DefaultSkin {
    void SetUp() override {
        // The base runs first, since SkinPicture looks up its entry in the skin settings.
        skintest::DefaultSkin::SetUp();
        strip = SkinPicture("System", "IconListBmp");
        ASSERT_TRUE(strip);
    }
    // Cell `index` of the icon list.
    std::shared_ptr<const MenuPicture> Icon(int index) const {
        // Cells are 16 px square and stand side by side, so cell 3 starts at x = 48. Pixels are
        // copied row by row, and the result no longer depends on the strip.
        auto icon = std::make_shared<MenuPicture>();
        icon->width = icon->height = 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                icon->pixels.push_back(strip->GetPixel(index * 16 + x, y));
        return icon;
    }
    // The menu as the windows set it up from the skin.
    std::unique_ptr<CMenuXP> Menu(const std::string& title) const {
        // The side bar takes entry 0 of the popup's rectangles, so the entries that the tests
        // append count from 1.
        auto menu = std::make_unique<CMenuXP>();
        menu->CreatePopupMenu();
        menu->SetSelectedBarColor(g_SkinIni.GetColor("System", "MenuSelectBarColor", CLR_NO_COLOR));
        menu->SetMenuStyle(CMenuXP::kStyleFlat);
        menu->SetTextColor(0);
        menu->AppendSideBar(std::make_unique<CMenuXPSideBar>(18, title));
        menu->SetSideBarStartColor(
            g_SkinIni.GetColor("System", "MenuSideBarStartColor", CLR_NO_COLOR));
        menu->SetSideBarEndColor(g_SkinIni.GetColor("System", "MenuSideBarEndColor", CLR_NO_COLOR));
        return menu;
    }
    // Call it after the keys or mouse moves have been sent: it shows the popup, lets it paint and
    // takes the picture in the state they left.
    WindowPicture Picture(CMenuXPPopup& popup) {
        popup.Show(true);
        popup.UpdateWindow();
        Settle();
        return popup.Grab();
    }
    std::unique_ptr<CImage> strip;
};

TEST_F(MenuScreenshot, EmoticonMenu) {
    auto menu = Menu("\xBF\xEF\xBE\xDC\xA4\x70\xB9\xCF\xA5\xDC"); // 選擇小圖示
    // Buttons 1 to 30 use cells 36 to 65. A break follows each sixth button, which makes five
    // columns. Breaks take no place in EntryRects, so button i stays at index i.
    for (int i = 0; i < 30; ++i) {
        menu->AppendODMenu(0, std::make_unique<CMenuXPButton>(1 + i, Icon(36 + i)));
        if (i % 6 == 5) menu->Break();
    }
    CMenuXPPopup popup(*menu);
    // With TPM_BOTTOMALIGN the y of 500 is the popup's lower edge, so the menu opens upwards.
    ASSERT_TRUE(popup.Open(TPM_BOTTOMALIGN, CPoint(300, 500), &main));
    // The keys go straight to the popup's window, so the highlight moves without real keyboard
    // focus. The 1 is the repeat count.
    SendMessage(popup.Handle(), Message{WM_KEYDOWN, VK_DOWN, 1});
    SendMessage(popup.Handle(), Message{WM_KEYDOWN, VK_RIGHT, 1});
    const WindowPicture picture = Picture(popup);
    Shoot("menu_emoticons", picture, Region());

    Layout layout;
    // The size comes from the popup itself, so the test checks the contents of the menu and not
    // its outer measurements.
    layout.size = popup.Size();
    const CRect content = popup.Content();
    layout.parts.push_back(
        DrawnPart("side bar", CRect(content.left, content.top, content.left + 21, content.bottom)));
    // Two pixels are left out on each side, so that the button's edge alone cannot pass for a
    // picture.
    for (int i = 1; i <= 30; ++i) {
        const CRect r = popup.EntryRects()[static_cast<std::size_t>(i)];
        layout.parts.push_back(DrawnPart("emoticon " + std::to_string(i),
                                         CRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2),
                                         menu->BackgroundColor()));
    }
    ExpectLayout("menu_emoticons", picture, layout);
}

TEST_F(MenuScreenshot, PlayerMenu) {
    auto menu = Menu("\xAA\xB1\xAE\x61\xB8\xEA\xB0\x54"); // 玩家資訊
    ACCEL info{FVIRTKEY | FCONTROL, 'I', 0};
    menu->AppendODMenu(
        MF_DEFAULT,
        std::make_unique<CMenuXPText>(10, "\xAC\x64\xAC\xDD\xB8\xEA\xAE\xC6", Icon(3)), // 查看資料
        &info);
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(11, "\xB1\x4B\xBB\x79", Icon(19))); // 密語
    // Separators do count as entries: they are numbers 3 and 6, which is why the checks below use
    // 4, 5, 7 and 8 for what follows them.
    menu->AppendSeparator();
    // This entry has a check mark and no icon, so it is missing from the icon checks at the end.
    menu->AppendODMenu(MF_CHECKED, std::make_unique<CMenuXPText>(
                                       12, "\xA5\x5B\xA4\x4A\xA6\x6E\xA4\xCD")); // 加入好友
    menu->AppendODMenu(MF_GRAYED,
                       std::make_unique<CMenuXPText>(13, "\xA5\x5B\xA4\x4A\xB6\xC2\xA6\x57\xB3\xE6",
                                                     Icon(7))); // 加入黑名單
    menu->AppendSeparator();
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(20, "\xA7\xF3\xB4\xAB\xC0\x59\xB9\xB3",
                                                        Icon(12))); // 更換頭像
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(21, "\xA4\x57\xB6\xC7\xB7\xD3\xA4\xF9",
                                                        Icon(13))); // 上傳照片
    CMenuXPPopup popup(*menu);
    ASSERT_TRUE(popup.Open(0, CPoint(300, 200), &main));
    const CRect hover = popup.EntryRects()[2];
    // The mouse position is given in the popup's own coordinates, 40 px right and 5 px down inside
    // entry 2. It is sent before the picture is taken, so that the entry appears selected.
    SendMessage(popup.Handle(),
                Message{WM_MOUSEMOVE, 0, MakeLParam(hover.left + 40, hover.top + 5)});
    const WindowPicture picture = Picture(popup);
    Shoot("menu_player", picture, Region());

    const COLORREF back = menu->BackgroundColor();
    const COLORREF bar = g_SkinIni.GetColor("System", "MenuSelectBarColor", 0);
    // The text field of an entry: a square of the row's height is left out on the left for the
    // icon or check mark, and 16 px on the right. ExpectLayout wants at least half of the field in
    // the background colour, so an icon inside it would disturb the count.
    const auto text = [&](int i) {
        const CRect r = popup.EntryRects()[static_cast<std::size_t>(i)];
        return CRect(r.left + r.Height() + 2, r.top + 1, r.right - 16, r.bottom - 1);
    };
    Layout layout;
    layout.size = popup.Size();
    const CRect content = popup.Content();
    // The same check with different colours tells the states apart: white on the bar colour for
    // the selected entry, grey for the disabled one, black for the rest.
    layout.parts = {
        DrawnPart("side bar", CRect(content.left, content.top, content.left + 21, content.bottom)),
        LabelPart("view", text(1), back, RGB(0, 0, 0)),
        LabelPart("whisper (selected)", text(2), bar, RGB(0xFF, 0xFF, 0xFF)),
        LabelPart("friend", text(4), back, RGB(0, 0, 0)),
        LabelPart("black list (disabled)", text(5), back, menucolors::kGrayText),
        LabelPart("avatar", text(7), back, RGB(0, 0, 0)),
    };
    // Only normal entries are checked. Entry 2 lies on the selection bar, so the menu background
    // is not what is under its icon. The 16 px icon starts 2 px inside the row.
    for (int i : {1, 7, 8}) {
        const CRect r = popup.EntryRects()[static_cast<std::size_t>(i)];
        layout.parts.push_back(DrawnPart("icon " + std::to_string(i),
                                         CRect(r.left + 2, r.top + 2, r.left + 18, r.top + 18),
                                         back));
    }
    ExpectLayout("menu_player", picture, layout);
}

} // namespace
