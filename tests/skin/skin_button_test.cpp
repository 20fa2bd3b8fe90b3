/*
 * Checks a skinned button from its frame arithmetic up to real mouse input. Tests write a strip of
 * solid frames to a temporary BMP, load it into a button and read one pixel of a grab to learn
 * which frame is drawn. Mouse events are sent to the dialog and reach the button by position. Two
 * channels report back: WM_COMMAND to the dialog, kept in commands, and notification messages to a
 * second window, kept in notes.
 */
#include "skin/skin_button.h"

#include "ink_bounds.h"
#include "media/dib.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace fixtures;
using testsupport::TempDir;

namespace {

constexpr COLORREF kParentColour = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
// Smaller than the 70 by 50 rectangle Make creates, so a width of 40 in a grab proves that loading
// the skin resized the button.
constexpr int kFrameW = 40;
constexpr int kFrameH = 20;
constexpr int kCorner = 8; // the key-coloured corner of the shaped frames

COLORREF FrameColour(int frame) {
    // The frame number sits in the red byte: frame 0 is 0x10, frame 4 is 0x50. Frame 15 would wrap
    // to 0, but the longest strip here has 10 frames.
    return RGB(static_cast<std::uint8_t>(0x10 + frame * 0x10), 0x80, 0x30);
}

// A strip of `count` solid frames, each in its own colour. With `shaped`, the first half are
// image frames with a magenta top-left corner and the second half their masks (white, that
// is transparent, in the corner, black elsewhere).
std::string WriteStrip(const TempDir& dir, const std::string& name, int count, bool shaped) {
    CImage strip(kFrameW, kFrameH * count);
    for (int f = 0; f < count; ++f) {
        const int y = f * kFrameH;
        // Frames are stacked downwards. With a count of 8, frames 0 to 3 are images and 4 to 7 the
        // masks in the same order.
        if (shaped && f >= count / 2) {
            strip.FillRect(0, y, kFrameW, kFrameH, RGB(0, 0, 0));
            strip.FillRect(0, y, kCorner, kCorner, RGB(0xFF, 0xFF, 0xFF));
            continue;
        }
        strip.FillRect(0, y, kFrameW, kFrameH, FrameColour(f));
        if (shaped) strip.FillRect(0, y, kCorner, kCorner, kMagenta);
    }
    const std::string path = dir.Path() + "/" + name;
    EXPECT_GT(strip.SaveBmp(path), 0);
    return path;
}

struct ButtonFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 300, 220), nullptr, kWindowDialog));
        dialog.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_COMMAND) commands.push_back(m.wParam);
            if (m.id == WM_LBUTTONDOWN) ++parentPresses;
            return 0;
        };
        ASSERT_TRUE(main.CreateTopLevel(CRect(0, 0, 10, 10)));
        main.onMessage = [this](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id != WM_APP_BUTTON_NOTIFY) return 0;
            taken = true;
            notes.emplace_back(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
            return 0;
        };
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
    }

    // Makes a button at (20, 30) with a strip of the type, shown and notifying `main`.
    void Make(CSkinButton& button, int id, int type, unsigned style = BS_PUSHBUTTON, int x = 20,
              int y = 30) {
        ASSERT_TRUE(button.Create(dialog, CRect(x, y, x + 70, y + 50), id, {}, style));
        // Check boxes and radio buttons need a second set for the unchecked look: type 1 has 5
        // frames as a push button and 10 as a check box.
        const int count = CSkinButton::PushFrameCount(type) * (style == BS_PUSHBUTTON ? 1 : 2);
        // The id goes into the file name so that several buttons in one test do not overwrite each
        // other's strip. Types from 2 up take masks, so their strip is shaped.
        ASSERT_TRUE(button.SetSkin(
            WriteStrip(dir, "b" + std::to_string(id) + ".bmp", count, type >= 2), type));
        button.SetNotify(main.Handle(), WM_APP_BUTTON_NOTIFY);
        button.Show(true);
        Settle();
    }

    COLORREF Centre(const CSkinButton& button) {
        Settle();
        // Pixel (24, 14) is inside the 40 by 20 frame and clear of its 8-pixel key corner, so
        // shaped and plain frames can both be read here.
        return button.Grab().At(kFrameW / 2 + 4, kFrameH / 2 + 4);
    }

    int CountNotes(int code) const {
        int n = 0;
        for (const auto& note : notes)
            n += note.second == code;
        return n;
    }

    int Clicks(int id) const {
        int n = 0;
        // WM_COMMAND packs the control id into the low word and the notification code into the
        // high word; both must match.
        for (std::uintptr_t w : commands)
            n += LowWord(w) == static_cast<unsigned>(id) && HighWord(w) == BN_CLICKED;
        return n;
    }

    TempDir dir;
    Recorder dialog{kParentColour};
    Recorder main;
    std::vector<std::uintptr_t> commands;
    std::vector<std::pair<int, int>> notes;
    int parentPresses = 0;
};

