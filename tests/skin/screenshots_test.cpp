// Every window of the toolkit rendered from the default skin, as a user would see it, and
// checked against the layout its skin files give: the skin picture where no control is, each
// button's picture, each label's field and text, and something drawn where an animation, the
// credits or an HTML body belong. With QINVAR_SCREENSHOT_DIR set, each picture is written there
// as NAME.png (pixels outside the window's shape transparent), so the look can be reviewed
// without a display.
#include "foundation/ini_file.h"
#include "skin/about_dlg.h"
#include "skin/message_box_dlg.h"
#include "skin/program_resources.h"
#include "skin/skin_plain_message_box.h"
#include "skin/splash_dlg.h"
#include "skin/splash_dlg_thread.h"
#include "skin/system_message_dlg.h"
#include "skin/wait_dlg.h"

#include "default_skin.h"
#include "lobby/skin_default_font.h"
#include "screenshot_layout.h"
#include "window/window_fixtures.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fixtures::Settle;
using namespace platform;
using namespace screenshot;

// The windows draw their texts in the interface font that start-up makes from the skin.
struct Screenshots : skintest::DefaultSkin {
    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        font.emplace();
    }
    void TearDown() override {
        font.reset();
        skintest::DefaultSkin::TearDown();
    }
    std::optional<fixtures::SkinDefaultFont> font;
};

// Buttons show the first frame of their strip (the normal state) at their place.

TEST_F(Screenshots, Wait) {
    CWaitDlg box(&main);
    ASSERT_TRUE(box.Create());
    fixtures::PumpUntil([] { return false; }, 300); // a few turns of the animation
    const WindowPicture picture = box.Grab();
    Shoot("wait", picture, box.GetWindowRegion());
    const auto skin = SkinPicture("Wait", "WaitBmp");
    const auto cancel = SkinPicture("Wait", "CancelBmp");
    ExpectLayout("wait", picture,
                 {SizeOf(*skin),
                  skin.get(),
                  {BitmapPart("Cancel", SkinPlace("Wait", "CancelPosition"), *cancel),
                   DrawnPart("animation", SkinPlace("Wait", "AnimPosition"))}});
}

TEST_F(Screenshots, Splash) {
    CSplashDlgThread splash;
    ASSERT_TRUE(splash.Start());
    splash.Pump(400);
    const WindowPicture picture = splash.GetDialog()->Grab();
    Shoot("splash", picture, splash.GetDialog()->GetWindowRegion());
    splash.PostQuit();
    Settle();
    CDib skin;
    ASSERT_TRUE(LoadProgramBitmap(CSplashDlg::kPictureName, skin));
    ExpectLayout("splash", picture,
                 {SizeOf(skin), &skin, {DrawnPart("animation", CSplashDlg::kAnimationRect)}});
}

