/*
 * Drives a skinned dialog as a real window on the test display and checks what comes out: size and
 * position, pixels and shape, resize and caption drags, cursors, double clicks, keys and modal
 * loops. SkinDialogTest puts bitmap pieces and a skin definition in a temporary directory, and
 * TestDialog loads them while Create runs, leaving a failure mask for the test to read. Messages
 * pass through TestDialog::OnMessage, which logs them before the base class acts, so a test can
 * count what a press or a timer led to. The program directory, the warning box and the screen size
 * are process-wide, so the fixture sets them before a test and resets them after it.
 */
#include "skin/skin_dialog.h"

#include "foundation/app_globals.h"
#include "foundation/pack.h"
#include "platform/core/loop.h"
#include "platform/ui/display.h"
#include "platform/ui/window_widget.h"
#include "skin/skin_failure.h"
#include "skin_fixtures.h"
#include "support/pump.h"
#include "support/temp_dir.h"

#include <QCursor>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace platform;
using skintest::DefineText;
using skintest::kKey;
using skintest::PieceColour;
using testsupport::PumpUntil;

// The colour of a dialog without a skin; the malformed-skin test looks for it at the middle of the
// window.
constexpr COLORREF kPlainFace = RGB(240, 240, 240);

// A dialog of the program's shape: CreateControls loads the skin and skins one control, and
// reports the failure mask the toolkit's way.
class TestDialog : public CSkinDialog {
public:
    // The 150 by 100 given to the base is the size the window keeps when the skin fails to load.
    // The pack may be null and is not owned, so it has to live until Create has run.
    TestDialog(CPackEx* pack, std::string skinPath, std::string controlBmp = "p1.bmp")
        : CSkinDialog(nullptr, CSize(150, 100)), pack_(pack), skinPath_(std::move(skinPath)),
          controlBmp_(std::move(controlBmp)) {}
    // Destroying the window here, and not in a base destructor, means that messages sent meanwhile
    // still reach this class's overrides while its members exist.
    ~TestDialog() override { Destroy(); }

    // Filled in by OnInitDialog, so it has a meaning once Create has returned: 0x1 for the skin,
    // 0x2 for the control bitmap, 0x3 for both.
    std::uint32_t mask = 0;
    int oks = 0, cancels = 0;
    // Grows from construction on and is not cleared, so counts taken from it are totals. A test
    // interested in a later stretch notes the count first and compares with it.
    std::vector<Message> seen;
    // Lets a test act from inside a running message loop, while its own body is blocked in
    // DoModal, RunModal or Shake. It may stay empty.
    std::function<void(std::uint32_t)> onTimer;

    std::intptr_t OnMessage(const Message& message) override {
        // Logging comes first because handling a message can send others; this way a message
        // stands in the log ahead of those it caused.
        seen.push_back(message);
        return CSkinDialog::OnMessage(message);
    }
    void OnOK() override {
        ++oks;
        // The base call ends the modal loop with IDOK; the counter beside it shows how often the
        // dialog got here.
        CSkinDialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        CSkinDialog::OnCancel();
    }
    // Both values must match. The meaning of wParam depends on the message: the hit code for
    // WM_NCLBUTTONDOWN, the timer id for WM_TIMER, and the buttons still held for WM_LBUTTONUP,
    // where 0 means none.
    int Count(std::uint32_t id, std::uintptr_t wParam) const {
        int n = 0;
        for (const Message& m : seen)
            n += m.id == id && m.wParam == wParam;
        return n;
    }

protected:
    bool OnInitDialog() override {
        CSkinDialog::OnInitDialog();
        // Runs inside Create, so skin and mask are settled when Create returns. A zero mask passed
        // to ReportCreateFailure shows no warning, and returning true lets creation go on even
        // when something failed.
        mask = CreateControls();
        ReportCreateFailure("Test", mask);
        return true;
    }
    void OnTimer(std::uint32_t id) override {
        // Calling an empty std::function would throw, hence the test. The base OnTimer is not
        // called.
        if (onTimer) onTimer(id);
    }

private:
    std::uint32_t CreateControls() {
        std::uint32_t result = 0;
        // A failed skin does not stop the next step, so the bits can add up: 0x1 and 0x2 give 0x3,
        // and one warning covers both.
        if (!LoadSkin(skinPath_, pack_)) result |= 0x1;
        CImage bitmap;
        // Only the success of the load counts; the bitmap is dropped on return. With a null pack
        // GetFile is not called at all.
        if (!bitmap.LoadBmp(pack_ ? pack_->GetFile(controlBmp_) : "")) result |= 0x2;
        return result;
    }

