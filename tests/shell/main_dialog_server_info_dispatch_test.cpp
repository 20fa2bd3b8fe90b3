// Server information as the session delivers it: NET_SERVER_INFO blocks, NET_NOTICE and
// NET_MARQUEE_NOTICE packets through the main dialog's queue, including a block that arrives
// while the first one's update box is open.
#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/file_utils.h"
#include "main_dialog_fixture.h"
#include "shell/banner_downloads.h"
#include "shell/server_info_fixture.h"
#include "shell/server_info_state.h"
#include "shell/server_info_store.h"
#include "skin/shell_services.h"
#include "support/test_server_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using testsupport::DecipherStore;
using testsupport::HoldsElement;
using testsupport::InfoElement;
using testsupport::InfoRecord;

namespace {

const std::string kUserKey = "7E7E7E7E7E7E";
// "更新失敗"
const std::string kUpdateFailed = "\xA7\xF3\xB7\x73\xA5\xA2\xB1\xD1";

struct ServerInfoDispatch : shelltest::DialogFixture {
    testsupport::TempDir program;

    void SetUp() override {
        g_strProgramDir = program.Path();
        CreateDirectories(program.File("Temp"));
        ASSERT_EQ(g_UserStore.Load(kUserKey, program.File("Qinvar16.dat")), 2);
        ASSERT_EQ(g_ConfigStore.Load("Brambly", program.File("Qinvar16.sys")), 2);
        DialogFixture::SetUp();
    }
    void TearDown() override {
        DialogFixture::TearDown();
        g_strProgramDir.clear();
    }

    void PostText(std::uint16_t command, std::size_t at, const std::string& text,
                  const std::function<void(unsigned char*)>& head = nullptr) {
        Post(command, static_cast<std::uint32_t>(at + text.size() + 1), [&](unsigned char* bytes) {
            if (head) head(bytes);
            std::memcpy(bytes + at, text.c_str(), text.size() + 1);
        });
    }
    std::string UserText() { return DecipherStore(program.File("Qinvar16.dat"), kUserKey); }
};

// Answers the boxes, but first, once, runs `first` while a box is open: a packet arrives during
// the modal box.
class PostingAnswerer : public shelltest::BoxAnswerer {
public:
    PostingAnswerer(CQinvar16Dlg& dialog, std::function<void()> first)
        : BoxAnswerer(dialog), dialog_(dialog), first_(std::move(first)) {}
    void OnTimer(std::uint32_t id) override {
        if (first_ && dialog_.ActiveMessageBox()) {
            auto run = std::move(first_);
            first_ = nullptr;
            run();
        }
        BoxAnswerer::OnTimer(id);
    }

private:
    CQinvar16Dlg& dialog_;
    std::function<void()> first_;
};

TEST_F(ServerInfoDispatch, ABlockDuringTheUpdateBoxIsHandledAfterTheFirst) {
    // No updater member: the first block's update fails and shows its box.
    bool secondPosted = false;
    auto posting = std::make_unique<PostingAnswerer>(*dlg, [&] {
        PostText(NET_SERVER_INFO, 8, InfoElement("marq", {"Second"}));
        secondPosted = true;
        // The first block is still being handled: its marquee is not stored yet.
        EXPECT_EQ(UserText().find("marquee:"), std::string::npos);
    });
    answerer.reset();
    PostText(NET_SERVER_INFO, 8,
             InfoElement("fileupd", {InfoRecord({"9", "1", "http://h/u"})}) +
                 InfoElement("marq", {"First", "Two"}));
    ASSERT_TRUE(PumpUntil(
        [&] { return secondPosted && HoldsElement(UserText(), "marquee:message1", "Second"); }));
    ASSERT_EQ(posting->seen.size(), 1u);
    EXPECT_EQ(posting->seen[0].title, kUpdateFailed);
    const std::string user = UserText();
    EXPECT_TRUE(HoldsElement(user, "marquee:count", "1"));
    EXPECT_EQ(user.find("marquee:message2"), std::string::npos);
    Drain();
    posting.reset();
}

TEST_F(ServerInfoDispatch, ANoticePacketOpensItsWindowWithTitleBodyAndSize) {
    PostText(NET_NOTICE, 14,
             std::string("Maintenance\x01"
                         "Back at ten"),
             [](unsigned char* bytes) {
                 bytes[8] = 1;
                 bytes[10] = 0x2C; // 300
                 bytes[11] = 0x01;
                 bytes[12] = 0xC8; // 200
                 bytes[13] = 0x00;
             });
    ASSERT_TRUE(PumpUntil([&] { return dlg->ServerInfo().NoticeWindowCount() == 1; }));
    CSystemMessageDlg* notice = dlg->ServerInfo().FindNoticeWindow(1);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->m_strTitle, "Maintenance");
    EXPECT_EQ(notice->m_strMessage, "Back at ten");
    EXPECT_EQ(notice->GetClientRect().Width(), 300);
    EXPECT_EQ(notice->GetClientRect().Height(), 200);
    Drain();
}

