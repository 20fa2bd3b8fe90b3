// Controls placed by five-number anchored positions: which positions place a control, which
// pictures and frame types skin a button, that a placed control follows the dialog's size,
// and that a skinned button reports its mouse to the main dialog.
#include "skin/anchored_control_skin.h"

#include "foundation/app_globals.h"
#include "skin/shell_services.h"
#include "skin_fixtures.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::PumpUntil;
using fixtures::Settle;

constexpr int kButtonId = 101;
constexpr int kLabelId = 102;
// The table test adds one before each use, so its buttons get 201 upwards and none shares an id
// with the fixture's button 101 or label 102.
constexpr int kFirstCaseId = 200;
constexpr char kSection[] = "Dlg";

class MainDialog : public platform::Window {
public:
    int notices = 0;
    std::intptr_t OnMessage(const platform::Message& message) override {
        // The comparison adds 1 for a button notice and 0 for anything else. Every message still
        // goes on to Window, so counting changes no handling.
        notices += message.id == WM_APP_BUTTON_NOTIFY;
        return Window::OnMessage(message);
    }
};

class AnchoredControls : public ::testing::Test {
protected:
    void SetUp() override {
        // A four-frame push button strip, 30 by 16 a frame.
        skintest::WritePiece(dir.File("button.bmp"), 30, 64, RGB(0, 120, 0));
        // The pack is a global shared between tests, so it is closed before it is opened on this
        // test's folder. Open must succeed although no missing.pkg is written; button.bmp exists
        // only as a loose file in that folder.
        g_Pack.Close();
        ASSERT_TRUE(g_Pack.Open(dir.File("missing.pkg"), dir.Path()));
        ASSERT_TRUE(main.CreateTopLevel(CRect(0, 0, 10, 10)));
        g_pMainDlg = &main;
        ASSERT_TRUE(dialog.Create());
        // Both controls start with an empty rectangle and are not shown, so a place or visibility
        // found later comes from the call under test.
        ASSERT_TRUE(button.Create(dialog, CRect(), kButtonId));
        ASSERT_TRUE(label.CreateChild(dialog, CRect(), kLabelId));
        dialog.Show(true);
    }
    void TearDown() override {
        // The global holds a plain pointer to a member of this fixture. It is cleared here, while
        // that member still exists, because the members are destroyed only after TearDown.
        g_pMainDlg = nullptr;
        g_Pack.Close();
        Settle();
    }

    // The skin description with these lines in its section.
    CIniFile Skin(const std::string& lines) {
        // Each call overwrites the same skin.ini, so a test should be done with one result before
        // it asks for the next.
        testsupport::WriteFile(dir.File("skin.ini"),
                               std::string("[") + kSection + "]\r\n" + lines + "\r\n");
        CIniFile ini;
        ini.SetFileName(dir.File("skin.ini"));
        return ini;
    }
    // Where a control stands in the dialog's client area.
    CRect PlaceOf(const platform::Window& control) const {
        // The window rectangle is in screen coordinates. Only its corner is converted; the width
        // and height are then added back to it.
        const CRect screen = control.GetWindowRect();
        const CPoint at = dialog.ScreenToClient(CPoint(screen.left, screen.top));
        return CRect(at.x, at.y, at.x + screen.Width(), at.y + screen.Height());
    }
    // The dialog works the rectangle out at its present size, so the same five numbers can give
    // another result after a resize. A helper that returns a value can't use ASSERT_TRUE, hence
    // EXPECT_TRUE.
    CRect Expected(const std::vector<int>& place) const {
        CRect rect;
        EXPECT_TRUE(dialog.GetAnchorRect(rect, place));
        return rect;
    }

    // Members are destroyed in reverse order: the label and button go before their dialog, and the
    // folder goes last.
    testsupport::TempDir dir;
    MainDialog main;
    CSkinDialog dialog{nullptr, CSize(200, 120)};
    CSkinButton button;
    platform::Window label;
};