    CPackEx* pack_;
    std::string skinPath_;
    std::string controlBmp_;
};

class SkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The error log is written to the program directory, so pointing that at the temporary
        // directory keeps reports of failed skins out of the real one.
        g_strProgramDir = dir.Path();
        skintest::WriteEightPieces(dir);
        // Opening succeeds although no missing.pkg was written; files are then found in the
        // directory given second.
        ASSERT_TRUE(pack.Open(dir.File("missing.pkg"), dir.Path()));
        // Warnings are collected here and no box appears, so tests can check both their number and
        // their text.
        SetPlainMessageBox([this](const std::string& text) { warnings.push_back(text); });
        // Expected positions and maximised sizes in the tests are computed from this fixed screen,
        // not from the machine's own.
        OverrideScreenSize(CSize(1024, 768));
    }
    void TearDown() override {
        // The callback captures this fixture, so it must be removed before the fixture is
        // destroyed.
        SetPlainMessageBox(nullptr);
        OverrideScreenSize(CSize());
        g_strProgramDir.clear();
    }

    // Writes a complete definition with the given keys replaced and returns its path. A second
    // call with the same name overwrites the first file, so tests that need two skins side by side
    // pass their own names.
    std::string WriteSkin(const std::map<std::string, std::string>& overrides = {},
                          const std::string& name = "dlg.ini") {
        testsupport::WriteFile(dir.File(name), DefineText(overrides));
        return dir.File(name);
    }

    testsupport::TempDir dir;
    CPackEx pack;
    std::vector<std::string> warnings;
};

// Follows a valid skin from file to pixels. The default size 200 by 120 on a 1024 by 768 screen is
// centred at (1024 - 200) / 2 = 412 and (768 - 120) / 2 = 324.
TEST_F(SkinDialogTest, ComposedSkinIsRenderedWhereTheSkinPlacesIt) {
    TestDialog dialog(&pack, WriteSkin());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.mask, 0u);
    EXPECT_TRUE(warnings.empty());
    ASSERT_TRUE(dialog.HasComposedSkin());
    EXPECT_EQ(dialog.GetClientRect(), CRect(0, 0, 200, 120));
    // Centred on the screen.
    EXPECT_EQ(dialog.GetWindowRect(), CRect(412, 324, 612, 444));
    dialog.Show(true);

    const WindowPicture shown = dialog.Grab();
    ASSERT_EQ(shown.width, 200);
    ASSERT_EQ(shown.height, 120);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // The corner pieces are probed at or near the window's corners and the edge pieces near the
    // middle of each side. The last two probes are opposite corners of the client area: ClientArea
    // 6,16,12,32 starts at (6, 16) and is 200 - 12 = 188 wide and 120 - 32 = 88 high, so its last
    // pixel is (193, 103).
    const Probe probes[] = {{5, 5, PieceColour(1)},         {1, 1, kKey},
                            {199, 0, PieceColour(2)},       {0, 119, PieceColour(3)},
                            {199, 119, PieceColour(4)},     {16, 0, skintest::kMarker},
                            {100, 5, PieceColour(5)},       {2, 60, PieceColour(6)},
                            {197, 60, PieceColour(7)},      {100, 115, PieceColour(8)},
                            {6, 16, RGB(0xF0, 0xE0, 0xD0)}, {193, 103, RGB(0xF0, 0xE0, 0xD0)}};
    for (const Probe& p : probes)
        EXPECT_EQ(shown.At(p.x, p.y), p.colour) << p.x << "," << p.y;

    // The key-coloured pixels are exactly those outside the window's shape.
    const Region& shape = dialog.GetWindowRegion();
    EXPECT_FALSE(shape.Contains(1, 1));
    // One pixel is cut out of the window, the key-coloured one at (1, 1).
    EXPECT_EQ(shape.Area(), 200 * 120 - 1);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (shape.Contains(x, y)) continue;
            EXPECT_EQ(shown.At(x, y), kKey) << x << "," << y;
        }
    }
}

