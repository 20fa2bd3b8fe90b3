// The main dialog's server information end to end: a block handled by a main dialog whose
// marquee, notice label and banner panes are real controls, its stores real enciphered files,
// its banners fetched from a web server on 127.0.0.1, its updater a real recording script.
// What each record kind leaves in the stores, in Temp and on screen (by pixels), and what bad
// input leaves of the session.
#include "shell/forwarding_services.h"
#include "shell/main_dialog.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/file_utils.h"
#include "foundation/ini_file.h"
#include "media/gif_ex.h"
#include "platform/core/loop.h"
#include "shell/banner_downloads.h"
#include "shell/server_info_fixture.h"
#include "shell/server_info_state.h"
#include "skin/banner_static.h"
#include "skin/marquee_item.h"
#include "skin/notice_ctrl.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/system_message_dlg.h"
#include "support/http_peer.h"
#include "support/pump.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

using testsupport::DecipherStore;
using testsupport::FileExists;
using testsupport::HoldsElement;
using testsupport::HttpPeer;
using testsupport::InfoElement;
using testsupport::InfoRecord;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using testsupport::Reply;
using testsupport::ReplyForever;
using testsupport::ReplyThenHang;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const std::string kUserKey = "7E7E7E7E7E7E";
const std::string kConfigKey = "Brambly";
// "訊息", "更新失敗"
const std::string kDefaultTitle = "\xB0\x54\xAE\xA7";
const std::string kUpdateFailed = "\xA7\xF3\xB7\x73\xA5\xA2\xB1\xD1";

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0);

// A 24-bit BMP of one colour: the panes take any picture format under a banner's .gif name.
std::string SolidBmp(COLORREF colour, int width = 40, int height = 20) {
    const int row = (width * 3 + 3) & ~3;
    const int size = 54 + row * height;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int at = 54 + y * row + x * 3;
            bytes[at] = static_cast<char>(GetBValue(colour));
            bytes[at + 1] = static_cast<char>(GetGValue(colour));
            bytes[at + 2] = static_cast<char>(GetRValue(colour));
        }
    return bytes;
}

// The main dialog with its boxes and browser recorded.
class TestDialog : public CQinvar16Dlg {
public:
    std::vector<std::tuple<unsigned, std::string, std::string>> boxes;
    std::vector<std::string> urls;
    int closedNotices = 0;

    using CQinvar16Dlg::OnTimer;

    std::intptr_t OnMessage(const platform::Message& message) override {
        if (message.id == WM_APP_DIALOG_CLOSED &&
            message.wParam == CSystemMessageDlg::kTemplateId) {
            closedNotices += ServerInfo().CloseNoticeWindow(message.lParam);
            return 0;
        }
        return CQinvar16Dlg::OnMessage(message);
    }

private:
    class TestServices : public shelltest::ForwardingServices {
    public:
        explicit TestServices(TestDialog& dialog) : ForwardingServices(dialog), d_(dialog) {}
        int ShowMessageBox(unsigned style, const std::string& title, const std::string& text,
                           int) override {
            d_.boxes.emplace_back(style, title, text);
            return platform::IDOK;
        }
        void OpenUrl(const std::string& url) override { d_.urls.push_back(url); }

    private:
        TestDialog& d_;
    };

    TestServices services_{*this};
};

struct ServerInfoDialog : ::testing::Test {
    TempDir program, pack;
    std::vector<std::string> warnings;
    std::unique_ptr<TestDialog> dialog;
    CBannerStatic marquee;
    CNoticeCtrl notice;
    CGifEx panes[kBannerPanes];

