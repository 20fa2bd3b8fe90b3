// The system message dialog from the default skin: its composed, resizable skin with the
// anchored Close button, title and body; text, HTML and web-page bodies (a page served on
// 127.0.0.1); how it ends modally and modeless; and what a broken skin leaves of it.
#include "skin/system_message_dlg.h"

#include "default_skin.h"
#include "foundation/app_globals.h"
#include "ink_bounds.h"
#include "skin/skin_failure.h"
#include "window/engine_sanitizer.h"
#include "window/page_server.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace fixtures;

constexpr std::uint32_t kNotify = WM_APP + 201;
constexpr std::intptr_t kCode = 77;
// The cream panel a text body sits on.
constexpr COLORREF kPanel = RGB(0xFB, 0xF3, 0xDF);
// "伺服器公告"
constexpr char kNotice[] = "\xA6\xF8\xAA\x41\xBE\xB9\xA4\xBD\xA7\x69";

struct SystemMessage : skintest::DefaultSkin {
    void SetUp() override {
        DefaultSkin::SetUp();
        sysmsg = std::make_unique<CIniFile>(
            g_Pack.GetFile(g_SkinIni.GetString("SystemMessage", "SystemMessageIni", "")));
    }

    // Where the anchored key puts its control in the dialog's client area.
    CRect Anchored(const CSystemMessageDlg& dialog, const char* key) {
        std::vector<int> values;
        sysmsg->GetIntArray("Control", key, values);
        CRect rect;
        EXPECT_TRUE(dialog.GetAnchorRect(rect, values)) << key;
        return rect;
    }

    CRect InClient(const CSystemMessageDlg& dialog, const platform::Window& control) {
        const CRect r = control.GetWindowRect();
        const CPoint at = dialog.ScreenToClient(CPoint(r.left, r.top));
        return CRect(at.x, at.y, at.x + r.Width(), at.y + r.Height());
    }

    std::unique_ptr<CSystemMessageDlg> Modeless(std::uint16_t mode, const std::string& message) {
        auto dialog = std::make_unique<CSystemMessageDlg>(mode, &main);
        dialog->m_strTitle = kNotice;
        dialog->m_strMessage = message;
        dialog->SetNotify(main.Handle(), kNotify, kCode);
        EXPECT_TRUE(dialog->Create());
        dialog->Show(true);
        Settle();
        return dialog;
    }

    // Runs the dialog modally, pressing `key` into it after 50 ms unless it is Qt::Key_unknown.
    int RunWithKey(CSystemMessageDlg& dialog, Qt::Key key) {
        Recorder driver;
        EXPECT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
        driver.onTimer = [&](std::uint32_t id) {
            driver.KillTimer(id);
            QTest::keyClick(WidgetOf(dialog), key);
            if (key == Qt::Key_Return) QTest::keyClick(WidgetOf(dialog), Qt::Key_Escape);
        };
        if (key != Qt::Key_unknown) driver.SetTimer(1, 50);
        return dialog.DoModal();
    }

    std::unique_ptr<CIniFile> sysmsg;
};