// Area 2 is measured from the right edge: its definition 8,0,8,8 gives 200 - 8 = 192 at the first
// width and 400 - 8 = 392 after the move. The image has to be composed again at the new size,
// which the bottom right pixel (399, 299) in the colour of piece 4 confirms.
TEST_F(SkinDialogTest, AResizeRecomposesAndMovesTheDragAreas) {
    TestDialog dialog(&pack, WriteSkin());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetResizeHitRect(2), CRect(192, 0, 200, 8));
    const CRect w = dialog.GetWindowRect();
    dialog.Move(CRect(w.left, w.top, w.left + 400, w.top + 300));
    EXPECT_EQ(dialog.GetWindowImage().GetWidth(), 400);
    EXPECT_EQ(dialog.GetResizeHitRect(2), CRect(392, 0, 400, 8));
    EXPECT_EQ(dialog.GetResizeHitRect(8), CRect(8, 296, 392, 300));
    EXPECT_EQ(dialog.Grab().At(399, 299), PieceColour(4));
}

// Ten bad definitions, of different kinds, must all end the same way: bit 0x1, one warning, and an
// unskinned dialog that can still be used. Bit 0x2 stays clear because the control bitmap is
// loaded separately from the skin.
TEST_F(SkinDialogTest, MalformedSkinsGiveTheMaskAndAWorkingWindow) {
    testsupport::WriteFile(dir.File("junk.bmp"), "not a bitmap at all");
    // The length is given because the text begins with a zero byte; without it the string would
    // end there and the file would be empty.
    testsupport::WriteFile(dir.File("garbage.ini"), std::string("\x00\xff[Define\n=\n\x1a", 13));
    const std::map<std::string, std::string> cases[] = {
        {{"SkinBitmap3", "absent.bmp"}},
        {{"SkinBitmap8", ""}},
        {{"SkinBitmap2", "junk.bmp"}},
        {{"SkinType", "0"}},
        {{"SkinType", "7"}},
        {{"MinWidth", "400"}, {"MaxHeight", "300"}},
        {{"DefaultWidth", "99999999"}},
        {{"MinHeight", "-5"}, {"DefaultHeight", "-50"}, {"DefaultWidth", "0"}, {"MinWidth", "0"}},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(WriteSkin(c, "bad" + std::to_string(paths.size()) + ".ini"));
    paths.push_back(dir.File("garbage.ini"));
    paths.push_back(dir.File("no-such-file.ini"));

    for (const std::string& path : paths) {
        // The fixture's list runs on through the whole test, so it is emptied to count the
        // warnings of this path alone.
        warnings.clear();
        TestDialog dialog(&pack, path);
        ASSERT_TRUE(dialog.Create()) << path;
        EXPECT_EQ(dialog.mask, 0x1u) << path;
        ASSERT_EQ(warnings.size(), 1u) << path;
        EXPECT_EQ(warnings[0], FormatCreateFailure("Test", 1));
        EXPECT_FALSE(dialog.HasComposedSkin()) << path;
        EXPECT_TRUE(dialog.GetWindowRegion().IsEmpty()) << path;
        // Still a plain dialog: the template size, the plain face, Enter ends it.
        EXPECT_EQ(dialog.GetClientRect(), CRect(0, 0, 150, 100)) << path;
        dialog.Show(true);
        EXPECT_EQ(dialog.Grab().At(75, 50), kPlainFace) << path;
        // The timer cannot fire before RunModal pumps messages, so setting the callback on the
        // next line is early enough. The key press then arrives inside the modal loop, where it
        // can end the dialog.
        dialog.SetTimer(1, 10);
        dialog.onTimer = [&](std::uint32_t id) {
            dialog.KillTimer(id);
            QTest::keyClick(WindowAccess::Widget(dialog), Qt::Key_Return);
        };
        EXPECT_EQ(RunModal(dialog), IDOK) << path;
    }
}

TEST_F(SkinDialogTest, TheWarningBoxNeverWaitsForAnAnswerNobodyCanGive) {
    // The real box, on the offscreen display the tests run on: it closes itself.
    SetPlainMessageBox(nullptr);
    ASSERT_FALSE(IsDisplayAttended());
    const std::uint32_t start = GetTickCount();
    TestDialog dialog(&pack, dir.File("no-such-file.ini"));
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.mask, 0x1u);
    // Unsigned subtraction gives the right elapsed time even if the tick counter wraps between the
    // two readings.
    EXPECT_LT(GetTickCount() - start, 3000u);
}