    void SetUp() override {
        g_strProgramDir = program.Path();
        CreateDirectories(program.File("Temp"));
        ASSERT_EQ(g_UserStore.Load(kUserKey, program.File("Qinvar16.dat")), 2);
        ASSERT_EQ(g_ConfigStore.Load(kConfigKey, program.File("Qinvar16.sys")), 2);
        g_ConfigStore.WriteInt("System", "UpdateVersion", 3);
        g_ConfigStore.WriteString("System", "Updater", "Updater");

        // The package serves its members from a folder; one skin banner.
        g_Pack.Close();
        g_Pack.Open(pack.File("none.pkg"), pack.Path());
        WriteFile(pack.File("skin1.bmp"), SolidBmp(kGreen));
        WriteFile(pack.File("Qinvar16.ini"), "[Banner]\r\nBannerCount=1\r\nBannerGif1=skin1.bmp\r\n"
                                             "BannerTitle1=Skin\r\nBannerLink1=http://skin/\r\n");
        g_SkinIni.SetFileName(pack.File("Qinvar16.ini"));
        // The notice windows find no skin of theirs here: their warning is noted, not shown.
        SetPlainMessageBox([this](const std::string& text) { warnings.push_back(text); });

        dialog = std::make_unique<TestDialog>();
        ASSERT_TRUE(dialog->CreateTopLevel(CRect(0, 0, 800, 600)));
        ASSERT_TRUE(marquee.Create(*dialog, CRect(14, 560, 654, 580), CQinvar16Dlg::IDC_MARQUEE));
        marquee.AddSegment(
            MakeMarqueeItem("Default", "http://home/", RGB(0, 255, 0), false, false, false));
        marquee.Show(true);
        ASSERT_TRUE(notice.Create(*dialog, CRect(14, 560, 654, 580), CQinvar16Dlg::IDC_NOTICE));
        for (int i = 0; i < kBannerPanes; ++i) {
            ASSERT_TRUE(panes[i].CreateChild(*dialog, CRect(670, 60 + i * 110, 790, 160 + i * 110),
                                             CQinvar16Dlg::IDC_BANNER1 + i));
            panes[i].SetStretch(true);
        }
        dialog->Show(true);
    }

    void TearDown() override {
        for (CGifEx& pane : panes)
            pane.Destroy();
        notice.Destroy();
        marquee.Destroy();
        dialog.reset();
        g_Pack.Close();
        g_SkinIni.SetFileName("");
        SetPlainMessageBox(nullptr);
        g_strProgramDir.clear();
    }

    std::string UserText() { return DecipherStore(program.File("Qinvar16.dat"), kUserKey); }
    // The colour in the middle of a banner pane as it shows.
    COLORREF PaneColour(int i) {
        platform::WindowPicture picture = panes[i].Grab();
        return picture.width ? picture.At(picture.width / 2, picture.height / 2) : 0xFFFFFFFF;
    }
    // The marquee of the full block's records served from `base`.
    void ExpectMarqueeItems(const std::string& base) {
        // The default item stays first; the records follow with their links.
        ASSERT_EQ(marquee.GetSegmentCount(), 3);
        EXPECT_EQ(marquee.GetSegment(0).GetText().find("Default") != std::string::npos, true);
        EXPECT_NE(marquee.GetSegment(1).GetText().find("Hello"), std::string::npos);
        EXPECT_EQ(marquee.SegmentLink(1), base + "a");
        EXPECT_EQ(marquee.GetSegment(2).GetTextColor(), 255u);
        // On screen: the green items ("Default", "Hello") come first, the red "Two" after them.
        const platform::WindowPicture strip = marquee.Grab();
        auto firstColumn = [&](auto isInk) {
            for (int x = 0; x < strip.width; ++x)
                for (int y = 0; y < strip.height; ++y)
                    if (isInk(strip.At(x, y))) return x;
            return -1;
        };
        auto lastColumn = [&](auto isInk) {
            for (int x = strip.width - 1; x >= 0; --x)
                for (int y = 0; y < strip.height; ++y)
                    if (isInk(strip.At(x, y))) return x;
            return -1;
        };
        auto green = [](COLORREF c) {
            return GetGValue(c) > 150 && GetRValue(c) < 100 && GetBValue(c) < 100;
        };
        auto red = [](COLORREF c) {
            return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
        };
        ASSERT_GE(firstColumn(green), 0);
        ASSERT_GE(firstColumn(red), 0);
        EXPECT_LT(lastColumn(green), firstColumn(red));
    }
};