TEST(SkinButtonFrames, StateKindAndCheckPickTheFrame) {
    using B = CSkinButton;
    // In types 4 and 5 the checked images come first, then the unchecked ones, then the masks in
    // the same order. Type 4 as a radio has 4 + 4 images, so unchecked normal is 4 and its mask 4
    // + 8 = 12; as a push button it has 4 images, so normal is 0 and its mask 4. Type 5 adds a
    // focus frame: unchecked focus is 5 + 4 = 9 and its mask 9 + 10 = 19.
    struct Case {
        int type, kind;
        bool checked;
        int state, frame, mask;
    } cases[] = {
        {1, B::kCheckBox, false, B::kHover, 6, 11}, // 10 frames: unchecked set from 5
        {1, B::kCheckBox, true, B::kPressed, 2, 7},
        {4, B::kRadio, false, B::kNormal, 4, 12}, // 16 frames: unchecked images from 4
        {4, B::kRadio, true, B::kDisabled, 3, 11},
        {0, B::kPush, false, B::kFocus, 0, 2}, // no focus frame: normal
        {2, B::kPush, false, B::kFocus, 0, 2},
        {4, B::kPush, false, B::kFocus, 0, 4},
        {1, B::kPush, false, B::kFocus, 4, 6},
        {5, B::kPush, false, B::kFocus, 4, 9},
        {5, B::kCheckBox, false, B::kFocus, 9, 19}, // 20 frames: unchecked images from 5
        {0, B::kPush, true, B::kHover, 1, 3},       // a push button has no checked set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " kind " << c.kind << " state " << c.state);
        EXPECT_EQ(B::FrameNumber(c.type, c.kind, c.checked, c.state), c.frame);
        EXPECT_EQ(B::MaskNumber(c.type, c.kind, c.checked, c.state), c.mask);
    }
}

TEST(SkinButtonFrames, KindFollowsTheStyleBits) {
    EXPECT_EQ(CSkinButton::KindFromStyle(BS_PUSHBUTTON), CSkinButton::kPush);
    EXPECT_EQ(CSkinButton::KindFromStyle(BS_CHECKBOX), CSkinButton::kCheckBox);
    EXPECT_EQ(CSkinButton::KindFromStyle(BS_AUTOCHECKBOX), CSkinButton::kCheckBox);
    EXPECT_EQ(CSkinButton::KindFromStyle(BS_RADIOBUTTON), CSkinButton::kRadio);
    EXPECT_EQ(CSkinButton::KindFromStyle(BS_AUTORADIOBUTTON), CSkinButton::kRadio);
    EXPECT_EQ(CSkinButton::KindFromStyle(0x8), CSkinButton::kPush);
}

using SkinButton = ButtonFixture;

