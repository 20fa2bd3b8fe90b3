// Every window of the toolkit rendered from the default skin, as a user would see it. With
// QINVAR_SCREENSHOT_DIR set, each picture is written there as NAME.png (pixels outside the
// window's shape transparent), so the look can be reviewed without a display; without it the
// windows are only rendered and checked to show a finished picture.
#include "skin/about_dlg.h"
#include "skin/message_box_dlg.h"
#include "skin/skin_plain_message_box.h"
#include "skin/splash_dlg_thread.h"
#include "skin/system_message_dlg.h"
#include "skin/wait_dlg.h"

#include "default_skin.h"
#include "window/window_fixtures.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

using fixtures::Settle;
using namespace platform;

// The window's picture with everything outside its shape (if it has one) transparent.
QImage ToImage(const WindowPicture& picture, const Region& shape) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            const bool inside = shape.IsEmpty() || shape.Contains(x, y);
            image.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), inside ? 255 : 0));
        }
    }
    return image;
}

// Checks that the picture looks finished (enough colours for a drawn skin, none of the key
// inside the shape) and writes it when asked to.
void Shoot(const std::string& name, const WindowPicture& picture, const Region& shape,
           std::size_t leastColours = 64) {
    ASSERT_GT(picture.width, 0) << name;
    std::set<COLORREF> colours;
    int keyInside = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            colours.insert(c);
            keyInside += c == CLR_SKIN_KEY && (shape.IsEmpty() || shape.Contains(x, y));
        }
    }
    EXPECT_GE(colours.size(), leastColours) << name << " looks unfinished";
    EXPECT_EQ(keyInside, 0) << name << " shows the key colour inside its shape";
    const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    EXPECT_TRUE(ToImage(picture, shape).save(QString::fromStdString(path))) << path;
}

// Sends the credits `ticks` ticks at once instead of waiting for its timer.
void Roll(CCreditStatic& credits, int ticks) {
    credits.KillTimer(CCreditStatic::TIMER_CREDITS);
    Message tick;
    tick.id = WM_TIMER;
    tick.wParam = CCreditStatic::TIMER_CREDITS;
    for (int i = 0; i < ticks; ++i)
        SendMessage(credits.Handle(), tick);
    Settle();
}

struct Screenshots : skintest::DefaultSkin {};

TEST_F(Screenshots, Wait) {
    CWaitDlg box(&main);
    ASSERT_TRUE(box.Create());
    fixtures::PumpUntil([] { return false; }, 300); // a few turns of the animation
    Shoot("wait", box.Grab(), box.GetWindowRegion());
}

TEST_F(Screenshots, Splash) {
    CSplashDlgThread splash;
    ASSERT_TRUE(splash.Start());
    splash.Pump(400);
    Shoot("splash", splash.GetDialog()->Grab(), splash.GetDialog()->GetWindowRegion());
    splash.PostQuit();
    Settle();
}

TEST_F(Screenshots, About) {
    CAboutDlg box(&main);
    ASSERT_TRUE(box.Create());
    box.Show(true);
    // The heading, the edition and the first logo in view, then the staff further on.
    Roll(box.GetCredits(), 230);
    Shoot("about", box.Grab(), box.GetWindowRegion());
    Roll(box.GetCredits(), 480);
    Shoot("about_staff", box.Grab(), box.GetWindowRegion());
    for (unsigned vk : CAboutDlg::kHiddenSequence) {
        Message key;
        key.id = WM_KEYDOWN;
        key.wParam = vk;
        box.PreTranslateMessage(box.Handle(), key);
    }
    Settle();
    ASSERT_TRUE(box.IsHiddenMode());
    Shoot("about_hidden", box.Grab(), box.GetWindowRegion());
}

// "確定要離開遊戲嗎?"
constexpr char kLeaveQuestion[] =
    "\xBD\x54\xA9\x77\xAD\x6E\xC2\xF7\xB6\x7D\xB9\x43\xC0\xB8\xB6\xDC?";

TEST_F(Screenshots, MessageBoxes) {
    for (const auto& [name, style] :
         {std::pair{"message_box_ok", 0x42u}, {"message_box_ok_cancel", 0x41u}}) {
        CMessageBoxDlg box(style, &main);
        box.m_strMessage = kLeaveQuestion;
        ASSERT_TRUE(box.Create());
        box.Show(true);
        Settle();
        Shoot(name, box.Grab(), box.GetWindowRegion());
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
    Shoot("message_box_html", box.Grab(), box.GetWindowRegion());
    g_strHtmlFormat.clear();
}

TEST_F(Screenshots, SystemMessage) {
    g_strHtmlFormat =
        testsupport::ReadFile(g_Pack.GetFile(g_SkinIni.GetString("System", "HtmlFormat", "")));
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
        Shoot(name, box.Grab(), box.GetWindowRegion());
    }
    g_strHtmlFormat.clear();
}

TEST_F(Screenshots, PlainMessageBox) {
    // The box runs its own loop: it is taken and closed from inside that loop.
    WindowPicture picture;
    QTimer::singleShot(50, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            Window* window = WindowAccess::FromWidget(widget);
            if (!widget->isVisible() || !window || window == &main) continue;
            picture = window->Grab();
            window->OnOK();
        }
    });
    ShowPlainMessageBox(FormatCreateFailure("About", 3));
    // Unskinned: a plain face, a frame and text.
    Shoot("plain_message_box", picture, Region(), 3);
}

} // namespace
