// The table's small windows under the default skin as a player sees them, each checked where
// its parts must be: the action bar with every action offered, the chow and kong choosers with
// their tile buttons and countdowns, the dice picture and the escape question. With
// QINVAR_SCREENSHOT_DIR set the kong chooser, the dice picture and the escape question are
// written there as NAME.png (the action bar and the chow chooser are taken over the table on a
// display).
#include "table/eat_select_dlg.h"
#include "table/escape_dlg.h"
#include "table/gang_select_dlg.h"
#include "table/please_dice_dlg.h"
#include "table/wait_action_dlg.h"

#include "foundation/ini_file.h"
#include "lobby/skin_default_font.h"
#include "media/image_cache.h"
#include "skin/screenshot_layout.h"
#include "skin/skin_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace screenshot;

constexpr COLORREF kClient = RGB(0xF4, 0xE9, 0xCC);
constexpr COLORREF kTimerField = RGB(0x4A, 0x2A, 0x12);
constexpr COLORREF kTimerInk = RGB(0xFF, 0xE7, 0xA3);

struct TableDialogs : fixtures::DefaultSkinWithFont {
    CIniFile dialogIni;

    void SetUp() override {
        DefaultSkinWithFont::SetUp();
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
    }
    void TearDown() override {
        theImageReader.SetFileResolver(nullptr);
        DefaultSkinWithFont::TearDown();
    }

    // The dialog's own description named by the main skin.
    void ReadDialogIni(const char* section, const char* key) {
        dialogIni.SetFileName(g_Pack.GetFile(g_SkinIni.GetString(section, key, "")));
    }
    std::unique_ptr<CImage> Button(const char* name) {
        return skintest::DefaultSkin::Picture(
            dialogIni.GetString("Control", std::string(name) + "Bmp", ""));
    }
    // An anchored place of the dialog's description in a window of `size`.
    CRect Anchored(const char* key, CSize size) {
        std::vector<int> v;
        dialogIni.GetIntArray("Control", key, v);
        CRect rect;
        EXPECT_EQ(v.size(), 5u) << key;
        if (v.size() == 5) ComputeAnchorRect(v[0], v[1], v[2], v[3], v[4], size.cx, size.cy, rect);
        return rect;
    }
};

// A control's place in its dialog's picture.
CRect PlaceIn(const platform::Window& dialog, const platform::Window& control) {
    const CRect r = control.GetWindowRect();
    const CRect outer = dialog.GetWindowRect();
    return {r.left - outer.left, r.top - outer.top, r.right - outer.left, r.bottom - outer.top};
}

CSize SizeOf(const platform::WindowPicture& picture) {
    return CSize(picture.width, picture.height);
}

// Shows the dialog its test made and takes its picture, written as NAME.png when `name` is
// given and pictures are asked for.
template <class Dialog>
platform::WindowPicture ShowAndGrab(Dialog& dialog, const char* name = nullptr) {
    EXPECT_TRUE(dialog.Create());
    dialog.Show(true);
    Settle();
    EXPECT_EQ(dialog.GetFailureMask(), 0u);
    platform::WindowPicture picture = dialog.Grab();
    if (name) Shoot(name, picture, dialog.GetWindowRegion());
    return picture;
}

// The countdown: digits in its colour on its dark field, large enough to read at a glance (a
// good part of the field's height).
void ExpectCountdown(const platform::WindowPicture& picture, const CRect& field,
                     const std::string& name) {
    int top = field.bottom, bottom = field.top;
    for (int y = field.top; y < field.bottom; ++y)
        for (int x = field.left; x < field.right; ++x)
            if (Distance(picture.At(x, y), kTimerInk) < 120) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_GE(bottom - top, field.Height() * 3 / 5) << name << ": the countdown digits are small";
}

TEST_F(TableDialogs, TheActionBarWithEveryActionOffered) {
    ReadDialogIni("WaitAction", "WaitActionIni");
    CWaitActionDlg bar(&main);
    bar.m_dwActionMask = 0x3F;
    bar.m_nSeconds = 8;
    const platform::WindowPicture picture = ShowAndGrab(bar);

    // Zhimo, Hu, Listen, Gang, Pon, Eat and Cancel in a row from the start, Interval apart.
    const CPoint start = dialogIni.GetPoint("Control", "ButtonStartPos", CPoint());
    const int interval = dialogIni.GetInt("Control", "Interval", 0);
    Layout layout{SizeOf(picture), nullptr, {}};
    std::vector<std::unique_ptr<CImage>> faces;
    int x = start.x, bottom = start.y;
    const auto expectButton = [&](const char* name, CSkinButton& button) {
        faces.push_back(Button(name));
        ASSERT_NE(faces.back(), nullptr) << name;
        const CRect place = PlaceIn(bar, button);
        EXPECT_EQ(place.TopLeft(), CPoint(x, start.y)) << name;
        layout.parts.push_back(BitmapPart(name, place, *faces.back()));
        x = place.right + interval;
        bottom = place.bottom;
    };
    for (const CWaitActionDlg::Action& action : CWaitActionDlg::kActions)
        expectButton(action.name, *bar.GetActionButton(action.bit));
    expectButton("Cancel", bar.GetCancelButton());
    EXPECT_LE(x - interval, picture.width - 6) << "Cancel runs into the frame";

    const CRect timer = Anchored("TimerPosition", SizeOf(picture));
    EXPECT_EQ(PlaceIn(bar, bar.GetTimerLabel()), timer);
    layout.parts.push_back(LabelPart("countdown", timer, kTimerField, kTimerInk));
    // The cream client between the buttons and below them.
    EXPECT_LT(bottom, picture.height - 8) << "the buttons run into the frame";
    layout.parts.push_back(ColourPart("client below the buttons",
                                      CRect(start.x, bottom, x - interval, picture.height - 8),
                                      kClient));
    ExpectLayout("action_bar", picture, layout);
    ExpectCountdown(picture, timer, "action_bar");
    EXPECT_EQ(bar.GetTimerLabel().GetText(), "8");
    EXPECT_TRUE(warnings.empty());
}