TEST_F(SkinButton, RefusesTypesWithoutFrameCountsAndUnreadableFiles) {
    CSkinButton button;
    ASSERT_TRUE(button.Create(dialog, CRect(10, 10, 60, 40), 1000, {}));
    const std::string strip = WriteStrip(dir, "s.bmp", 4, false);
    EXPECT_FALSE(button.SetSkin(strip, 6));
    EXPECT_FALSE(button.SetSkin(strip, -1));
    EXPECT_FALSE(button.SetSkin(dir.Path() + "/missing.bmp", 0));
    // A strip lower than its frame count has no frames.
    CImage tiny(10, 3);
    tiny.Fill(RGB(1, 2, 3));
    tiny.SaveBmp(dir.Path() + "/tiny.bmp");
    // Type 1 wants 5 frames, and 3 rows cannot give each frame even one.
    EXPECT_FALSE(button.SetSkin(dir.Path() + "/tiny.bmp", 1));
    // Unskinned, the button shows the face colour at its own size.
    button.Show(true);
    Settle();
    const WindowPicture picture = button.Grab();
    EXPECT_EQ(picture.width, 50);
    EXPECT_EQ(picture.At(25, 15), RGB(0xF0, 0xF0, 0xF0));
}

// The caption's ink: every tinted pixel. The face, the edges and the white under-print are
// all grey, the captions of the test are red or blue, and their antialiased edges keep a tint.
bool Tinted(COLORREF c) {
    return GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
}

CRect InkBounds(const WindowPicture& picture) {
    return skintest::InkBounds(picture, Tinted);
}

// Whether the caption's ink leans to blue (the pressed colour) rather than red.
bool InkIsBlue(const WindowPicture& picture) {
    // Pixels with equal red and blue count for neither side. One red-leaning pixel is enough for
    // false, and so is a picture without ink, since blue must be above 0.
    int blue = 0, red = 0;
    for (COLORREF c : picture.pixels) {
        if (!Tinted(c)) continue;
        blue += GetBValue(c) > GetRValue(c);
        red += GetRValue(c) > GetBValue(c);
    }
    return blue > 0 && red == 0;
}

TEST_F(SkinButton, CaptionIsCentredAndShiftsWhenPushed) {
    CSkinButton button;
    ASSERT_TRUE(button.Create(dialog, CRect(20, 30, 100, 54), 1006, "OK"));
    // The first colour is used at rest and the third while pressed, dark red and dark blue, so the
    // caption's tint tells which state was drawn.
    button.SetTextColors(RGB(0x80, 0, 0), CLR_NO_COLOR, RGB(0, 0, 0x80), CLR_NO_COLOR,
                         CLR_NO_COLOR);
    button.Show(true);
    Settle();
    const WindowPicture shown = button.Grab();
    const CRect normal = InkBounds(shown);
    ASSERT_GT(normal.right, 0);
    EXPECT_FALSE(InkIsBlue(shown));
    // The button is 80 by 24, so its centre is (40, 12). The tolerance of 2 leaves room for glyphs
    // that do not fill their cells evenly.
    EXPECT_NEAR((normal.left + normal.right) / 2.0, 40.0, 2.0);
    EXPECT_NEAR((normal.top + normal.bottom) / 2.0, 12.0, 2.0);

    Press(dialog, CPoint(25, 35));
    Settle();
    const WindowPicture pushed = button.Grab();
    const CRect shifted = InkBounds(pushed);
    // The pushed caption moves one pixel left and one down, measured against the earlier grab so
    // that font metrics do not matter.
    EXPECT_EQ(shifted.left, normal.left - 1);
    EXPECT_EQ(shifted.top, normal.top + 1);
    EXPECT_TRUE(InkIsBlue(pushed));
    Release(dialog, CPoint(25, 35));
    Settle();
    EXPECT_EQ(Clicks(1006), 1);
}

