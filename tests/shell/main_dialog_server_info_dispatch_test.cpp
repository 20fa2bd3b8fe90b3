// Server information as the session delivers it: NET_SERVER_INFO blocks, NET_NOTICE and
// NET_MARQUEE_NOTICE packets through the main dialog's queue, including a block that arrives
// while the first one's update box is open.
#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/file_utils.h"
#include "main_dialog_fixture.h"
#include "shell/server_info_fixture.h"
#include "skin/notice_ctrl.h"

#include <gtest/gtest.h>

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
        PostText(CQinvar16Dlg::NET_SERVER_INFO, 8, InfoElement("marq", {"Second"}));
        secondPosted = true;
        // The first block is still being handled: its marquee is not stored yet.
        EXPECT_EQ(UserText().find("marquee:"), std::string::npos);
    });
    answerer.reset();
    PostText(CQinvar16Dlg::NET_SERVER_INFO, 8,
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
    PostText(CQinvar16Dlg::NET_NOTICE, 14,
             std::string("Maintenance\x01"
                         "Back at ten"),
             [](unsigned char* bytes) {
                 bytes[8] = 1;
                 bytes[10] = 0x2C; // 300
                 bytes[11] = 0x01;
                 bytes[12] = 0xC8; // 200
                 bytes[13] = 0x00;
             });
    ASSERT_TRUE(PumpUntil([&] { return dlg->NoticeWindowCount() == 1; }));
    CSystemMessageDlg* notice = dlg->FindNoticeWindow(1);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->m_strTitle, "Maintenance");
    EXPECT_EQ(notice->m_strMessage, "Back at ten");
    EXPECT_EQ(notice->GetClientRect().Width(), 300);
    EXPECT_EQ(notice->GetClientRect().Height(), 200);
    Drain();
}

} // namespace