// A chooser's picture: its tile buttons in a row from the start of its set, Cancel and the
// countdown in the title band, the cream client under the buttons.
struct ChooserCase {
    const char* name;
    const char* section;
    const char* key;
    int choices;
    bool shoot; // the chow chooser's picture is taken over the table on a display
};

void ExpectChooser(TableDialogs& fixture, CTileChoiceDlg& dialog, const ChooserCase& c) {
    fixture.ReadDialogIni(c.section, c.key);
    dialog.m_nSeconds = 7;
    const platform::WindowPicture picture = ShowAndGrab(dialog, c.shoot ? c.name : nullptr);

    const std::string set = "Button" + std::to_string(c.choices);
    EXPECT_EQ(picture.width, fixture.dialogIni.GetInt("Control", (set + "Width").c_str(), 0));
    const int startX = fixture.dialogIni.GetInt("Control", (set + "StartX").c_str(), 0);
    const int startY = fixture.dialogIni.GetInt("Control", (set + "StartY").c_str(), 0);
    Layout layout{SizeOf(picture), nullptr, {}};
    int bottom = startY;
    for (int k = 0; k < c.choices; ++k) {
        const CRect place = PlaceIn(dialog, *dialog.GetChoiceButton(k));
        EXPECT_EQ(place.TopLeft(), CPoint(startX + 100 * k, startY)) << k;
        layout.parts.push_back(DrawnPart("choice " + std::to_string(k), place, kClient));
        bottom = place.bottom;
    }
    EXPECT_FALSE(dialog.GetChoiceButton(c.choices) &&
                 dialog.GetChoiceButton(c.choices)->IsVisible());
    const auto cancel = fixture.Button("Cancel");
    ASSERT_NE(cancel, nullptr);
    const CRect cancelPlace = fixture.Anchored("CancelPosition", SizeOf(picture));
    EXPECT_EQ(PlaceIn(dialog, dialog.GetCancelButton()), cancelPlace);
    layout.parts.push_back(BitmapPart("Cancel", cancelPlace, *cancel));
    const CRect timer = fixture.Anchored("TimerPosition", SizeOf(picture));
    layout.parts.push_back(LabelPart("countdown", timer, kTimerField, kTimerInk));
    EXPECT_LT(bottom, picture.height - 8) << "the tile buttons run into the frame";
    layout.parts.push_back(
        ColourPart("client below the buttons",
                   CRect(startX, bottom, startX + 100 * c.choices, picture.height - 8), kClient));
    ExpectLayout(c.name, picture, layout);
    ExpectCountdown(picture, timer, c.name);
}

TEST_F(TableDialogs, TheChowChooserWithThreeRuns) {
    CEatSelectDlg dialog;
    const TileCode runs[] = {23, 24, 25, 24, 25, 26, 25, 26, 27};
    std::copy(std::begin(runs), std::end(runs), dialog.m_byTiles);
    ExpectChooser(*this, dialog, {"chow_choice", "EatSelect", "EatSelectIni", 3, false});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableDialogs, TheKongChooserWithThreeTiles) {
    CGangSelectDlg dialog;
    const TileCode tiles[] = {17, 33, 52};
    std::copy(std::begin(tiles), std::end(tiles), dialog.m_byTiles);
    ExpectChooser(*this, dialog, {"kong_choice", "GangSelect", "GangSelectIni", 3, true});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableDialogs, TheDicePicture) {
    CPleaseDiceDlg dialog(&main);
    const platform::WindowPicture picture = ShowAndGrab(dialog, "dice");
    const auto skin = SkinPicture("PleaseDice", "PleaseDiceBmp");
    ASSERT_NE(skin, nullptr);
    ExpectLayout("dice", picture, Layout{screenshot::SizeOf(*skin), skin.get(), {}});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableDialogs, TheEscapeQuestion) {
    CEscapeDlg dialog;
    dialog.m_nSeconds = 0;
    const platform::WindowPicture picture = ShowAndGrab(dialog, "escape");
    const auto skin = SkinPicture("Escape", "EscapeBmp");
    const auto wait = SkinPicture("Escape", "WaitExitBmp");
    const auto cancel = SkinPicture("Escape", "CancelBmp");
    ASSERT_TRUE(skin && wait && cancel);
    Layout layout{screenshot::SizeOf(*skin), skin.get(), {}};
    layout.parts.push_back(BitmapPart("WaitExit", SkinPlace("Escape", "WaitExitPosition"), *wait));
    layout.parts.push_back(BitmapPart("Cancel", SkinPlace("Escape", "CancelPosition"), *cancel));
    ExpectLayout("escape", picture, layout);
    EXPECT_TRUE(warnings.empty());
}

} // namespace