TEST_F(SkinButton, MouseWalksThroughTheFramesAndNotifies) {
    CSkinButton button;
    Make(button, 1001, 0);
    EXPECT_EQ(button.Grab().width, kFrameW); // sized to one frame
    EXPECT_EQ(Centre(button), FrameColour(0));

    MoveMouse(dialog, CPoint(150, 100));
    MoveMouse(dialog, CPoint(30, 40));
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyMouseMove) > 0; }));
    EXPECT_EQ(Centre(button), FrameColour(1));

    Press(dialog, CPoint(30, 40));
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyPressed) == 1; }));
    EXPECT_EQ(Centre(button), FrameColour(2));

    // Held and dragged off, the pushed look goes; back over the button it returns.
    MoveMouse(dialog, CPoint(150, 100));
    EXPECT_EQ(Centre(button), FrameColour(0));
    MoveMouse(dialog, CPoint(31, 41));
    EXPECT_EQ(Centre(button), FrameColour(2));

    Release(dialog, CPoint(31, 41));
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyReleased) == 1; }));
    EXPECT_EQ(Clicks(1001), 1);
    for (const auto& note : notes)
        EXPECT_EQ(note.first, 1001);

    // Released off the button: no click.
    Press(dialog, CPoint(30, 40));
    MoveMouse(dialog, CPoint(150, 100));
    Release(dialog, CPoint(150, 100));
    // The release is reported even though it happens outside the button, so the count of releases
    // goes to 2 while the clicks stay at 1.
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyReleased) == 2; }));
    EXPECT_EQ(Clicks(1001), 1);

    // Hover then leave reports the leave once.
    MoveMouse(dialog, CPoint(30, 40));
    MoveMouse(dialog, CPoint(150, 100));
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyMouseLeave) >= 1; }));
    EXPECT_FALSE(button.IsHovering());
    EXPECT_EQ(Centre(button), FrameColour(0));

    Press(dialog, CPoint(30, 40), Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyRightPressed) == 1; }));
}

TEST_F(SkinButton, DisabledAndFocusFrames) {
    CSkinButton plain, focusing;
    Make(plain, 1002, 0);
    Make(focusing, 1003, 1, BS_PUSHBUTTON, 100, 30);
    plain.Enable(false);
    EXPECT_EQ(Centre(plain), FrameColour(3));
    plain.Enable(true);
    EXPECT_EQ(Centre(plain), FrameColour(0));

    focusing.SetFocus();
    Settle();
    EXPECT_EQ(Centre(focusing), FrameColour(4));
    plain.SetFocus(); // type 0 has no focus frame
    Settle();
    EXPECT_EQ(Centre(plain), FrameColour(0));
    EXPECT_EQ(Centre(focusing), FrameColour(0));
}

TEST_F(SkinButton, CheckBoxTogglesOnlyWhenReleasedOverIt) {
    CSkinButton box;
    Make(box, 1004, 1, BS_AUTOCHECKBOX); // 10 frames, unchecked set from frame 5
    EXPECT_EQ(Centre(box), FrameColour(5));

    Press(dialog, CPoint(30, 40));
    Release(dialog, CPoint(30, 40));
    Settle();
    EXPECT_TRUE(box.GetCheck());
    // Moves the pointer away so that the hover look does not hide the focus frame.
    MoveMouse(dialog, CPoint(150, 100));
    Settle();
    EXPECT_EQ(Centre(box), FrameColour(4)); // checked, and focused by the click

    Press(dialog, CPoint(30, 40));
    EXPECT_EQ(Centre(box), FrameColour(2)); // checked and pressed
    MoveMouse(dialog, CPoint(150, 100));
    Release(dialog, CPoint(150, 100));
    Settle();
    // The press began on the box but ended outside it, so the check from the first click stays.
    EXPECT_TRUE(box.GetCheck());

    // BM_GETCHECK answers the same; a push button is never checked.
    EXPECT_EQ(SendMessage(box.Handle(), Message{BM_GETCHECK}), std::intptr_t(BST_CHECKED));
    CSkinButton push;
    Make(push, 1005, 0, BS_PUSHBUTTON, 100, 30);
    push.SetCheck(true);
    EXPECT_FALSE(push.GetCheck());
}

