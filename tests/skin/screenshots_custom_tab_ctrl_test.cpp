// The tab strip as the table options dialog shows it, with the default skin's tab colours:
// its three pages, and a strip too narrow for its tabs with the scroll arrows. With
// QINVAR_SCREENSHOT_DIR set the pictures are written there.
#include "skin/custom_tab_ctrl.h"

#include "default_skin.h"
#include "screenshot_layout.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace screenshot;

// Colour of the parent page, also used as the ground against which the scroll arrows must stand
// out.
constexpr COLORREF kPage = RGB(0xF0, 0xF0, 0xF0);

struct TabScreenshot : skintest::DefaultSkin {
    // Red, green and blue fill the low 24 bits, so a value with higher bits set is no plain colour
    // and fails with the key's name. It is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    COLORREF Colour(const char* key) {
        const COLORREF c = g_SkinIni.GetColor("WelcomeScreen", key, CLR_NO_COLOR);
        EXPECT_LT(c, 0x01000000u) << key;
        return c;
    }
    void Fill(CCustomTabCtrl& tabs, const std::vector<std::string>& captions) {
        // Each tab is inserted at the end and gets a bit of its own as third argument: 1, 2, 4 and
        // so on.
        for (std::size_t i = 0; i < captions.size(); ++i)
            tabs.InsertItem(static_cast<int>(i), captions[i], 1 << i, Colour("TabTextNormal"),
                            Colour("TabTextSelect"), Colour("TabBackNormal"),
                            Colour("TabBackSelect"));
    }
    // Paints are finished before the picture is taken, so a selection made just before is already
    // visible in it.
    WindowPicture Shot(CCustomTabCtrl& tabs) {
        tabs.UpdateWindow();
        Settle();
        return tabs.Grab();
    }
    // What every strip shows: the white top row and the black line, open over the selected
    // tab, and each shown tab's caption on its colour.
    Layout StripLayout(const CCustomTabCtrl& tabs, CSize size) {
        // The places come from the control's own tab rectangles, so call this only after the final
        // selection and scrolling.
        Layout layout;
        layout.size = size;
        // The two arrows take one square each of the strip's height: 44 px for a strip 22 px high.
        const int x0 = tabs.GetLeftArrowState() ? 2 * size.cy : 0;
        const CCustomTabCtrlItem* selected = tabs.GetItem(tabs.GetCurSel());
        const int left = selected->rect.left;
        // One more than the rectangle's right edge, because the tab's outline also covers that
        // column.
        const int right = selected->rect.right + 1;
        // Without this test a tab at the very left would give an empty place, which ExpectLayout
        // reports as off the window. The right side is guarded in the same way.
        if (left > x0 + 1) {
            layout.parts.push_back(
                ColourPart("top row left", CRect(x0 + 1, 0, left, 1), RGB(0xFF, 0xFF, 0xFF)));
            layout.parts.push_back(
                ColourPart("line left", CRect(x0 + 1, 1, left, 2), RGB(0, 0, 0)));
        }
        if (right < size.cx) {
            layout.parts.push_back(
                ColourPart("top row right", CRect(right, 0, size.cx, 1), RGB(0xFF, 0xFF, 0xFF)));
            layout.parts.push_back(
                ColourPart("line right", CRect(right, 1, size.cx, 2), RGB(0, 0, 0)));
        }
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            const CCustomTabCtrlItem& tab = *tabs.GetItem(i);
            // Tabs in other shapes are skipped, as their captions may not be fully in view.
            if (tab.shape != kTabFull && tab.shape != kTabUnderNext) continue;
            const int t = tab.rect.Height();
            // Half the tab's height is left out at both ends, which keeps the tab's side edges out
            // of the caption check.
            const CRect caption(tab.rect.left + t / 2 + 1, tab.rect.top + 2,
                                tab.rect.right - t / 2 - 1, tab.rect.bottom - 1);
            // The selected caption is bold and fills its narrow field: only its ink is checked.
            if (tab.selected)
                layout.parts.push_back(
                    DrawnPart("selected tab " + std::to_string(i), caption, tab.selectedBack));
            else
                layout.parts.push_back(
                    LabelPart("tab " + std::to_string(i), caption, tab.normalBack, tab.normalText));
        }
        return layout;
    }
};

TEST_F(TabScreenshot, OptionPages) {
    fixtures::Recorder page(kPage);
    ASSERT_TRUE(page.CreateTopLevel(CRect(0, 0, 320, 30)));
    CCustomTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(0, CRect(0, 4, 320, 26), page, 1030));
    Fill(tabs, {"\xA5\x5C\xAF\xE0\xB3\x5D\xA9\x77", "\xBD\xF0\xA4\x48", "\xAD\xB5\xAE\xC4"});
    page.Show(true);
    tabs.Show(true);
    // The middle tab is selected so that the line is checked on both sides of the opening.
    ASSERT_TRUE(tabs.SetCurSel(1));
    const WindowPicture picture = Shot(tabs);
    Shoot("tabs_options", picture, Region());
    ExpectLayout("tabs_options", picture, StripLayout(tabs, CSize(320, 22)));
}

TEST_F(TabScreenshot, ScrollingStrip) {
    fixtures::Recorder page(kPage);
    ASSERT_TRUE(page.CreateTopLevel(CRect(0, 0, 220, 30)));
    CCustomTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(0, CRect(0, 4, 220, 26), page, 1030));
    Fill(tabs, {"\xA5\x5C\xAF\xE0\xB3\x5D\xA9\x77", "\xBD\xF0\xA4\x48", "\xAD\xB5\xAE\xC4",
                "\xC6\x5B\xBE\xD4", "\xB1\x4B\xBB\x79"});
    page.Show(true);
    tabs.Show(true);
    ASSERT_TRUE(tabs.SetCurSel(3));
    // Without the arrows the parts added below would cover tabs instead, so the test stops here if
    // they are hidden.
    ASSERT_NE(tabs.GetLeftArrowState(), CCustomTabCtrl::kArrowHidden);
    const WindowPicture picture = Shot(tabs);
    Shoot("tabs_scrolling", picture, Region());
    Layout layout = StripLayout(tabs, CSize(220, 22));
    // The arrows fill columns 1 to 42 and start at row 2, below the white row and the black line.
    // StripLayout begins its own parts at column 45, so no places overlap.
    layout.parts.push_back(DrawnPart("left arrow", CRect(1, 2, 22, 21), kPage));
    layout.parts.push_back(DrawnPart("right arrow", CRect(22, 2, 43, 21), kPage));
    ExpectLayout("tabs_scrolling", picture, layout);
}

} // namespace