TEST_F(ServerInfoDialog, AFullBlockFillsStoresMarqueeNoticesChatNoticesAndBanners) {
    HttpPeer web({Reply(200, SolidBmp(kRed)), Reply(200, SolidBmp(kBlue))});
    const std::string base = web.Url("/");
    dialog->ServerInfo().ProcessServerInfo(testsupport::FullInfoBlock(base));

    // The update's version equals the installed one: nothing starts, no box.
    EXPECT_FALSE(FileExists(program.File("Updater.exe")));
    EXPECT_TRUE(dialog->boxes.empty());

    // Both banners fetched in order with the agent, written, then shown with the skin's.
    ASSERT_TRUE(PumpUntil(
        [&] { return FileExists(BannerFilePath(program.Path(), 2)) && PaneColour(1) == kBlue; }));
    ASSERT_EQ(web.Requests().size(), 2u);
    EXPECT_NE(web.Requests()[0].find("GET /b1.gif"), std::string::npos);
    EXPECT_NE(web.Requests()[0].find("User-Agent: Merevale 1.0b"), std::string::npos);
    EXPECT_NE(web.Requests()[1].find("GET /b2.gif"), std::string::npos);
    EXPECT_EQ(ReadFile(BannerFilePath(program.Path(), 1)), SolidBmp(kRed));
    EXPECT_EQ(PaneColour(0), kRed);
    EXPECT_EQ(PaneColour(2), kGreen);
    EXPECT_EQ(dialog->ServerInfo().BannerLink(0), base + "l1");
    EXPECT_EQ(dialog->ServerInfo().BannerLink(1), "");
    EXPECT_EQ(dialog->ServerInfo().BannerLink(2), "http://skin/");

    // The next turn goes on round the list of three.
    dialog->ServerInfo().RotateBanner();
    EXPECT_EQ(PaneColour(0), kRed);
    EXPECT_EQ(PaneColour(1), kBlue);
    EXPECT_EQ(PaneColour(2), kGreen);

    const std::string user = UserText();
    EXPECT_TRUE(HoldsElement(user, "marquee:count", "2"));
    EXPECT_TRUE(HoldsElement(user, "marquee:message1", "Hello"));
    EXPECT_TRUE(HoldsElement(user, "marquee:url1", base + "a"));
    EXPECT_TRUE(HoldsElement(user, "banner:version", "7"));
    EXPECT_TRUE(HoldsElement(user, "banner:count", "2"));
    EXPECT_TRUE(HoldsElement(user, "banner:link1", base + "l1"));
    EXPECT_TRUE(HoldsElement(user, "updatevalue:version", "1"));
    CCryptIniFile config;
    ASSERT_EQ(config.Load(kConfigKey, program.File("Qinvar16.sys")), 1);
    EXPECT_EQ(config.GetInt("Timer", "ShowBanner", 0), 10000);

    ASSERT_NO_FATAL_FAILURE(ExpectMarqueeItems(base));

    // Two windows (text, HTML) and one address for the browser.
    ASSERT_EQ(dialog->ServerInfo().NoticeWindowCount(), 2u);
    const CSystemMessageDlg* first = dialog->ServerInfo().FindNoticeWindow(1);
    const CSystemMessageDlg* second = dialog->ServerInfo().FindNoticeWindow(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetMode(), CSystemMessageDlg::kTextMode);
    EXPECT_EQ(first->m_strTitle, "Title");
    EXPECT_EQ(first->GetClientRect().Width(), 300);
    EXPECT_EQ(first->GetClientRect().Height(), 200);
    EXPECT_EQ(second->GetMode(), CSystemMessageDlg::kHtmlMode);
    EXPECT_EQ(second->m_strTitle, kDefaultTitle);
    EXPECT_EQ(dialog->urls, std::vector<std::string>{base + "page"});

    const std::vector<ChatNotice>& chat = dialog->ServerInfo().GetChatNotices();
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0].period, 10u);
    EXPECT_EQ(chat[0].colour, 255u);
    EXPECT_EQ(chat[0].screenMask, 1u);
    EXPECT_EQ(chat[0].text, "tip");
    EXPECT_EQ(chat[1].period, 10u);
}

