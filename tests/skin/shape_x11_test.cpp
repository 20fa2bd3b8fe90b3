// A skinned dialog's shape on a real X server: where its composed skin has the transparent
// key, the screen shows what lies below. Runs under Xvfb (a CTest entry starts it with
// xvfb-run); on the offscreen platform it skips.
#include "skin/skin_dialog.h"

#include "foundation/pack.h"
#include "skin_fixtures.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <QGuiApplication>
#include <QScreen>

using namespace fixtures;
using skintest::kKey;
using skintest::PieceColour;

namespace {

constexpr COLORREF kBelow = RGB(0x10, 0xC0, 0x30);
constexpr COLORREF kClient = RGB(0xF0, 0xE0, 0xD0); // the fixture skin's ClientColor

QImage RootPixels(int width, int height) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, 0, 0, width, height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A 16 by 16 corner whose quarter at (qx, qy) is the key.
void WriteKeyedCorner(const std::string& path, COLORREF colour, int qx, int qy) {
    CImage corner(16, 16);
    corner.Fill(colour);
    corner.FillRect(qx, qy, 8, 8, kKey);
    corner.SaveBmp(path);
}

struct SkinShapeOnX11 : WindowTest {
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
};

TEST_F(SkinShapeOnX11, KeyColouredAreasOfTheSkinShowWhatLiesBelow) {
    testsupport::TempDir dir;
    skintest::WriteEightPieces(dir);
    WriteKeyedCorner(dir.File("p1.bmp"), PieceColour(1), 0, 0); // top-left quarter
    WriteKeyedCorner(dir.File("p4.bmp"), PieceColour(4), 8, 8); // bottom-right quarter
    testsupport::WriteFile(dir.File("skin.ini"), skintest::DefineText());
    CPackEx pack;
    ASSERT_TRUE(pack.Open(dir.File("none.pkg"), dir.Path()));

    Recorder below(kBelow);
    ASSERT_TRUE(below.CreateTopLevel(CRect(0, 0, 400, 300)));
    below.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(below)));

    CSkinDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.LoadSkin(dir.File("skin.ini"), &pack));
    const CRect at(50, 40, 250, 160); // the skin's default size, 200 by 120
    dialog.Move(at);
    dialog.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
    ASSERT_TRUE(PumpUntil(
        [&] { return PixelAt(RootPixels(400, 300), 50 + 12, 40 + 12) == PieceColour(1); }));

    const QImage screen = RootPixels(400, 300);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    const Probe probes[] = {
        {1, 1, kBelow},
        {7, 7, kBelow}, // the key quarter of the top-left corner
        {8, 8, PieceColour(1)},
        {12, 3, PieceColour(1)}, // the rest of that corner
        {199, 119, kBelow},
        {192, 112, kBelow}, // the key quarter of the bottom-right
        {191, 111, PieceColour(4)},
        {196, 106, PieceColour(4)},
        {100, 60, kClient}, // the client fill
        {-1, 60, kBelow},
        {200, 60, kBelow}, // outside the window
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelAt(screen, at.left + p.x, at.top + p.y), p.colour) << p.x << "," << p.y;
}

} // namespace
