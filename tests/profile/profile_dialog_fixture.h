// The profile dialogs under the default skin: the avatar composer with the skin's part sheet,
// the stock icons counted as the main dialog counts them, and helpers that press a dialog's
// buttons as the user does and read what a dialog shows.
#pragma once

#include "lobby/dialog_driving.h"
#include "media/avatar_composer.h"
#include "media/image_cache.h"
#include "media/picture_loader.h"
#include "skin/child_dialog.h"
#include "skin/default_skin.h"
#include "skin/stock_icons.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace profiletest {

using fixtures::PumpUntil;
using fixtures::Settle;

struct ProfileDialogs : skintest::DefaultSkin {
    int savedIconCount = 0;

    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        ASSERT_TRUE(
            theFaceDIY.LoadSheet(g_Pack.GetFile(g_SkinIni.GetString("System", "FaceDIYBmp", ""))));
        savedIconCount = g_nIconCount;
        // The main dialog's start-up: pictures by name come from the package.
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        const CImage* icons = StockIconStrip();
        ASSERT_NE(icons, nullptr);
        g_nIconCount = icons->GetWidth() / kStockIconSize - 9;
    }
    void TearDown() override {
        g_nIconCount = savedIconCount;
        theImageReader.SetFileResolver([](const std::string& name) { return name; });
        theFaceDIY.SetCode("");
        skintest::DefaultSkin::TearDown();
    }

    // A dialog of the type made over the main dialog with the opener's start, and shown.
    template <typename Dialog>
    std::unique_ptr<Dialog> OpenOverMain(const ChildDialogStart& start) {
        auto dialog = std::make_unique<Dialog>(&main);
        dialog->SetStart(start);
        EXPECT_TRUE(dialog->Create());
        dialog->Show(true);
        Settle();
        return dialog;
    }

    // How often the dialog reported its end with that result.
    int Reports(int templateId, int result) const {
        return main.Count(WM_APP_DIALOG_CLOSED, static_cast<std::uintptr_t>(templateId), result);
    }
};

// A place the skin gives as anchor 1 (from the top-left corner), x, y, width, height.
inline CRect AnchoredPlace(const std::string& section, const std::string& key) {
    std::vector<int> place;
    g_SkinIni.GetIntArray(section, key, place);
    EXPECT_TRUE(place.size() == 5 && place[0] == 1) << section << " " << key;
    if (place.size() != 5) return CRect();
    return CRect(place[1], place[2], place[1] + place[3], place[2] + place[4]);
}

// The pixels of a window's picture in `place` equal the image's from (0, 0); the number that
// differ.
inline int PixelsDiffering(const platform::WindowPicture& picture, const CRect& place,
                           const CDib& image) {
    int wrong = 0;
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x)
            wrong += picture.At(x, y) != image.GetPixel(x - place.left, y - place.top);
    return wrong;
}

inline int PixelsDiffering(const CDib& a, const CDib& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int wrong = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            wrong += a.GetPixel(x, y) != b.GetPixel(x, y);
    return wrong;
}

} // namespace profiletest