// The runs of rows inside `area` that hold ink (pixels far from `field`), top to bottom, each
// with the columns its ink spans: one run per line of text.
std::vector<CRect> InkLines(const WindowPicture& picture, const CRect& area, COLORREF field) {
    std::vector<CRect> lines;
    bool open = false;
    for (int y = area.top; y < area.bottom; ++y) {
        int left = area.right, right = area.left;
        for (int x = area.left; x < area.right; ++x) {
            if (Distance(picture.At(x, y), field) < 150) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
        if (left >= right) {
            open = false;
            continue;
        }
        if (!open) lines.push_back(CRect(left, y, right, y + 1));
        open = true;
        CRect& line = lines.back();
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
        line.bottom = y + 1;
    }
    return lines;
}

TEST_F(Screenshots, About) {
    CAboutDlg box(&main);
    ASSERT_TRUE(box.Create());
    box.Show(true);
    const auto skin = SkinPicture("About", "AboutBmp");
    const auto ok = SkinPicture("About", "OKBmp");
    // The credits roll on black, filling their panel; the hidden picture later takes its place.
    const Layout layout{SizeOf(*skin),
                        skin.get(),
                        {BitmapPart("OK", SkinPlace("About", "OKPosition"), *ok),
                         LabelPart("credits", SkinPlace("About", "CreditPosition"), RGB(0, 0, 0),
                                   RGB(0xFF, 0xFF, 0xFF))}};
    const Layout hidden{SizeOf(*skin),
                        skin.get(),
                        {BitmapPart("OK", SkinPlace("About", "OKPosition"), *ok),
                         DrawnPart("hidden picture", CAboutDlg::kPictureRect)}};
    // The heading, the edition and the first logo in view, then the staff further on.
    Roll(box.GetCredits(), 230);
    WindowPicture picture = box.Grab();
    Shoot("about", picture, box.GetWindowRegion());
    ExpectLayout("about", picture, layout);
    Roll(box.GetCredits(), 480);
    picture = box.Grab();
    Shoot("about_staff", picture, box.GetWindowRegion());
    ExpectLayout("about_staff", picture, layout);
    for (unsigned vk : CAboutDlg::kHiddenSequence) {
        Message key;
        key.id = WM_KEYDOWN;
        key.wParam = vk;
        box.PreTranslateMessage(box.Handle(), key);
    }
    Settle();
    ASSERT_TRUE(box.IsHiddenMode());
    picture = box.Grab();
    Shoot("about_hidden", picture, box.GetWindowRegion());
    ExpectLayout("about_hidden", picture, hidden);
}

// "確定要離開遊戲嗎?"
constexpr char kLeaveQuestion[] =
    "\xBD\x54\xA9\x77\xAD\x6E\xC2\xF7\xB6\x7D\xB9\x43\xC0\xB8\xB6\xDC?";

// The message box's title, and its body as a text or as something drawn (an HTML body).
std::vector<Part> MessageBoxTexts(bool htmlBody) {
    const char* s = "MessageBox";
    std::vector<Part> parts{LabelPart("title", SkinPlace(s, "TitlePosition"),
                                      g_SkinIni.GetColor(s, "TitleBackColor", 0),
                                      g_SkinIni.GetColor(s, "TitleTextColor", 0))};
    const CRect body = SkinPlace(s, "MessagePosition");
    if (htmlBody)
        parts.push_back(DrawnPart("HTML body", body));
    else
        parts.push_back(LabelPart("message", body, g_SkinIni.GetColor(s, "MessageBackColor", 0),
                                  g_SkinIni.GetColor(s, "MessageTextColor", 0)));
    return parts;
}

TEST_F(Screenshots, MessageBoxes) {
    const char* s = "MessageBox";
    const auto one = SkinPicture(s, "MessageBox1");
    const auto two = SkinPicture(s, "MessageBox2");
    const auto ok = SkinPicture(s, "OKBmp");
    const auto cancel = SkinPicture(s, "CancelBmp");
    struct Case {
        const char* name;
        unsigned style;
        const CImage* skin;
        std::vector<Part> buttons;
    } cases[] = {
        {"message_box_ok",
         0x42u,
         one.get(),
         {BitmapPart("OK", SkinPlace(s, "RightPosition"), *ok)}},
        {"message_box_ok_cancel",
         0x41u,
         two.get(),
         {BitmapPart("OK", SkinPlace(s, "LeftPosition"), *ok),
          BitmapPart("Cancel", SkinPlace(s, "RightPosition"), *cancel)}},
    };
    for (const Case& c : cases) {
        CMessageBoxDlg box(c.style, &main);
        box.m_strMessage = kLeaveQuestion;
        ASSERT_TRUE(box.Create());
        box.Show(true);
        Settle();
        const WindowPicture picture = box.Grab();
        Shoot(c.name, picture, box.GetWindowRegion());
        Layout layout{SizeOf(*c.skin), c.skin, c.buttons};
        for (Part& text : MessageBoxTexts(false))
            layout.parts.push_back(std::move(text));
        ExpectLayout(c.name, picture, layout);
    }
    g_strHtmlFormat =
        testsupport::ReadFile(g_Pack.GetFile(g_SkinIni.GetString("System", "HtmlFormat", "")));
    CMessageBoxDlg box(0x82, &main);
    // "<b>伺服器公告</b><br>今晚 23:00 維修一小時。"
    box.m_strMessage = "<b>\xA6\xF8\xAA\x41\xBE\xB9\xA4\xBD\xA7\x69</b><br>\xA4\xB5\xB1\xDF 23:00 "
                       "\xBA\xFB\xAD\xD7\xA4\x40\xA4\x70\xAE\xC9\xA1\x43";
    ASSERT_TRUE(box.Create());
    box.Show(true);
    Settle();
    const WindowPicture picture = box.Grab();
    Shoot("message_box_html", picture, box.GetWindowRegion());
    Layout layout{SizeOf(*one), one.get(), {BitmapPart("OK", SkinPlace(s, "RightPosition"), *ok)}};
    for (Part& text : MessageBoxTexts(true))
        layout.parts.push_back(std::move(text));
    ExpectLayout("message_box_html", picture, layout);
    g_strHtmlFormat.clear();
}

// A control's place from an anchored position of a per-dialog skin file (anchor, x, y, w, h)
// in a window of `size`: the anchors the system message's file uses.
CRect Anchored(const CIniFile& ini, const char* key, CSize size) {
    std::vector<int> v;
    ini.GetIntArray("Control", key, v);
    if (v.size() != 5) {
        ADD_FAILURE() << key;
        return CRect();
    }
    const int x = v[1], y = v[2], w = v[3], h = v[4];
    switch (v[0]) {
    case 2: // x from the right edge
        return CRect(size.cx - x, y, size.cx - x + w, y + h);
    case 5: // w and h are the right and bottom margins
        return CRect(x, y, size.cx - w, size.cy - h);
    case 6: // stretched across, h the bottom coordinate
        return CRect(x, y, size.cx - w, h);
    default:
        ADD_FAILURE() << key << ": anchor " << v[0];
        return CRect();
    }
}

TEST_F(Screenshots, SystemMessage) {
    g_strHtmlFormat =
        testsupport::ReadFile(g_Pack.GetFile(g_SkinIni.GetString("System", "HtmlFormat", "")));
    CIniFile file;
    file.SetFileName(g_Pack.GetFile(g_SkinIni.GetString("SystemMessage", "SystemMessageIni", "")));
    const CSize size(file.GetInt("Define", "DefaultWidth", 0),
                     file.GetInt("Define", "DefaultHeight", 0));
    // The eight frame pieces: corners 1-4 (top-left, top-right, bottom-left, bottom-right),
    // then the edges 5-8 (top, left, right, bottom), each edge from its first tile on.
    std::vector<std::unique_ptr<CImage>> piece;
    for (int i = 1; i <= 8; ++i)
        piece.push_back(Picture(file.GetString("Define", "SkinBitmap" + std::to_string(i), "")));
    auto w = [&](int i) { return piece[static_cast<std::size_t>(i - 1)]->GetWidth(); };
    auto h = [&](int i) { return piece[static_cast<std::size_t>(i - 1)]->GetHeight(); };
    auto at = [&](int i, int x, int y) { return CRect(x, y, x + w(i), y + h(i)); };
    std::vector<int> margins;
    file.GetIntArray("Define", "ClientArea", margins);
    ASSERT_EQ(margins.size(), 4u);
    const auto close = Picture(file.GetString("Control", "CloseBmp", ""));
    const std::vector<Part> frame = {
        BitmapPart("Close", Anchored(file, "ClosePosition", size), *close),
        LabelPart("title", Anchored(file, "TitlePosition", size),
                  file.GetColor("Control", "TitleBackColor", 0),
                  file.GetColor("Control", "TitleTextColor", 0)),
        BitmapPart("top-left", at(1, 0, 0), *piece[0]),
        BitmapPart("top-right", at(2, size.cx - w(2), 0), *piece[1]),
        BitmapPart("bottom-left", at(3, 0, size.cy - h(3)), *piece[2]),
        BitmapPart("bottom-right", at(4, size.cx - w(4), size.cy - h(4)), *piece[3]),
        BitmapPart("top", at(5, w(1), 0), *piece[4]),
        BitmapPart("left", at(6, 0, h(1)), *piece[5]),
        BitmapPart("right", at(7, size.cx - w(7), h(2)), *piece[6]),
        BitmapPart("bottom", at(8, w(3), size.cy - h(8)), *piece[7]),
    };
    const COLORREF client = file.GetColor("Define", "ClientColor", 0);
    const CRect clientArea(margins[0], margins[1], size.cx - margins[2], size.cy - margins[3]);
    const CRect body = Anchored(file, "MessagePosition", size);
    const CRect textRect = Anchored(file, "MessageTextPosition", size);
    const COLORREF kPanel = file.GetColor("Control", "MessageBackColor", 0);
    std::vector<CRect> lines[2];

    for (const auto& [name, mode] :
         {std::pair{"system_message_text", 0}, {"system_message_html", 1}}) {
        CSystemMessageDlg box(static_cast<std::uint16_t>(mode), &main);
        // "系統公告" / "歡迎來到台灣十六張麻將！"
        box.m_strTitle = "\xA8\x74\xB2\xCE\xA4\xBD\xA7\x69";
        box.m_strMessage = mode == 0 ? "\xC5\x77\xAA\xEF\xA8\xD3\xA8\xEC\xA5\x78\xC6\x57\xA4\x51"
                                       "\xA4\xBB\xB1\x69\xB3\xC2\xB1\x4E\xA1\x49"
                                     : "<h3>\xC5\x77\xAA\xEF</"
                                       "h3><p>"
                                       "\xC5\x77\xAA\xEF\xA8\xD3\xA8\xEC\xA5\x78\xC6\x57\xA4\x51"
                                       "\xA4\xBB\xB1\x69\xB3\xC2\xB1\x4E\xA1\x49</p>";
        ASSERT_TRUE(box.Create());
        box.Show(true);
        Settle();
        const WindowPicture picture = box.Grab();
        Shoot(name, picture, box.GetWindowRegion());
        // The text body: the text in a margin inside its cream panel; the HTML body draws its
        // page over the client.
        Layout layout{size, nullptr, frame};
        if (mode == 0) {
            layout.parts.push_back(LabelPart("message", textRect, kPanel,
                                             file.GetColor("Control", "MessageNormalColor", 0)));
            layout.parts.push_back(ColourPart("message panel", body, kPanel));
        } else {
            layout.parts.push_back(DrawnPart("HTML body", body, client));
        }
        layout.parts.push_back(ColourPart("client", clientArea, client));
        ExpectLayout(name, picture, layout);
        // Inside the body's edge, which the HTML control draws sunken.
        lines[mode] = InkLines(
            picture, CRect(body.left + 4, body.top + 4, body.right - 4, body.bottom - 4), kPanel);
    }
    // The same sentence in both modes: one line of text in one face and size, so it spans the
    // same width and height; the HTML heading above it a third taller at least. The text reads
    // at the size of a message, not of a caption, from the top-left corner of its margin as the
    // HTML page starts.
    ASSERT_EQ(lines[0].size(), 1u);
    ASSERT_EQ(lines[1].size(), 2u);
    const CRect text = lines[0][0], heading = lines[1][0], paragraph = lines[1][1];
    EXPECT_GE(text.Height(), 13);
    EXPECT_NEAR(paragraph.Width(), text.Width(), 3);
    EXPECT_NEAR(paragraph.Height(), text.Height(), 2);
    EXPECT_GE(heading.Height() * 3, paragraph.Height() * 4);
    EXPECT_LE(text.left - textRect.left, 2);
    EXPECT_LE(text.top - textRect.top, 4);
    g_strHtmlFormat.clear();
}

// The four one-pixel edges of a rectangle, each expected in one colour.
std::vector<Part> EdgeParts(const std::string& name, const CRect& r, COLORREF colour) {
    return {ColourPart(name, CRect(r.left, r.top, r.right, r.top + 1), colour),
            ColourPart(name, CRect(r.left, r.bottom - 1, r.right, r.bottom), colour),
            ColourPart(name, CRect(r.left, r.top, r.left + 1, r.bottom), colour),
            ColourPart(name, CRect(r.right - 1, r.top, r.right, r.bottom), colour)};
}

TEST_F(Screenshots, PlainMessageBox) {
    // The box runs its own loop: it is taken at rest, under the mouse and held from inside that
    // loop, and the release on OK closes it.
    const CPoint onOk(180, 105);
    WindowPicture pictures[3];
    QTimer::singleShot(50, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            Window* window = WindowAccess::FromWidget(widget);
            if (!widget->isVisible() || !window || window == &main) continue;
            pictures[0] = window->Grab();
            fixtures::MoveMouse(*window, onOk);
            Settle();
            pictures[1] = window->Grab();
            fixtures::Press(*window, onOk);
            Settle();
            pictures[2] = window->Grab();
            fixtures::Release(*window, onOk);
        }
    });
    ShowPlainMessageBox(FormatCreateFailure("About", 3));
    // Drawn without the skin in its colours: a wooden frame, a dark title band with the
    // program's name over a gold rule, a tile and the text beside it on cream above a felt OK
    // button in a gold edge, lighter under the mouse and darker while held.
    constexpr COLORREF kWoodDark = RGB(0x2E, 0x16, 0x06), kWood = RGB(0x85, 0x4A, 0x22),
                       kHeader = RGB(0x4A, 0x2A, 0x12), kGold = RGB(0xD8, 0xA9, 0x4A),
                       kGoldLight = RGB(0xFF, 0xE7, 0xA3), kCream = RGB(0xFB, 0xF3, 0xDF),
                       kInk = RGB(0x3A, 0x24, 0x10), kIvory = RGB(0xFA, 0xF6, 0xE8),
                       kDragonRed = RGB(0xC0, 0x1E, 0x1E);
    constexpr COLORREF kButtonFace[3] = {RGB(0x1E, 0x5A, 0x36), RGB(0x2F, 0x7A, 0x4B),
                                         RGB(0x12, 0x40, 0x26)};
    const char* const kNames[3] = {"plain_message_box", "plain_message_box_hover",
                                   "plain_message_box_pressed"};
    const CRect ok(140, 92, 220, 118);
    for (int state = 0; state < 3; ++state) {
        Shoot(kNames[state], pictures[state], Region());
        std::vector<Part> parts = EdgeParts("outer frame", CRect(0, 0, 360, 130), kWoodDark);
        for (const Part& edge : EdgeParts("OK edge", ok, kGold))
            parts.push_back(edge);
        const std::vector<Part> rest{
            ColourPart("wood", CRect(1, 1, 3, 129), kWood),
            ColourPart("wood", CRect(357, 1, 359, 129), kWood),
            ColourPart("wood", CRect(1, 1, 359, 3), kWood),
            ColourPart("wood", CRect(1, 127, 359, 129), kWood),
            LabelPart("title band", CRect(3, 3, 357, 26), kHeader, kGoldLight),
            ColourPart("gold rule", CRect(3, 26, 357, 27), kGold),
            LabelPart("tile", CRect(21, 41, 45, 73), kIvory, kDragonRed),
            DrawnPart("tile's back", CRect(20, 40, 48, 77), kCream),
            LabelPart("text", CRect(60, 34, 344, 84), kCream, kInk),
            LabelPart("OK", CRect(141, 93, 219, 117), kButtonFace[state], kGoldLight),
            ColourPart("body", CRect(3, 27, 357, 127), kCream)};
        parts.insert(parts.end(), rest.begin(), rest.end());
        ExpectLayout(kNames[state], pictures[state], {CSize(360, 130), nullptr, parts});
    }
}

} // namespace