TEST_F(ServerInfoDispatch, TheTestServersHostileBlockLeavesTheSessionWorking) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", 5000);
    // "tom" gets every element, each in its hostile form.
    ASSERT_TRUE(dlg->Login("tom", "tom", "test", "127.0.0.1", server.GamePort()));
    ASSERT_TRUE(
        PumpUntil([&] { return HoldsElement(UserText(), "updatevalue:version", "1"); }, 10000));

    EXPECT_TRUE(answerer->seen.empty());
    // The program data keeps a timer that turns and never learns another updater.
    EXPECT_EQ(g_ConfigStore.GetInt("Timer", "ProcessNetwork", 0), 50);
    EXPECT_EQ(g_ConfigStore.GetString("System", "Updater", ""), "");
    // Two hundred marquee lines are cut to the limit.
    EXPECT_TRUE(HoldsElement(UserText(), "marquee:count", std::to_string(kMaxMarqueeRecords)));
    // The local-file banner is dropped: the large one is banner 1, and never written.
    EXPECT_TRUE(HoldsElement(UserText(), "banner:count", "2"));
    EXPECT_FALSE(testsupport::FileExists(BannerFilePath(program.Path(), 1)));
    // Twenty notices of 65535 x 65535: ten windows, each of a size a screen shows.
    ASSERT_EQ(dlg->ServerInfo().NoticeWindowCount(), kMaxNoticeRecords);
    for (std::intptr_t key = 1; key <= static_cast<std::intptr_t>(kMaxNoticeRecords); ++key) {
        const CSystemMessageDlg* notice = dlg->ServerInfo().FindNoticeWindow(key);
        ASSERT_TRUE(notice) << key;
        EXPECT_LE(notice->GetClientRect().Width(), 1280);
        EXPECT_LE(notice->GetClientRect().Height(), 960);
    }
    // The chat notice whose text is missing is left out; the long one is cut.
    ASSERT_EQ(dlg->ServerInfo().GetChatNotices().size(), 1u);
    EXPECT_EQ(dlg->ServerInfo().GetChatNotices()[0].text.size(), kMaxChatNoticeText);
    EXPECT_EQ(dlg->ServerInfo().GetChatNotices()[0].period, 10u);
    EXPECT_TRUE(theNetworkClient.IsConnected());
    // The dialog goes while the slow banner is still coming: its fetch ends with it.
}

// The program folder the build makes: its package and program data.
std::string BuiltProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

TEST_F(ServerInfoDispatch, TheDefaultPackagesUpdaterRunsWithTheAddressAndSize) {
    const std::string built = BuiltProgramFolder();
    testsupport::WriteFile(program.File("Qinvar16.sys"),
                           testsupport::ReadFile(built + "Qinvar16.sys"));
    ASSERT_EQ(g_ConfigStore.Load("Brambly", program.File("Qinvar16.sys")), 1);
    g_Pack.Close();
    ASSERT_TRUE(g_Pack.Open(built + "Qinvar16.pkg", "")) << "build the program_folder target first";
    const int installed = g_ConfigStore.GetInt("System", "UpdateVersion", 0);
    dlg->Show(true);

    PostText(NET_SERVER_INFO, 8,
             InfoElement("fileupd", {InfoRecord({std::to_string(installed + 1), "1048576",
                                                 "http://127.0.0.1:7880/update.bin"})}));
    // The updater is a process of its own: its log exists a moment before its line is in it.
    ASSERT_TRUE(PumpUntil([&] {
        const std::string updaterLog = testsupport::FileExists(program.File("Updater.log"))
                                           ? testsupport::ReadFile(program.File("Updater.log"))
                                           : std::string();
        return !updaterLog.empty() && updaterLog.back() == '\n';
    }));
    EXPECT_EQ(testsupport::ReadFile(program.File("Updater.log")),
              "/url:http://127.0.0.1:7880/update.bin /size:1048576\n");
    // The client ends: the dialog closed as by its base Cancel, without a question.
    EXPECT_FALSE(dlg->IsVisible());
    EXPECT_TRUE(answerer->seen.empty());
    g_Pack.Close();
}

} // namespace