// The first dialog has a good skin and a missing bitmap, which gives 2; the second has no pack, so
// both loads fail and give 3. Each reports once, and the list keeps both warnings in that order.
TEST_F(SkinDialogTest, NullPackageAndMissingControlBitmapSetTheirBits) {
    {
        TestDialog dialog(&pack, WriteSkin(), "absent.bmp");
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.mask, 0x2u);
        EXPECT_TRUE(dialog.HasComposedSkin());
    }
    TestDialog dialog(nullptr, WriteSkin());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.mask, 0x3u);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("Test", 2));
    EXPECT_EQ(warnings[1], FormatCreateFailure("Test", 3));
}

// For skin type 2 the maximum width comes from the pieces: of 200, 180 and 210 the widest wins,
// and the 5000 from the file is not used. The maximum height stays at -1, no limit.
TEST_F(SkinDialogTest, LimitsAndTheVerticalSkinsWidestPiece) {
    skintest::WritePiece(dir.File("v1.bmp"), 200, 20, PieceColour(1));
    skintest::WritePiece(dir.File("v2.bmp"), 180, 10, PieceColour(2));
    skintest::WritePiece(dir.File("v3.bmp"), 210, 20, PieceColour(3));
    TestDialog dialog(&pack, WriteSkin({{"SkinType", "2"},
                                        {"MaxHeight", "5000"},
                                        {"MinWidth", "150"},
                                        {"SkinBitmap1", "v1.bmp"},
                                        {"SkinBitmap2", "v2.bmp"},
                                        {"SkinBitmap3", "v3.bmp"}}));
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.HasComposedSkin());
    EXPECT_EQ(dialog.GetMaxWidth(), 210);
    EXPECT_EQ(dialog.GetMaxHeight(), -1);

    // MaxWidth=300 with MinWidth 400 and MinHeight 240 loads ("MaxWidth" is the height).
    TestDialog loads(
        &pack,
        WriteSkin({{"MinWidth", "400"}, {"MinHeight", "240"}, {"MaxWidth", "300"}}, "ok.ini"));
    ASSERT_TRUE(loads.Create());
    EXPECT_TRUE(loads.HasComposedSkin());
    // The default of 200 by 120 is below the minimum on both axes, so the window opens at 400 by
    // 240.
    EXPECT_EQ(loads.GetClientRect(), CRect(0, 0, 400, 240)); // the default raised to the minimum
}

// An anchor is a kind followed by four numbers. Kind 5 keeps the left and top and treats the last
// two numbers as gaps to the right and bottom edges: in a 400 by 300 window, 80 and 24 give 400 -
// 80 = 320 and 300 - 24 = 276.
TEST_F(SkinDialogTest, AnchorsPlaceControlsAndFollowResizes) {
    TestDialog dialog(&pack, WriteSkin({{"DefaultWidth", "400"}, {"DefaultHeight", "300"}}));
    ASSERT_TRUE(dialog.Create());
    Window stretched, fixed, other;
    ASSERT_TRUE(stretched.CreateChild(dialog, CRect(0, 0, 5, 5), 10));
    ASSERT_TRUE(fixed.CreateChild(dialog, CRect(1, 2, 3, 4), 11));
    // Turns a control's screen rectangle into the dialog's client coordinates, so the expected
    // values do not depend on where the dialog stands.
    auto placed = [&](const Window& control) {
        const CRect r = control.GetWindowRect();
        const CPoint origin = dialog.ClientToScreen(CPoint(0, 0));
        return CRect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
    };
    dialog.AddAnchor(10, {5, 10, 20, 80, 24}, 1);
    // The control is moved as soon as the anchor is added, without waiting for a resize.
    EXPECT_EQ(placed(stretched), CRect(10, 20, 320, 276));
    dialog.AddAnchor(10, {1, 0, 0, 5, 5}, 1);  // the first registration holds
    dialog.AddAnchor(11, {10, 20, 30, 40}, 1); // four numbers place nothing
    dialog.AddAnchor(99, {1, 0, 0, 5, 5}, 1);  // no such child
    EXPECT_EQ(placed(fixed), CRect(1, 2, 3, 4));

    const CRect w = dialog.GetWindowRect();
    // With 100 more pixels of width the right edge goes from 320 to 420; the height is unchanged
    // and so is the bottom. The control whose anchor was refused stays where it was.
    dialog.Move(CRect(w.left, w.top, w.left + 500, w.top + 300));
    EXPECT_EQ(placed(stretched), CRect(10, 20, 420, 276));
    EXPECT_EQ(placed(fixed), CRect(1, 2, 3, 4));
    CRect out;
    // Kind 4 measures from the bottom right corner and gives a fixed size: 500 - 50 = 450 and 300
    // - 40 = 260, then 30 wide and 20 high.
    EXPECT_TRUE(dialog.GetAnchorRect(out, {4, 50, 40, 30, 20}));
    EXPECT_EQ(out, CRect(450, 260, 480, 280));
    EXPECT_FALSE(dialog.GetAnchorRect(out, {4, 50, 40, 30}));
}