TEST_F(ServerInfoDialog, ANewerVersionStartsTheUpdaterAndTheDialogEndsWithoutTheRest) {
    WriteFile(pack.File("Updater"),
              "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname "
              "\"$0\")/args.tmp\"; mv \"$(dirname \"$0\")/args.tmp\" "
              "\"$(dirname \"$0\")/args.txt\"\n");
    dialog->ServerInfo().ProcessServerInfo(
        InfoElement("fileupd", {InfoRecord({"4", "2048", "http://h/u.bin"})}) +
        InfoElement("marq", {"After"}));
    ASSERT_TRUE(PumpUntil([&] { return FileExists(program.File("args.txt")); }, 5000));
    EXPECT_EQ(ReadFile(program.File("args.txt")), "/url:http://h/u.bin\n/size:2048\n");
    // The dialog ended (as its base Cancel: no question asked); the marquee was not touched.
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(dialog->boxes.empty());
    EXPECT_EQ(marquee.GetSegmentCount(), 1);
    // The user store saves on every change again.
    g_UserStore.WriteString("Probe", "Key", "saved");
    EXPECT_TRUE(HoldsElement(UserText(), "probe:key", "saved"));
}

TEST_F(ServerInfoDialog, AFailedUpdateShowsItsBoxAndTheBlockGoesOn) {
    // No member named "Updater" in the package.
    dialog->ServerInfo().ProcessServerInfo(
        InfoElement("fileupd", {InfoRecord({"4", "1", "http://h/u"})}) +
        InfoElement("marq", {"Still"}));
    ASSERT_EQ(dialog->boxes.size(), 1u);
    EXPECT_EQ(std::get<0>(dialog->boxes[0]), 0x41u);
    EXPECT_EQ(std::get<1>(dialog->boxes[0]), kUpdateFailed);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_TRUE(HoldsElement(UserText(), "marquee:message1", "Still"));
    EXPECT_EQ(marquee.GetSegmentCount(), 2);
}

TEST_F(ServerInfoDialog, AMarqueeWithoutRecordsLeavesTheDefaultItemAndCountZero) {
    dialog->ServerInfo().ProcessServerInfo(InfoElement("marq", {"One", "Two"}));
    ASSERT_EQ(marquee.GetSegmentCount(), 3);
    // "<marq><``></marq>": the element is there, with no record.
    dialog->ServerInfo().ProcessServerInfo("<marq><``></marq>");
    EXPECT_EQ(marquee.GetSegmentCount(), 1);
    EXPECT_TRUE(HoldsElement(UserText(), "marquee:count", "0"));
}

TEST_F(ServerInfoDialog, BannersThatNeverEndOrAreHugeAreCutAndTheNextIsStillFetched) {
    HttpPeer web({ReplyForever('x'), ReplyThenHang(std::string(5 * 1024 * 1024, 'y'), 100u << 20),
                  Reply(404, "not here"), Reply(200, SolidBmp(kBlue))});
    const std::string base = web.Url("/");
    dialog->ServerInfo().ProcessServerInfo(InfoElement(
        "bann",
        {"1", InfoRecord({base + "forever.gif", "", ""}), InfoRecord({base + "huge.gif", "", ""}),
         InfoRecord({base + "missing.gif", "", ""}), InfoRecord({base + "fine.gif", "", ""})}));
    ASSERT_TRUE(PumpUntil([&] { return FileExists(BannerFilePath(program.Path(), 4)); }));
    EXPECT_EQ(web.Requests().size(), 4u);
    for (std::uint32_t n : {1u, 2u})
        EXPECT_FALSE(FileExists(BannerFilePath(program.Path(), n))) << n;
    // An error page is what the server gave for the banner: kept like any download, and left
    // out of the rotation by its picture not loading.
    EXPECT_EQ(ReadFile(BannerFilePath(program.Path(), 3)), "not here");
    // The session goes on: a later block is handled.
    dialog->ServerInfo().ProcessServerInfo(InfoElement("marq", {"Later"}));
    EXPECT_EQ(marquee.GetSegmentCount(), 2);
}