TEST_F(AnchoredControls, AButtonIsSkinnedOnlyFromFiveNumbersAndAPictureThatLoads) {
    const struct Case {
        const char* lines;
        // The first string is the prefix of the position and picture keys. The second is the
        // picture used when the skin has no OKBmp; it doesn't stand in for a named picture that
        // fails to load. The third names the style key to read instead of OKStyle.
        AnchoredButtonKeys keys;
        // NotPlaced means the position was not five numbers. Failed means the position was good
        // but the picture or the style was not.
        DialogButtonSkin result;
    } cases[] = {
        {"OKPosition=1,10,20,30,16\r\nOKBmp=button.bmp", {"OK"}, DialogButtonSkin::Skinned},
        {"OKBmp=button.bmp", {"OK"}, DialogButtonSkin::NotPlaced},
        {"OKPosition=1,10,20,30\r\nOKBmp=button.bmp", {"OK"}, DialogButtonSkin::NotPlaced},
        {"OKPosition=1,10,20,30,16,5\r\nOKBmp=button.bmp", {"OK"}, DialogButtonSkin::NotPlaced},
        {"OKPosition=1,10,,30,16\r\nOKBmp=button.bmp", {"OK"}, DialogButtonSkin::NotPlaced},
        {"OKPosition=1,10,20,30,16\r\nOKBmp=missing.bmp", {"OK"}, DialogButtonSkin::Failed},
        {"OKPosition=1,10,20,30,16", {"OK"}, DialogButtonSkin::Failed},
        {"OKPosition=1,10,20,30,16", {"OK", "button.bmp"}, DialogButtonSkin::Skinned},
        {"OKPosition=1,10,20,30,16\r\nOKBmp=missing.bmp",
         {"OK", "button.bmp"},
         DialogButtonSkin::Failed},
        {"OKPosition=1,10,20,30,16\r\nOKBmp=button.bmp\r\nOKStyle=7",
         {"OK"},
         DialogButtonSkin::Failed},
        // Another style key: the button's own is not read.
        {"OKPosition=1,10,20,30,16\r\nOKBmp=button.bmp\r\nOKStyle=7",
         {"OK", "", "OtherStyle"},
         DialogButtonSkin::Skinned},
        {"OKPosition=1,10,20,30,16\r\nOKBmp=button.bmp\r\nOtherStyle=7",
         {"OK", "", "OtherStyle"},
         DialogButtonSkin::Failed},
    };
    int id = kFirstCaseId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // A button of its own each time: the dialog anchors a control id once.
        CSkinButton one;
        ASSERT_TRUE(one.Create(dialog, CRect(), ++id));
        EXPECT_EQ(SkinAnchoredButton(dialog, one, Skin(c.lines), kSection, c.keys), c.result);
        EXPECT_EQ(one.IsVisible(), c.result == DialogButtonSkin::Skinned);
        if (c.result == DialogButtonSkin::Skinned) {
            // From 1,10,20,30,16 the corner is 10,20 and the size 30 by 16, so right is 10 + 30 =
            // 40 and bottom is 20 + 16 = 36.
            EXPECT_EQ(PlaceOf(one), CRect(10, 20, 40, 36));
        }
    }
}

TEST_F(AnchoredControls, PlacedControlsFollowTheSizeOfADialogWithAComposedSkin) {
    skintest::WriteEightPieces(dir);
    testsupport::WriteFile(dir.File("dlg.ini"), skintest::DefineText());
    ASSERT_TRUE(dialog.LoadSkin(dir.File("dlg.ini"), &g_Pack));
    // Anchor 4: from the bottom-right corner.
    const std::vector<int> corner = {4, 40, 30, 30, 16};
    const CIniFile ini =
        Skin("OKPosition=4,40,30,30,16\r\nOKBmp=button.bmp\r\nTextPosition=1,5,5,50,20");
    ASSERT_EQ(SkinAnchoredButton(dialog, button, ini, kSection, {"OK"}), DialogButtonSkin::Skinned);
    ASSERT_TRUE(PlaceAnchored(dialog, label, ini, kSection, "Text"));
    EXPECT_TRUE(label.IsVisible());
    EXPECT_EQ(PlaceOf(label), CRect(5, 5, 55, 25));
    const CRect before = PlaceOf(button);
    EXPECT_EQ(before, Expected(corner));

    const CRect outer = dialog.GetWindowRect();
    // The window grows by 60 and 40 with its top-left corner fixed, so only controls anchored to
    // the bottom-right corner should move.
    dialog.Move(CRect(outer.left, outer.top, outer.right + 60, outer.bottom + 40));
    Settle();
    ASSERT_GT(dialog.GetClientRect().Width(), 200);
    EXPECT_EQ(PlaceOf(button), Expected(corner));
    // Expected is worked out afresh for the new size; this line adds that the button really left
    // its old place.
    EXPECT_NE(PlaceOf(button), before);
    EXPECT_EQ(PlaceOf(label), CRect(5, 5, 55, 25));
}

TEST_F(AnchoredControls, APositionOfOtherThanFiveNumbersLeavesAControlAlone) {
    // The last value has five fields, but the empty one is not taken as zero, so the position is
    // refused.
    for (const char* value : {"", "1,5,5,50", "1,5,5,50,20,3", "1,,5,50,20"}) {
        SCOPED_TRACE(value);
        std::vector<int> place;
        const CIniFile ini = Skin(std::string("TextPosition=") + value);
        // The reader takes the whole key name, while PlaceAnchored takes the prefix "Text" and
        // looks under the same key.
        EXPECT_FALSE(ReadAnchoredPlace(ini, kSection, "TextPosition", place));
        EXPECT_FALSE(PlaceAnchored(dialog, label, ini, kSection, "Text"));
        EXPECT_FALSE(label.IsVisible());
    }
}

TEST_F(AnchoredControls, ASkinnedButtonReportsItsMouseToTheMainDialog) {
    const CIniFile ini = Skin("OKPosition=1,10,20,30,16\r\nOKBmp=button.bmp");
    ASSERT_EQ(SkinAnchoredButton(dialog, button, ini, kSection, {"OK"}), DialogButtonSkin::Skinned);
    Settle();
    fixtures::Press(button, CPoint(5, 5));
    fixtures::Release(button, CPoint(5, 5));
    // The loop is pumped until a notice arrives, and more than one is accepted.
    EXPECT_TRUE(PumpUntil([&] { return main.notices > 0; }));
}

} // namespace