// A press in a resize area becomes a non-client press with that edge's hit code; a press elsewhere
// becomes a caption press, so the dialog can be dragged by its face.
TEST_F(SkinDialogTest, PressesStartResizeOrCaptionDrag) {
    skintest::WritePiece(dir.File("v1.bmp"), 200, 20, PieceColour(1));
    skintest::WritePiece(dir.File("v2.bmp"), 200, 10, PieceColour(2));
    skintest::WritePiece(dir.File("v3.bmp"), 200, 20, PieceColour(3));
    TestDialog dialog(&pack, WriteSkin({{"SkinType", "2"},
                                        {"MinWidth", "150"},
                                        {"SkinBitmap1", "v1.bmp"},
                                        {"SkinBitmap2", "v2.bmp"},
                                        {"SkinBitmap3", "v3.bmp"},
                                        {"ResizeArea1", "0,0,200,4"},
                                        {"ResizeArea2", "0,4,200,4"}}));
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    Message press;
    press.id = WM_LBUTTONDOWN;
    press.wParam = MK_LBUTTON;
    press.lParam = MakeLParam(50, 118); // inside the second area: (0, 116)-(200, 120)
    SendMessage(dialog.Handle(), press);
    press.lParam = MakeLParam(50, 60);
    SendMessage(dialog.Handle(), press);
    // The non-client presses are not in the log until messages have been pumped, so the queue gets
    // some turns before the counts are read.
    for (int i = 0; i < 10; ++i)
        PumpOne(0);
    EXPECT_EQ(dialog.Count(WM_NCLBUTTONDOWN, HTBOTTOM), 1);
    EXPECT_EQ(dialog.Count(WM_NCLBUTTONDOWN, HTCAPTION), 1);
    EXPECT_EQ(dialog.Count(WM_NCLBUTTONDOWN, HTTOP), 0);

    // The mouse does not move: the 12th still tick of the watch posts the button's release.
    ASSERT_TRUE(PumpUntil([&] { return dialog.Count(WM_LBUTTONUP, 0) == 1; }));
    EXPECT_GE(dialog.Count(WM_TIMER, CSkinDialog::kDragWatchTimer), 12);
}