TEST_F(ServerInfoDialog, AnUnreadableBannerLeavesItsPaneAsItWas) {
    g_UserStore.WriteInt("Banner", "Count", 3);
    g_UserStore.WriteString("Banner", "Link2", "http://two/");
    WriteFile(BannerFilePath(program.Path(), 1), SolidBmp(kRed));
    WriteFile(BannerFilePath(program.Path(), 2), SolidBmp(kBlue));
    WriteFile(BannerFilePath(program.Path(), 3), "not a picture");
    dialog->ServerInfo().RotateBanner(); // panes: d1, d2, d3
    EXPECT_EQ(PaneColour(0), kRed);
    EXPECT_EQ(PaneColour(1), kBlue);
    EXPECT_FALSE(panes[2].IsVisible());
    EXPECT_EQ(dialog->ServerInfo().BannerLink(1), "http://two/");

    WriteFile(BannerFilePath(program.Path(), 1), "spoilt");
    dialog->ServerInfo().RotateBanner(); // s1, d1 (now unreadable), d2
    EXPECT_EQ(PaneColour(0), kGreen);
    EXPECT_EQ(PaneColour(1), kBlue); // kept, with its link
    EXPECT_EQ(dialog->ServerInfo().BannerLink(1), "http://two/");
    EXPECT_EQ(PaneColour(2), kBlue);
}

TEST_F(ServerInfoDialog, NoticeKinds) {
    const char* opener = std::getenv("QINVAR_URL_OPENER");
    const std::string recorder = program.File("opener.sh");
    WriteFile(recorder, "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened.tmp\"; mv "
                        "\"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened.txt\"\n");
    chmod(recorder.c_str(), 0755);
    setenv("QINVAR_URL_OPENER", recorder.c_str(), 1);

    dialog->ServerInfo().ShowNotice(kNoticeText, 0, 0, "", ""); // no body: nothing
    dialog->ServerInfo().ShowNotice(0, 0, 0, "t", "b");         // unknown kinds: nothing
    dialog->ServerInfo().ShowNotice(6, 0, 0, "t", "b");
    dialog->ServerInfo().ShowNotice(kNoticeWebPage, 0, 0, "t", "file:///etc/passwd");
    EXPECT_EQ(dialog->ServerInfo().NoticeWindowCount(), 0u);
    dialog->ServerInfo().ShowNotice(kNoticeText, 5000, 5000, "", "big");
    ASSERT_EQ(dialog->ServerInfo().NoticeWindowCount(), 1u);
    const CSystemMessageDlg* big = dialog->ServerInfo().FindNoticeWindow(1);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->m_strTitle, kDefaultTitle);
    EXPECT_LE(big->GetClientRect().Width(), 1280);
    EXPECT_LE(big->GetClientRect().Height(), 960);

    dialog->ServerInfo().ShowNotice(kNoticeFile, 0, 0, "t", "line one\r\nline two");
    EXPECT_EQ(ReadFile(program.File("Notice.txt")), "line one\r\nline two");
    ASSERT_TRUE(PumpUntil([&] { return FileExists(program.File("opened.txt")); }, 5000));
    EXPECT_EQ(ReadFile(program.File("opened.txt")), program.File("Notice.txt") + "\n");

    dialog->ServerInfo().ShowNotice(kNoticeBrowser, 0, 0, "t", "http://h/x");
    EXPECT_EQ(dialog->urls, std::vector<std::string>{"http://h/x"});

    if (opener)
        setenv("QINVAR_URL_OPENER", opener, 1);
    else
        unsetenv("QINVAR_URL_OPENER");
}

