/*
 * These tests drive CEditEx through real windows: a dialog of one known colour holds the edit, the
 * mouse and keys are simulated, and the outcome is read back from grabbed pixels or from the Qt
 * widget behind the edit. The dialog exists before each test body runs, while the edit appears
 * only when the test calls Make, so options can be set before or after creation. Hover and Leave
 * return once the edit itself reports the change, which lets the pixel checks that follow see the
 * new state. Text checks compare Big5 bytes, since the limit is counted in bytes.
 */
#include "skin/edit_ex.h"

#include "platform/core/text.h"
#include "window/window_fixtures.h"

#include <QLineEdit>

#include <string>

using namespace fixtures;

namespace {

constexpr COLORREF kParentColour = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kNormalBack = RGB(0xF4, 0xF4, 0xF4);
constexpr COLORREF kHoverBack = RGB(0xFF, 0xF0, 0xC0);
const CRect kEditRect(20, 20, 180, 44);

// An ASSERT that fails in SetUp keeps the test body from running, so no test grabs pixels from a
// dialog that never came up.
struct EditFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 300, 200), nullptr, kWindowDialog));
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
    }

    // Kept apart from SetUp so that a test can configure the edit before its window exists, as the
    // border test does.
    void Make() {
        ASSERT_TRUE(edit.Create(dialog, kEditRect, 1011));
        edit.Show(true);
        Settle();
    }

    // The cast is unchecked and relies on the edit being backed by a QLineEdit, so call it after
    // Make.
    QLineEdit* Line() { return static_cast<QLineEdit*>(WidgetOf(edit)); }

    // Both starting points lie outside kEditRect, so the move to (100, 30) is a crossing into the
    // edit wherever the pointer was before.
    void Hover() {
        MoveMouse(dialog, CPoint(3, 3));
        MoveMouse(dialog, CPoint(190, 90));
        MoveMouse(dialog, CPoint(100, 30));
        MoveMouse(dialog, CPoint(101, 30));
        ASSERT_TRUE(PumpUntil([&] { return edit.IsHovering(); }));
        Settle();
    }

    void Leave() {
        MoveMouse(dialog, CPoint(190, 90));
        ASSERT_TRUE(PumpUntil([&] { return !edit.IsHovering(); }));
        Settle();
    }

    // A background pixel of the edit, away from text and caret.
    COLORREF Background() {
        Settle();
        return dialog.Grab().At(kEditRect.right - 4, kEditRect.bottom - 4);
    }

    // Declared before the edit, so the edit, its child window, is destroyed first.
    Recorder dialog{kParentColour};
    CEditEx edit;
};

using EditEx = EditFixture;

TEST_F(EditEx, BackgroundFollowsTheHoverPairOnlyWhenAskedTo) {
    Make();
    edit.SetBackColor(kNormalBack, kHoverBack);
    EXPECT_EQ(Background(), kNormalBack);
    Hover();
    EXPECT_EQ(Background(), kNormalBack);
    Leave();

    edit.SetHoverColors(true);
    Hover();
    EXPECT_EQ(Background(), kHoverBack);
    Leave();
    EXPECT_EQ(Background(), kNormalBack);
}

TEST_F(EditEx, ColoursOutOfRangeFallBackToSystemColours) {
    Make();
    // A COLORREF above 0x00FFFFFF is out of range. Here the normal text colour is bad and the
    // hover one valid, while both background colours are bad, so each value is seen to fall back
    // by itself.
    edit.SetTextColor(0x01000000, RGB(1, 2, 3));
    edit.SetBackColor(0xFF000000, 0x01FFFFFF);
    EXPECT_EQ(Line()->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(Background(), RGB(0xB4, 0xB4, 0xB4));
    edit.SetHoverColors(true);
    Hover();
    EXPECT_EQ(Background(), RGB(0xB4, 0xB4, 0xB4));
    EXPECT_EQ(Line()->palette().color(QPalette::Text), QColor(1, 2, 3));
}

TEST_F(EditEx, TransparentEditShowsTheParent) {
    Make();
    edit.SetBackColor(kNormalBack, kHoverBack);
    edit.SetTransparent(true);
    EXPECT_EQ(Background(), kParentColour);
}

TEST_F(EditEx, LimitCountsBig5BytesAndKeepsCharactersWhole) {
    Make();
    edit.SetFocus();
    edit.SetText("abcdefghij");
    edit.SetLimit(true, 6); // on cuts at once
    EXPECT_EQ(edit.GetText(), "abcdef");

    // The caret must end at 17, after the last accepted character: the first 17 of the 20 letters
    // go in and "rst" is dropped.
    edit.SetLimit(true, 17);
    edit.SetText("");
    QTest::keyClicks(Line(), "abcdefghijklmnopqrst"); // 20 typed
    EXPECT_EQ(edit.GetText(), "abcdefghijklmnopq");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 17);

    // 中文字 is six bytes; five leave no room for half of 字.
    const std::string zhongWenZi = "\xA4\xA4\xA4\xE5\xA6\x72";
    // Two characters take four bytes and the third would need six, so the text stops at four
    // although the limit is five.
    edit.SetLimit(true, 5);
    edit.SetText(zhongWenZi);
    EXPECT_EQ(edit.GetText(), "\xA4\xA4\xA4\xE5");

    edit.SetLimit(false, 5);
    edit.SetText(zhongWenZi);
    EXPECT_EQ(edit.GetText(), zhongWenZi);
}