// The cursor over each resize area of an eight-piece and of a vertical skin; elsewhere the
// window's own arrow.
TEST_F(SkinDialogTest, EachResizeAreaShowsItsCursor) {
    skintest::WritePiece(dir.File("v1.bmp"), 200, 20, PieceColour(1));
    skintest::WritePiece(dir.File("v2.bmp"), 200, 10, PieceColour(2));
    skintest::WritePiece(dir.File("v3.bmp"), 200, 20, PieceColour(3));
    const std::map<std::string, std::string> eight = {
        {"ResizeArea1", "0,0,8,8"}, {"ResizeArea2", "8,0,8,8"}, {"ResizeArea3", "0,8,8,8"},
        {"ResizeArea4", "8,8,8,8"}, {"ResizeArea5", "8,0,8,4"}, {"ResizeArea6", "0,8,4,8"},
        {"ResizeArea7", "4,8,4,8"}, {"ResizeArea8", "8,4,8,4"}};
    const std::map<std::string, std::string> vertical = {
        {"SkinType", "2"},           {"MinWidth", "150"},       {"SkinBitmap1", "v1.bmp"},
        {"SkinBitmap2", "v2.bmp"},   {"SkinBitmap3", "v3.bmp"}, {"ResizeArea1", "0,0,200,4"},
        {"ResizeArea2", "0,4,200,4"}};
    using Probe = std::pair<CPoint, Qt::CursorShape>;
    // The maps are held by reference, so they are declared before this table and have to outlive
    // it.
    const struct {
        const char* name;
        const std::map<std::string, std::string>& keys;
        std::vector<Probe> probes;
    } skins[] = {
        {"eight.ini",
         eight,
         {{CPoint(2, 2), Qt::SizeFDiagCursor},
          {CPoint(196, 2), Qt::SizeBDiagCursor},
          {CPoint(2, 116), Qt::SizeBDiagCursor},
          {CPoint(196, 116), Qt::SizeFDiagCursor},
          {CPoint(100, 2), Qt::SizeVerCursor},
          {CPoint(2, 60), Qt::SizeHorCursor},
          {CPoint(198, 60), Qt::SizeHorCursor},
          {CPoint(100, 118), Qt::SizeVerCursor},
          {CPoint(100, 60), Qt::ArrowCursor}}},
        {"vertical.ini",
         vertical,
         {{CPoint(50, 2), Qt::SizeVerCursor},
          {CPoint(50, 118), Qt::SizeVerCursor},
          {CPoint(50, 60), Qt::ArrowCursor}}},
    };
    for (const auto& skin : skins) {
        TestDialog dialog(&pack, WriteSkin(skin.keys, skin.name));
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(dialog.HasComposedSkin());
        // The lower probes, at y 116 and 118, hit their areas only at this height.
        ASSERT_EQ(dialog.GetClientRect().Height(), 120) << skin.name;
        dialog.Show(true);
        for (const auto& [point, shape] : skin.probes) {
            const CPoint onScreen = dialog.ClientToScreen(point);
            // WM_SETCURSOR carries a hit code and a mouse message but no position, so the real
            // cursor has to be put at the point before the message is sent.
            QCursor::setPos(onScreen.x, onScreen.y);
            SendMessage(dialog.Handle(),
                        Message{WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE)});
            EXPECT_EQ(WindowAccess::Widget(dialog)->cursor().shape(), shape)
                << skin.name << " at " << point.x << "," << point.y;
        }
    }
}

// The user's resizing stops at the skin's maximum: the key "MaxHeight" holds the width and
// "MaxWidth" the height.
TEST_F(SkinDialogTest, UserResizingStopsAtTheCrossedMaximumKeys) {
    const struct {
        const char* maxHeightKey;
        const char* maxWidthKey;
        // The drag asks for 200 + 200 = 400 by 120 + 200 = 320. Each axis is cut at its own limit,
        // and -1 leaves it alone: limits -1 and 170 give 400 by 170.
        CSize reached;
    } cases[] = {{"260", "150", CSize(260, 150)},
                 {"-1", "170", CSize(400, 170)},
                 {"230", "-1", CSize(230, 320)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maxHeightKey) + " " + c.maxWidthKey);
        TestDialog dialog(&pack, WriteSkin({{"MaxHeight", c.maxHeightKey},
                                            {"MaxWidth", c.maxWidthKey},
                                            {"ResizeArea4", "8,8,8,8"}}));
        ASSERT_TRUE(dialog.Create());
        dialog.Show(true);
        // The native window handle used below has to exist and be exposed before mouse events are
        // sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowAccess::Widget(dialog)));
        ASSERT_EQ(dialog.GetClientRect(), CRect(0, 0, 200, 120));
        QWindow* native = WindowAccess::Widget(dialog)->windowHandle();
        QTest::mousePress(native, Qt::LeftButton, Qt::NoModifier, QPoint(196, 116));
        // Gives the press time to start the resize; the move that follows has to find it already
        // running.
        for (int i = 0; i < 5; ++i)
            PumpOne(0);
        QTest::mouseMove(native, QPoint(396, 316)); // 200 wider and taller than the press
        QTest::mouseRelease(native, Qt::LeftButton, Qt::NoModifier, QPoint(396, 316));
        EXPECT_EQ(CSize(dialog.GetClientRect().Width(), dialog.GetClientRect().Height()),
                  c.reached);
    }
}

