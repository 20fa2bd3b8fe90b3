// The slider, the progress bar, the list box and the peak meter drawn from the default skin on
// a felt card as the screens show them, checked for where each control's picture lies. With
// QINVAR_SCREENSHOT_DIR set, each picture is written there as NAME.png.
#include "skin/bitmap_slider.h"
#include "skin/image_list.h"
#include "skin/list_box_ex.h"
#include "skin/peak_meter_ctrl.h"
#include "skin/progress_ctrl_ex.h"

#include "default_skin.h"
#include "screenshot_layout.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::Settle;
using namespace platform;
using namespace screenshot;

// Each test shows a felt-coloured host, creates its controls on it, puts them into the state to be
// pictured and ends in Check. Check grabs the host, passes the picture to Shoot and compares it
// with the controls' places. Those places are in host coordinates, and felt serves both as the
// ground a control must differ from and as the colour expected around it. ShowHost has to come
// before any control is created, since the host is their parent.
constexpr COLORREF kFelt = RGB(0x1E, 0x5A, 0x36);
constexpr COLORREF kCream = RGB(0xFB, 0xF3, 0xDF);
constexpr COLORREF kGold = RGB(0xD8, 0xA9, 0x4A);
constexpr COLORREF kInk = RGB(0x3A, 0x24, 0x10);
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);

// The controls are locals of the test body, so they are already gone when TearDown destroys the
// host.
struct ControlScreenshots : skintest::DefaultSkin {
    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        host.colour = kFelt;
    }
    // The reverse of SetUp: the host goes first, Settle lets the events it left behind run, and
    // only then does the base fixture take down what they may still use.
    void TearDown() override {
        host.Destroy();
        Settle();
        skintest::DefaultSkin::TearDown();
    }
    void ShowHost(const CRect& rect) {
        ASSERT_TRUE(host.CreateTopLevel(rect, &main));
        host.Show(true);
    }
    // Shoots the card and checks that the controls' places hold pictures of their own and that
    // the felt is untouched elsewhere.
    void Check(const std::string& name, std::vector<Part> parts) {
        // Lets pending paints finish, so that the grab shows the state the test has just set.
        Settle();
        const WindowPicture picture = host.Grab();
        Shoot(name, picture, Region());
        const CRect client = host.GetClientRect();
        // Added last because it spans the whole client, the controls' places included; it is meant
        // for what the parts before it leave over.
        parts.push_back(ColourPart("felt", client, kFelt));
        ExpectLayout(name, picture, {CSize(client.Width(), client.Height()), nullptr, parts});
    }

    fixtures::Recorder host;
};

TEST_F(ControlScreenshots, Sliders) {
    ShowHost(CRect(200, 200, 380, 330));
    CBitmapSlider music, held, vertical;
    // The places must not overlap, or one control would be drawn into another's part. The
    // horizontal sliders end at x 140 and the vertical one starts at 150.
    const CRect musicPlace(20, 20, 140, 40), heldPlace(20, 60, 140, 80),
        verticalPlace(150, 10, 166, 110);
    ASSERT_TRUE(music.Create(host, musicPlace, 1));
    ASSERT_TRUE(music.SetBitmapChannel(g_Pack.GetFile("slider_back.bmp"), "", true, kMagenta));
    ASSERT_TRUE(music.SetBitmapThumb(g_Pack.GetFile("slider_thumb.bmp"),
                                     g_Pack.GetFile("slider_thumb_a.bmp"), true, kMagenta));
    music.SetPos(25);
    ASSERT_TRUE(held.Create(host, heldPlace, 2));
    ASSERT_TRUE(held.SetBitmapChannel(g_Pack.GetFile("slider_back.bmp"), "", true, kMagenta));
    ASSERT_TRUE(held.SetBitmapThumb(g_Pack.GetFile("slider_thumb.bmp"),
                                    g_Pack.GetFile("slider_thumb_a.bmp"), true, kMagenta));
    held.SetPos(70);
    ASSERT_TRUE(vertical.Create(host, verticalPlace, 3));
    vertical.SetVertical(true);
    vertical.SetDrawFocusRect(false);
    ASSERT_TRUE(vertical.SetBitmapChannel(g_Pack.GetFile("slider_back_v.bmp"), "", true, kMagenta));
    ASSERT_TRUE(vertical.SetBitmapThumb(g_Pack.GetFile("slider_thumb_v.bmp"),
                                        g_Pack.GetFile("slider_thumb_va.bmp"), true, kMagenta));
    vertical.SetPos(40);
    for (CBitmapSlider* s : {&music, &held, &vertical})
        s->Show(true);
    // The second slider is being dragged: its thumb shows held.
    Settle();
    // The press must land on the thumb, so its centre is asked for with the same 70 that SetPos
    // was given. The point is in the slider's own coordinates: 10 is half of its height of 20,
    // which is y 70 on the host.
    const int centre = held.CentreForPos(70);
    fixtures::Press(held, {centre, 10});
    // Runs between Press and Release, as the held thumb is there to be pictured only while the
    // button is down.
    Check("slider",
          {DrawnPart("music slider", musicPlace, kFelt), DrawnPart("held slider", heldPlace, kFelt),
           DrawnPart("vertical slider", verticalPlace, kFelt)});
    // Ends the drag before the slider goes out of scope.
    fixtures::Release(held, {centre, 10});
}