TEST_F(SystemMessage, TextBodyInAComposedSkinThatFollowsTheSize) {
    auto dialog = Modeless(CSystemMessageDlg::kTextMode, kNotice);
    EXPECT_EQ(dialog->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    ASSERT_TRUE(dialog->HasComposedSkin());
    EXPECT_EQ(dialog->GetClientRect(), CRect(0, 0, 400, 300));

    const auto checkLayout = [&](int cx, int cy) {
        SCOPED_TRACE(cx);
        EXPECT_EQ(dialog->GetClientRect(), CRect(0, 0, cx, cy));
        const CRect close = Anchored(*dialog, "ClosePosition");
        const CRect title = Anchored(*dialog, "TitlePosition");
        const CRect body = Anchored(*dialog, "MessagePosition");
        const CRect text = Anchored(*dialog, "MessageTextPosition");
        EXPECT_EQ(InClient(*dialog, dialog->GetCloseButton()), close);
        EXPECT_EQ(InClient(*dialog, dialog->GetTitleLabel()), title);
        EXPECT_EQ(InClient(*dialog, dialog->GetTextPanel()), body);
        // The text keeps a margin inside its panel on every side.
        EXPECT_EQ(InClient(*dialog, dialog->GetTextBody()),
                  CRect(body.left + 12, body.top + 10, body.right - 12, body.bottom - 10));
        EXPECT_EQ(InClient(*dialog, dialog->GetTextBody()), text);
        EXPECT_EQ(cx - close.left, 30); // keeps its place from the right edge

        const WindowPicture shown = dialog->Grab();
        // The Close button's normal frame, the title's and the body's backgrounds.
        const auto strip = Picture("btn_close.bmp");
        EXPECT_EQ(shown.At(close.left + 3, close.top + 3), strip->GetPixel(3, 3));
        EXPECT_EQ(shown.At(title.left + 1, title.top + 1),
                  sysmsg->GetColor("Control", "TitleBackColor", 0));
        EXPECT_EQ(shown.At(body.left + 1, body.bottom - 2), kPanel);
        EXPECT_EQ(shown.At(text.left + 1, text.bottom - 2), kPanel);
        // The frame's pieces at the corners, the key colour outside the shape.
        const auto corner = Picture("sm_br.bmp");
        EXPECT_EQ(shown.At(cx - 8, cy - 4), corner->GetPixel(8, 4));
        for (int y = 0; y < cy; ++y) {
            for (int x : {0, 1, cx - 2, cx - 1}) {
                if (dialog->GetWindowRegion().Contains(x, y)) continue;
                EXPECT_EQ(shown.At(x, y), CLR_SKIN_KEY) << x << "," << y;
            }
        }
    };
    checkLayout(400, 300);
    const CRect w = dialog->GetWindowRect();
    dialog->Move(CRect(w.left, w.top, w.left + 520, w.top + 360));
    Settle();
    checkLayout(520, 360);
    EXPECT_EQ(dialog->GetTextBody().GetText(), kNotice);
    EXPECT_EQ(dialog->GetTitleLabel().GetText(), kNotice);
}

// A text body reads as a page: its lines start at the top-left corner of the text's place,
// wrap inside it, and the server's "&" is shown as it is rather than taken for a prefix.
TEST_F(SystemMessage, TextBodyStartsAtTheTopLeftAndShowsAmpersands) {
    struct Case {
        const char* name;
        std::string text;
        int minHeight; // of the ink: a line of Chinese text, an "&", two lines
    } cases[] = {
        {"short", kNotice, 12},
        {"ampersand alone", "&", 8},
        {"wrapped",
         std::string(kNotice) + " " + kNotice + " " + kNotice + " " + kNotice + " " + kNotice +
             " " + kNotice,
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Modeless(CSystemMessageDlg::kTextMode, c.text);
        const WindowPicture shown = dialog->GetTextBody().Grab();
        const CRect ink = skintest::InkBounds(shown, kPanel);
        ASSERT_GE(ink.right, 0) << "nothing drawn";
        EXPECT_LE(ink.left, 2);
        EXPECT_LE(ink.top, 6);
        EXPECT_LE(ink.right, shown.width);
        EXPECT_GE(ink.Height(), c.minHeight);
        EXPECT_LT(ink.bottom, shown.height / 2);
    }
}

// The title and the text body draw with the default interface font the shell made at start-up.
TEST_F(SystemMessage, LabelsTakeTheDefaultInterfaceFont) {
    const std::optional<platform::Font> before = g_fontDefault;
    const COLORREF titleBack = sysmsg->GetColor("Control", "TitleBackColor", 0);
    const auto inks = [&] {
        auto dialog = Modeless(CSystemMessageDlg::kTextMode, kNotice);
        return std::make_pair(skintest::InkBounds(dialog->GetTitleLabel().Grab(), titleBack),
                              skintest::InkBounds(dialog->GetTextBody().Grab(), kPanel));
    };
    const auto normal = inks();
    g_fontDefault.emplace(platform::Font().Request().face, -22);
    const auto large = inks();
    g_fontDefault = before;
    EXPECT_GE(large.first.Height(), normal.first.Height() + 6);
    EXPECT_NE(large.second, normal.second);
}

TEST_F(SystemMessage, HtmlBodyIsTheMessageInTheSkinFilesFormat) {
    g_strHtmlFormat = "<fmt_sysmsg><html><body>(%s)</body></html></fmt_sysmsg>";
    auto dialog = Modeless(CSystemMessageDlg::kHtmlMode, "<b>\xA4\xA4</b>");
    EXPECT_EQ(dialog->GetFailureMask(), 0u);
    CHtmlCtrl& body = dialog->GetHtmlBody();
    ASSERT_TRUE(body.IsVisible());
    EXPECT_FALSE(dialog->GetTextBody().IsCreated());
    EXPECT_EQ(body.DocumentText(), "(\xA4\xA4)");
    EXPECT_EQ(InClient(*dialog, body), Anchored(*dialog, "MessagePosition"));
    g_strHtmlFormat.clear();
}

TEST_F(SystemMessage, WebPageBodyShowsTheServedPageAndEmptyIsBlank) {
    {
        auto dialog = Modeless(CSystemMessageDlg::kWebMode, "");
        EXPECT_EQ(dialog->GetHtmlBody().Location(), "about:blank");
    }
    PageServer server(std::map<std::string, std::string>{
        {"/route.php?type=2",
         "<html><head><title>Route</title></head>"
         "<body style='background:#a03020'><form><input name=a></form>"
         "<a id='local' href='file:///etc/hostname'>local</a></body></html>"}});
    auto dialog = Modeless(CSystemMessageDlg::kWebMode, server.Url("/route.php?type=2"));
    CHtmlCtrl& body = dialog->GetHtmlBody();
    ASSERT_TRUE(PumpUntil([&] { return body.PageTitle() == "Route"; }, 15000));
    const CRect place = Anchored(*dialog, "MessagePosition");
    ASSERT_TRUE(PumpUntil([&] {
        return dialog->Grab().At(place.left + place.Width() / 2, place.top + place.Height() / 2) ==
               RGB(0xA0, 0x30, 0x20);
    }));
    // Addresses of other schemes are refused.
    EXPECT_FALSE(body.Navigate2("file:///etc/hostname"));
    EXPECT_EQ(body.Location(), server.Url("/route.php?type=2"));
}

TEST_F(SystemMessage, ModelessDialogPostsItsCodeOnceAndStays) {
    auto dialog = Modeless(CSystemMessageDlg::kTextMode, kNotice);
    main.seen.clear();
    QTest::keyClick(WidgetOf(*dialog), Qt::Key_Return); // Enter does nothing
    Settle();
    EXPECT_EQ(main.Count(kNotify), 0);
    const CRect r = dialog->GetCloseButton().GetWindowRect();
    const CPoint at =
        dialog->ScreenToClient(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Press(*dialog, at);
    Release(*dialog, at);
    QTest::keyClick(WidgetOf(*dialog), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(main.Count(kNotify), 1);
    EXPECT_EQ(main.Count(kNotify, CSystemMessageDlg::kTemplateId, kCode), 1);
    EXPECT_EQ(main.Count(WM_APP_BUTTON_NOTIFY, IDCANCEL, kButtonNotifyPressed), 1);
    EXPECT_TRUE(dialog->IsVisible());
}

TEST_F(SystemMessage, ModalDialogEndsWithEscapeOrItsTimerNeverWithEnter) {
    {
        CSystemMessageDlg dialog(CSystemMessageDlg::kTextMode, &main);
        EXPECT_EQ(RunWithKey(dialog, Qt::Key_Return), IDCANCEL); // the Escape after it
    }
    CSystemMessageDlg dialog(CSystemMessageDlg::kHtmlMode, &main);
    dialog.m_nAutoClose = 300;
    const std::uint32_t start = GetTickCount();
    EXPECT_EQ(RunWithKey(dialog, Qt::Key_unknown), IDCANCEL);
    EXPECT_GE(GetTickCount() - start, 290u);
    EXPECT_LT(GetTickCount() - start, 3000u);
}

TEST_F(SystemMessage, BrokenSkinsAndModesGiveTheMaskAndAWorkingDialog) {
    struct Case {
        const char* key;
        const char* value;
        std::uint16_t mode;
        std::uint32_t mask;
    } cases[] = {
        {nullptr, nullptr, 3, 0x8},
        {"CloseBmp", "absent.bmp", 0, 0x2},
        {"ClosePosition", "2,30,6,20", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        if (c.key) {
            // A copy of the dialog's skin file with one key changed, served under its name.
            const std::string before = sysmsg->GetString("Control", c.key, "");
            ASSERT_TRUE(sysmsg->WriteString("Control", c.key, c.value));
            warnings.clear();
            CSystemMessageDlg dialog(c.mode, &main);
            EXPECT_EQ(RunWithKey(dialog, Qt::Key_Escape), IDCANCEL);
            EXPECT_EQ(dialog.GetFailureMask(), c.mask);
            ASSERT_TRUE(sysmsg->WriteString("Control", c.key, before));
        } else {
            warnings.clear();
            CSystemMessageDlg dialog(c.mode, &main);
            EXPECT_EQ(RunWithKey(dialog, Qt::Key_Escape), IDCANCEL);
            EXPECT_EQ(dialog.GetFailureMask(), c.mask);
        }
        EXPECT_EQ(warnings.size(), c.mask ? 1u : 0u);
        if (c.mask) {
            EXPECT_EQ(warnings.front(), FormatCreateFailure("SystemMessage", c.mask));
        }
    }
    // Without its skin file the dialog is a plain one that still closes.
    OverrideSkin("SystemMessage", "SystemMessageIni", "absent.ini");
    warnings.clear();
    CSystemMessageDlg dialog(CSystemMessageDlg::kTextMode, &main);
    EXPECT_EQ(RunWithKey(dialog, Qt::Key_Escape), IDCANCEL);
    EXPECT_EQ(dialog.GetFailureMask(), 0x1u);
}

} // namespace