// The drag watch counts its still ticks again from the last movement of the mouse.
TEST_F(SkinDialogTest, TheDragWatchRestartsWhenTheMouseMoves) {
    TestDialog dialog(&pack, WriteSkin());
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    const CPoint start = dialog.ClientToScreen(CPoint(100, 60));
    // The cursor is placed before the press, so the watch begins from a known position.
    QCursor::setPos(start.x, start.y);
    SendMessage(dialog.Handle(), Message{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(100, 60)});
    const auto ticks = [&] { return dialog.Count(WM_TIMER, CSkinDialog::kDragWatchTimer); };
    // Six ticks are half of the twelve still ticks that bring the release, so it must not have
    // come yet.
    ASSERT_TRUE(PumpUntil([&] { return ticks() >= 6; }));
    ASSERT_EQ(dialog.Count(WM_LBUTTONUP, 0), 0);
    QCursor::setPos(start.x + 5, start.y + 3);
    const int movedAt = ticks();
    ASSERT_TRUE(PumpUntil([&] { return dialog.Count(WM_LBUTTONUP, 0) == 1; }));
    // If the count had gone on from before, the release would have come about 6 ticks later. At
    // least 11 more shows a fresh start, with one tick of slack around the movement.
    EXPECT_GE(ticks(), movedAt + 11);
}

// A double click inside the area enlarges the dialog to its limits at the screen's origin, and the
// next one restores the earlier rectangle. The area is 4000 wide, so the same point still lies
// inside it after the dialog has grown to 1024.
TEST_F(SkinDialogTest, DoubleClickTogglesTheSize) {
    // "MaxHeight" -1 (width: the screen) and "MaxWidth" 500 (height) on 1024 by 768.
    TestDialog dialog(&pack, WriteSkin({{"MaxHeight", "-1"}, {"MaxWidth", "500"}}));
    ASSERT_TRUE(dialog.Create());
    const CRect before = dialog.GetWindowRect();
    Message click;
    click.id = WM_LBUTTONDBLCLK;
    click.lParam = MakeLParam(50, 60); // outside DoubleClickArea (0,0)-(4000,16)
    SendMessage(dialog.Handle(), click);
    EXPECT_EQ(dialog.GetWindowRect(), before);
    click.lParam = MakeLParam(50, 5);
    SendMessage(dialog.Handle(), click);
    EXPECT_EQ(dialog.GetWindowRect(), CRect(0, 0, 1024, 500));
    SendMessage(dialog.Handle(), click);
    EXPECT_EQ(dialog.GetWindowRect(), before);

    // With "MaxHeight" 2000 on a 1024-wide screen the width is DefaultWidth.
    TestDialog wide(
        &pack, WriteSkin({{"MaxHeight", "2000"}, {"DoubleClickArea", "-1,-1,0,0"}}, "wide.ini"));
    ASSERT_TRUE(wide.Create());
    // Called directly, so the result does not depend on the double-click area. No height limit is
    // set here, which makes the height the screen's 768.
    wide.ToggleSize();
    EXPECT_EQ(wide.GetWindowRect(), CRect(0, 0, 200, 768));
}

// A single bitmap replaces the composed skin and sets the window's size and shape: 60 by 40 less
// the 10 by 10 key-coloured corner leaves 2300 pixels.
TEST_F(SkinDialogTest, SingleBitmapSkinIgnoresAreasAndDoubleClicks) {
    CImage picture(60, 40);
    picture.Fill(RGB(10, 120, 30));
    picture.FillRect(0, 0, 10, 10, kKey);
    picture.SaveBmp(dir.File("single.bmp"));
    TestDialog dialog(&pack, WriteSkin());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.SetSkinBitmap(dir.File("single.bmp"), kKey, true));
    // A failed load returns false and leaves the bitmap already in use, as the checks after it
    // show.
    EXPECT_FALSE(dialog.SetSkinBitmap(dir.File("absent.bmp"), kKey, true));
    EXPECT_TRUE(dialog.HasBitmapSkin());
    EXPECT_FALSE(dialog.HasComposedSkin());
    EXPECT_EQ(dialog.GetClientRect(), CRect(0, 0, 60, 40));
    EXPECT_EQ(dialog.GetWindowRegion().Area(), 60 * 40 - 100);
    dialog.Show(true);
    EXPECT_EQ(dialog.Grab().At(30, 30), RGB(10, 120, 30));
    EXPECT_EQ(dialog.Grab().At(5, 5), kKey);

    const CRect before = dialog.GetWindowRect();
    Message message;
    message.id = WM_LBUTTONDBLCLK;
    message.lParam = MakeLParam(30, 5);
    SendMessage(dialog.Handle(), message);
    EXPECT_EQ(dialog.GetWindowRect(), before);
    message.id = WM_LBUTTONDOWN;
    // In a window 60 wide the composed skin's area 2 would cover x from 60 - 8 = 52 to 60, so (55,
    // 5) would start a corner resize. Here it drags by the caption.
    message.lParam = MakeLParam(55, 5); // where the composed skin had its top-right area
    SendMessage(dialog.Handle(), message);
    for (int i = 0; i < 5; ++i)
        PumpOne(0);
    EXPECT_EQ(dialog.Count(WM_NCLBUTTONDOWN, HTCAPTION), 1);
    EXPECT_EQ(dialog.Count(WM_NCLBUTTONDOWN, HTTOPRIGHT), 0);
}