TEST_F(ControlScreenshots, ProgressBars) {
    ShowHost(CRect(200, 200, 440, 300));
    CProgressCtrlEx plain, skinned;
    const CRect plainPlace(20, 16, 220, 36), skinnedPlace(20, 56, 220, 78);
    ASSERT_TRUE(plain.Create(host, plainPlace, 1));
    // This bar keeps its built-in colours and font; the other one has them all replaced.
    plain.SetPos(37);
    ASSERT_TRUE(skinned.Create(host, skinnedPlace, 2));
    skinned.SetBarColor(kGold);
    skinned.SetBkColor(kCream);
    skinned.SetTextColor(kInk);
    skinned.SetBarTextColor(kInk);
    skinned.SetFont(Font("\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", 13, FW_BOLD)); // 新細明體
    skinned.SetPos(62);
    plain.Show(true);
    skinned.Show(true);
    Check("progress", {DrawnPart("plain bar", plainPlace, kFelt),
                       DrawnPart("skinned bar", skinnedPlace, kFelt)});
}

TEST_F(ControlScreenshots, ServerListBox) {
    // As the welcome screen lists the servers: one 24-pixel icon per server from its strip.
    ShowHost(CRect(200, 200, 460, 412));
    // The list gets a pointer to icons. Being declared first, icons is destroyed after the list.
    CImageList icons;
    // The strip is cut into icons 24 pixels wide. The table below uses indexes 0 to 3, so the
    // strip must hold at least four, 96 pixels.
    ASSERT_TRUE(
        icons.Load(g_Pack.GetFile(g_SkinIni.GetString("WelcomeScreen", "ServerIcon", "")), 24));
    CListBoxEx list;
    const CRect place(16, 16, 244, 196);
    ASSERT_TRUE(list.Create(host, place, 2004));
    list.SetBkColor(kCream);
    list.SetImageList(&icons);
    // The icon stands for the state of a server, not for the server itself, so the two open ones
    // share index 0.
    const struct {
        const char* name;
        int icon;
    } servers[] = {
        {"\xA5\x78\xA5\x5F\xA4\x40\xC0\x5D", 0},         // 台北一館, open
        {"\xA5\x78\xA4\xA4\xA4\x47\xC0\x5D", 1},         // 台中二館, busy
        {"\xB0\xAA\xB6\xAF\xA4\x54\xC0\x5D", 2},         // 高雄三館, full
        {"\xB7\x73\xA4\xE2\xBD\x6D\xB2\xDF\xB3\xF5", 0}, // 新手練習場, open
        {"\xBA\xFB\xAD\xD7\xA4\xA4", 3},                 // 維修中, closed
    };
    for (const auto& server : servers)
        list.AddItem(server.name, server.icon);
    // Indexes count from 0, so 4 is the last row, the closed server. With row 1 selected, the
    // picture holds ordinary, selected and disabled rows at once.
    list.EnableItem(4, false);
    list.SetCurSel(1);
    list.Show(true);
    list.SetFocus();
    Check("listbox", {DrawnPart("server list", place, kFelt)});
}

TEST_F(ControlScreenshots, PeakMeter) {
    ShowHost(CRect(200, 200, 420, 340));
    CPeakMeterCtrl columns, rows;
    // The columns get 96 pixels for six bands, 16 each, and the rows 108 pixels for four bands, 27
    // each.
    const CRect columnsPlace(16, 16, 112, 124), rowsPlace(124, 16, 204, 124);
    ASSERT_TRUE(columns.Create(0, columnsPlace, host, 1));
    columns.SetMeterBands(6, 12);
    columns.ShowGrid(true, RGB(0x20, 0x20, 0x20));
    const int levels[6] = {92, 75, 60, 44, 30, 12};
    // The numbers after the array are the first band and the count. The count must not exceed the
    // array's length, and here it equals the bands set above.
    columns.SetData(levels, 0, 6);
    columns.DecayStep();
    ASSERT_TRUE(rows.Create(kPeakMeterHorizontal, rowsPlace, host, 2));
    rows.SetMeterBands(4, 10);
    const int rowLevels[4] = {85, 65, 40, 20};
    rows.SetData(rowLevels, 0, 4);
    // The steps let the first levels fall, and the same levels are then set again, so the picture
    // shows the bars at fresh values after a decay.
    for (int i = 0; i < 12; ++i)
        rows.DecayStep();
    rows.SetData(rowLevels, 0, 4);
    columns.Show(true);
    rows.Show(true);
    // Asks both meters to repaint with their last data; the Settle at the start of Check carries
    // that out before the grab.
    columns.Invalidate();
    rows.Invalidate();
    Check("peakmeter",
          {DrawnPart("columns", columnsPlace, kFelt), DrawnPart("rows", rowsPlace, kFelt)});
}

} // namespace