TEST_F(SkinButton, CheckingOneRadioUnchecksTheRestOfItsGroup) {
    CSkinButton a, b, c, other;
    // WS_GROUP opens a group that runs in creation order up to the next button with that style, so
    // a, b and c form one and other stands alone.
    Make(a, 1010, 0, BS_AUTORADIOBUTTON | WS_GROUP, 10, 10);
    Make(b, 1011, 0, BS_AUTORADIOBUTTON, 60, 10);
    Make(c, 1012, 0, BS_AUTORADIOBUTTON, 110, 10);
    Make(other, 1013, 0, BS_AUTORADIOBUTTON | WS_GROUP, 10, 60);
    a.SetCheck(true);
    b.SetCheck(true);
    other.SetCheck(true);
    Settle();
    c.SetCheck(true);
    Settle();
    EXPECT_FALSE(a.GetCheck());
    EXPECT_FALSE(b.GetCheck());
    EXPECT_TRUE(c.GetCheck());
    EXPECT_TRUE(other.GetCheck()); // another group

    Press(dialog, CPoint(70, 20));
    Release(dialog, CPoint(70, 20));
    Settle();
    EXPECT_TRUE(b.GetCheck());
    EXPECT_FALSE(c.GetCheck());
    // Type 0 as a radio has 8 frames, checked 0 to 3 and unchecked 4 to 7.
    EXPECT_EQ(Centre(b), FrameColour(0));
    EXPECT_EQ(Centre(c), FrameColour(4)); // unchecked normal
}

TEST_F(SkinButton, ShapedButtonLeavesItsKeyAreaToTheParent) {
    CSkinButton shaped;
    Make(shaped, 1020, 4); // 8 frames: 4 images, 4 masks
    Settle();
    // Grabs the dialog, not the button, because the parent's colour in the key corner is to be
    // seen in the composed picture.
    const WindowPicture picture = dialog.Grab();
    EXPECT_EQ(picture.At(20 + 2, 30 + 2), kParentColour);
    EXPECT_EQ(picture.At(20 + kCorner + 4, 30 + kCorner + 4), FrameColour(0));
    // This is (2, 12) in the button, near its left edge but below the corner, so the cut-out must
    // end with the 8 by 8 key area.
    EXPECT_EQ(picture.At(20 + 2, 30 + kCorner + 4), FrameColour(0));

    // A press in the key area reaches the parent, not the button.
    Press(dialog, CPoint(20 + 2, 30 + 2));
    Release(dialog, CPoint(20 + 2, 30 + 2));
    Settle();
    EXPECT_EQ(parentPresses, 1);
    EXPECT_EQ(CountNotes(kButtonNotifyPressed), 0);

    Press(dialog, CPoint(20 + 20, 30 + 12));
    ASSERT_TRUE(PumpUntil([&] { return CountNotes(kButtonNotifyPressed) == 1; }));
    Settle();
    const WindowPicture pressed = dialog.Grab();
    EXPECT_EQ(pressed.At(20 + 20, 30 + 12), FrameColour(2));
    EXPECT_EQ(pressed.At(20 + 2, 30 + 2), kParentColour);
    Release(dialog, CPoint(20 + 20, 30 + 12));
    Settle();
    EXPECT_EQ(Clicks(1020), 1);
}

TEST_F(SkinButton, DisableForEndsByItsTimerUnlessEnableCancelsIt) {
    CSkinButton button;
    Make(button, 1030, 0);
    button.DisableFor(30);
    EXPECT_FALSE(button.IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return button.IsEnabled(); }));

    button.DisableFor(30);
    // The button is disabled already, so what matters in this call is that it cancels the pending
    // timer; the wait of 150 then runs well past the 30 it was set for.
    button.Enable(false);
    Settle();
    PumpUntil([] { return false; }, 150);
    EXPECT_FALSE(button.IsEnabled()); // the timer was cancelled
}

} // namespace