TEST_F(SkinDialogTest, ColourReplacementAppliesToTheComposedImage) {
    TestDialog dialog(&pack, WriteSkin());
    // Set before Create, because the image is composed while the dialog is being created. The
    // probe of piece 1 shows that other colours are left alone.
    dialog.SetColorReplace(PieceColour(5), RGB(1, 1, 1));
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    EXPECT_EQ(dialog.Grab().At(100, 5), RGB(1, 1, 1));
    EXPECT_EQ(dialog.Grab().At(5, 5), PieceColour(1));
}

// The dialog already has its window when DoModal starts, and the key comes from a timer inside the
// loop. The counters show that each key reached its own handler once and not the other one.
TEST_F(SkinDialogTest, EnterAndEscapeReachOkAndCancel) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        TestDialog dialog(&pack, WriteSkin());
        dialog.onTimer = [&](std::uint32_t id) {
            dialog.KillTimer(id);
            QTest::keyClick(WindowAccess::Widget(dialog), key);
        };
        ASSERT_TRUE(dialog.Create());
        dialog.SetTimer(1, 10);
        const int code = dialog.DoModal();
        EXPECT_EQ(code, key == Qt::Key_Return ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.oks, key == Qt::Key_Return ? 1 : 0);
        EXPECT_EQ(dialog.cancels, key == Qt::Key_Escape ? 1 : 0);
    }
}

// Ends the dialog while one of its own timer handlers is still on the stack. Timer 1 starts Shake,
// timer 2 calls OnOK within it, and both the handler and DoModal must still return normally.
TEST_F(SkinDialogTest, ModalDialogClosedFromItsOwnTimerDuringANestedLoop) {
    TestDialog dialog(&pack, WriteSkin());
    bool modalInside = false;
    bool shakeReturned = false;
    dialog.onTimer = [&](std::uint32_t id) {
        // Stopped first, because Shake pumps messages: a timer 1 still running at 10 ms would come
        // in again and start a second shake inside the first.
        dialog.KillTimer(id);
        if (id == 1) {
            modalInside = dialog.IsModalDialog();
            dialog.SetTimer(2, 30);
            dialog.Shake(300, 6); // pumps: timer 2 arrives inside and ends the dialog
            shakeReturned = true;
        } else {
            dialog.OnOK();
        }
    };
    ASSERT_TRUE(dialog.Create());
    const CRect home = dialog.GetWindowRect();
    dialog.SetTimer(1, 10);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(modalInside);
    EXPECT_TRUE(shakeReturned);
    EXPECT_EQ(dialog.oks, 1);
    // DoModal made no window here, so it keeps it; the shake put it back.
    EXPECT_EQ(dialog.GetWindowRect(), home);
}

// Here the window goes away altogether during the nested loop. With no OnOK or OnCancel to supply
// a code, DoModal returns -1.
TEST_F(SkinDialogTest, DialogDestroyedFromItsTimerWhileItShakes) {
    // On the heap because DeleteWindowWhenIdle deletes it; the test must not use the pointer once
    // DoModal has returned.
    auto* dialog = new TestDialog(&pack, WriteSkin());
    bool shakeReturned = false;
    dialog->onTimer = [&](std::uint32_t id) {
        dialog->KillTimer(id);
        if (id == 1) {
            dialog->SetTimer(2, 30);
            dialog->Shake(2000, 6);
            shakeReturned = true;
            return;
        }
        // An immediate delete would destroy the dialog while Shake and two timer handlers are
        // still running on it, so the deletion is left until later.
        DeleteWindowWhenIdle(dialog);
    };
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(dialog->SetTimer(1, 10));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog->DoModal(), -1);
    EXPECT_TRUE(shakeReturned);
    // The shake stopped with the window, well before its two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    // Gives work still in the queue a chance to run while the fixture exists.
    for (int i = 0; i < 10; ++i)
        PumpOne(0);
}

} // namespace