TEST_F(ServerInfoDialog, NoticeWindowsCloseByTheirKeyAndTheirNumberIsBounded) {
    for (int i = 0; i < 20; ++i)
        dialog->ServerInfo().ShowNotice(kNoticeText, 0, 0, "t", "body " + std::to_string(i));
    EXPECT_EQ(dialog->ServerInfo().NoticeWindowCount(), kMaxOpenNotices);

    // Close (Escape) on the third: its key comes back to the main dialog, which destroys it.
    CSystemMessageDlg* third = dialog->ServerInfo().FindNoticeWindow(3);
    ASSERT_TRUE(third);
    third->OnCancel();
    ASSERT_TRUE(PumpUntil([&] { return dialog->closedNotices == 1; }, 5000));
    EXPECT_EQ(dialog->ServerInfo().FindNoticeWindow(3), nullptr);
    EXPECT_NE(dialog->ServerInfo().FindNoticeWindow(4), nullptr);
    EXPECT_FALSE(dialog->ServerInfo().CloseNoticeWindow(3));
    EXPECT_FALSE(dialog->ServerInfo().CloseNoticeWindow(-1));
    EXPECT_FALSE(dialog->ServerInfo().CloseNoticeWindow(0x10003));

    // The freed place takes a new notice, under a key no open window holds.
    dialog->ServerInfo().ShowNotice(kNoticeText, 0, 0, "t", "again");
    EXPECT_EQ(dialog->ServerInfo().NoticeWindowCount(), kMaxOpenNotices);
    EXPECT_EQ(dialog->ServerInfo().FindNoticeWindow(17)->m_strMessage, "again");
}

// A notice closed while one of its own handlers runs (a nested loop in which its close arrives)
// comes back to a live object that knows it is closing, and goes after that handler.
TEST_F(ServerInfoDialog, ANoticeClosedInsideItsOwnHandlerOutlivesThatHandler) {
    dialog->ServerInfo().ShowNotice(kNoticeText, 0, 0, "t", "body");
    CSystemMessageDlg* noticeWindow = dialog->ServerInfo().FindNoticeWindow(1);
    ASSERT_TRUE(noticeWindow);
    {
        platform::HandlerScope handler(*noticeWindow);
        EXPECT_TRUE(dialog->ServerInfo().CloseNoticeWindow(1));
        EXPECT_EQ(dialog->ServerInfo().FindNoticeWindow(1), nullptr);
        EXPECT_EQ(dialog->ServerInfo().NoticeWindowCount(), 0u);
        EXPECT_TRUE(noticeWindow->IsClosing());
        EXPECT_FALSE(noticeWindow->IsCreated());
    }
    testsupport::PumpFor(20);
}

TEST_F(ServerInfoDialog, AMarqueeNoticeBlinksInPlaceOfTheMarqueeUntilItsTimeIsUp) {
    const COLORREF text = RGB(255, 255, 255), back = RGB(0, 0, 128);
    const COLORREF blinkText = RGB(255, 255, 0), blinkBack = RGB(128, 0, 0);
    const std::uint32_t shown = platform::GetTickCount();
    dialog->ServerInfo().ShowMarqueeNotice("Server going down", 0, text, back, blinkText,
                                           blinkBack);
    EXPECT_FALSE(marquee.IsVisible());
    ASSERT_TRUE(notice.IsVisible());
    EXPECT_EQ(notice.GetNotice(), "Server going down");

    // The label's edge shows the background of the phase it is in, then of the other.
    const int phase = notice.GetPhase();
    platform::WindowPicture seen = notice.Grab();
    ASSERT_GT(seen.width, 0);
    EXPECT_EQ(seen.At(1, 1), phase ? blinkBack : back);
    ASSERT_TRUE(PumpUntil([&] { return notice.GetPhase() != phase; }, 2000));
    seen = notice.Grab();
    EXPECT_EQ(seen.At(1, 1), phase ? back : blinkBack);

    // A notice of no time still stays a second, then the marquee is back.
    ASSERT_TRUE(PumpUntil([&] { return marquee.IsVisible(); }, 3000));
    EXPECT_GE(platform::GetTickCount() - shown, 900u);
    EXPECT_FALSE(notice.IsVisible());
    EXPECT_EQ(notice.GetPhase(), 0);
}

} // namespace