// With the caret inside the text the limit cuts only what is typed: the text after the caret
// stays, and the caret stands after what went in.
TEST_F(EditEx, LimitWithTheCaretInsideTheText) {
    Make();
    edit.SetFocus();
    const struct {
        std::string before;
        int selStart, selEnd;
        const char* typed;
        std::uint16_t limit;
        std::string after;
        int caret;
    } cases[] = {{"abcd", 2, 2, "XYZW", 6, "abXYcd", 4},
                 {"abcdef", 0, 0, "X", 6, "abcdef", 0},
                 {"abcdef", 1, 3, "XYZ", 6, "aXYdef", 3},
                 {"abc", 1, 1, "XYZW", 5, "aXYbc", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + " + " + c.typed);
        // The limit goes off first so that the one left by the previous case cannot cut the new
        // starting text.
        edit.SetLimit(false, 0);
        edit.SetText(c.before);
        edit.SetLimit(true, c.limit);
        // A selection frees its bytes before the typing is measured: in "abcdef" with 1 to 3
        // selected, four bytes remain, so a limit of 6 admits "XY" and refuses "Z".
        edit.SetSel(c.selStart, c.selEnd);
        QTest::keyClicks(Line(), c.typed);
        EXPECT_EQ(edit.GetText(), c.after);
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.caret);
        EXPECT_EQ(end, c.caret);
    }
}

TEST_F(EditEx, PasswordWithLimitKeepsTheTypedText) {
    Make();
    edit.SetPasswordMode(true, '#');
    edit.SetLimit(true, 17);
    edit.SetFocus();
    // The mask character is a character like any other, and the limit cuts the real text.
    QTest::keyClicks(Line(), "pa#sw0rd-pa#sw0rd-xyz");
    // Of the 21 characters typed, "pa#sw0rd-" gives 9 and the next "pa#sw0rd" 8, which fills the
    // 17.
    EXPECT_EQ(edit.GetText(), "pa#sw0rd-pa#sw0rd");
    EXPECT_EQ(Line()->displayText(), QString(17, QChar('#')));

    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_EQ(edit.GetText(), "pa#sw0rd-pa#sw0r");
    // Home and Right put the caret after "p", so Delete removes the "a" of the real text, not a
    // mask character.
    QTest::keyClick(Line(), Qt::Key_Home);
    QTest::keyClick(Line(), Qt::Key_Right);
    QTest::keyClick(Line(), Qt::Key_Delete);
    EXPECT_EQ(edit.GetText(), "p#sw0rd-pa#sw0r");
}

TEST_F(EditEx, BorderRisesWhileTheMouseIsOver) {
    edit.SetBorder(true);
    Make();
    edit.SetBackColor(kNormalBack, kNormalBack);
    Settle();
    WindowPicture picture = dialog.Grab();
    const COLORREF face = RGB(0xF0, 0xF0, 0xF0);
    // The border is two pixels wide, one outside kEditRect and one inside. Right and bottom are
    // exclusive, so x = 180 is already the outer pixel, and two pixels out the parent shows again.
    EXPECT_EQ(picture.At(kEditRect.left - 1, kEditRect.top - 1), face);
    EXPECT_EQ(picture.At(kEditRect.right, kEditRect.bottom), face);
    EXPECT_EQ(picture.At(kEditRect.left, kEditRect.top + 5), face);
    EXPECT_EQ(picture.At(kEditRect.left - 2, kEditRect.top - 2), kParentColour);
    EXPECT_EQ(picture.At(kEditRect.left + 1, kEditRect.bottom - 3), kNormalBack);

    Hover();
    picture = dialog.Grab();
    // Raised, the left side is light and the right side dark, each with its own outer and inner
    // shade.
    EXPECT_EQ(picture.At(kEditRect.left - 1, kEditRect.top + 5), RGB(0xE3, 0xE3, 0xE3));
    EXPECT_EQ(picture.At(kEditRect.right, kEditRect.top + 5), RGB(0x69, 0x69, 0x69));
    EXPECT_EQ(picture.At(kEditRect.left, kEditRect.top + 5), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(picture.At(kEditRect.right - 1, kEditRect.top + 5), RGB(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(picture.At(kEditRect.left + 1, kEditRect.bottom - 3), kNormalBack);
}

TEST_F(EditEx, ShowsTheHandCursor) {
    Make();
    EXPECT_EQ(Line()->cursor().shape(), Qt::PointingHandCursor);
    Hover();
    EXPECT_EQ(Line()->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
