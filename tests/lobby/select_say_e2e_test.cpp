// The phrase picker opened by the program's main dialog in the lobby and at the table, logged
// in to the test server in this process: OK puts a phrase into the chat input to be edited
// there, a player button addresses a player at the table by name and sends the line at once,
// as the other player in the lobby receives it, and a double-click sends a phrase at once
// unless it needs a name nobody gave. The user only clicks.
#include "e2e_fixture.h"
#include "posted_so_far.h"

#include "lobby/phrase_dialog_makers.h"
#include "lobby/select_say_dlg.h"
#include "net/network_client.h"
#include "room/seat_record.h"
#include "shell/screen_registry.h"

namespace {

using namespace e2e;

// "大家好！" and "%s，你好！"
const std::string kHelloAll = "\xA4\x6A\xAE\x61\xA6\x6E\xA1\x49";
const std::string kHelloYou = "%s\xA1\x41\xA7\x41\xA6\x6E\xA1\x49";
const std::string kHelloNobody = "\xA1\x41\xA7\x41\xA6\x6E\xA1\x49"; // "，你好！"

// The table as far as chat goes: the user's own lines it is given.
class ChatTable : public CScreenWnd {
public:
    explicit ChatTable(std::vector<std::string>& lines) : m_lines(lines) {}
    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override {
        return CreateChild(parent, rect, controlId);
    }
    void AppendText(const std::string& line) override { m_lines.push_back(line); }

private:
    std::vector<std::string>& m_lines;
};

struct SelectSayEndToEnd : EndToEnd {
    void RegisterScreens() override {
        RegisterScreenMaker(kScreenTable,
                            [this] { return std::make_unique<ChatTable>(tableLines); });
    }
    void SetUp() override {
        EndToEnd::SetUp();
        RegisterPhraseDialogMakers();
        g_ConfigStore.WriteInt("SelectText", "3Count", 2);
        g_ConfigStore.WriteString("SelectText", "3_0", kHelloAll);
        g_ConfigStore.WriteString("SelectText", "3_1", kHelloYou);
    }
    void TearDown() override {
        EndToEnd::TearDown();
        RegisterChildDialogMaker(CSelectSayDlg::kTemplateId, nullptr);
        RegisterChildDialogMaker(143, nullptr);
        for (CQinvarUser& seat : g_Users)
            seat.Reset(true);
    }

    CSelectSayDlg* Picker() const {
        return dynamic_cast<CSelectSayDlg*>(
            dlg->Children().ChildDialog(CSelectSayDlg::kTemplateId));
    }
    // Opens the picker with the main dialog's phrase button.
    CSelectSayDlg* OpenPicker() {
        auto* button = ChildControl<CSkinButton>(*dlg, CQinvar16Dlg::IDC_SELECTSAY);
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        EXPECT_TRUE(PumpUntil([&] { return button->IsVisible() && button->IsEnabled(); }));
        ClickMiddle(*button);
        EXPECT_TRUE(PumpUntil([&] { return Picker() && Picker()->IsVisible(); }));
        return Picker();
    }
    void ClickItem(CSelectSayDlg& picker, int index) {
        CRect r;
        ASSERT_TRUE(picker.GetList().GetItemRect(index, r));
        Click(picker.GetList(), CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(fixtures::PumpPostedSoFar());
    }
    // A double-click on a phrase; true when the picker has gone with it.
    bool DoubleClickItem(CSelectSayDlg& picker, int index) {
        CRect r;
        EXPECT_TRUE(picker.GetList().GetItemRect(index, r));
        fixtures::DoubleClick(picker.GetList(),
                              CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return PumpUntil([&] { return !Picker(); });
    }

    // The open picker's player buttons: blank and off.
    static void ExpectNobodyToAddress(CSelectSayDlg* picker) {
        ASSERT_NE(picker, nullptr);
        for (int id :
             {CSelectSayDlg::kPlayer1Id, CSelectSayDlg::kPlayer2Id, CSelectSayDlg::kPlayer3Id}) {
            EXPECT_EQ(picker->GetButton(id)->GetText(), "") << id;
            EXPECT_FALSE(picker->GetButton(id)->IsEnabled()) << id;
        }
    }
    // With the picker open and nobody to name: a double-click on "%s，你好！" only puts it into
    // the chat input for the user to finish; then, the input emptied, one on "大家好！" in a
    // new picker sends that at once.
    void DoubleClickPhraseWithNameThenWithout() {
        CSelectSayDlg* picker = Picker();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(DoubleClickItem(*picker, 1));
        EXPECT_EQ(dlg->Controls().ChatInput().GetText(), kHelloNobody);
        dlg->Controls().ChatInput().SetText("");
        picker = OpenPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(DoubleClickItem(*picker, 0));
        EXPECT_EQ(dlg->Controls().ChatInput().GetText(), "");
    }

    std::vector<std::string> tableLines;
};

TEST_F(SelectSayEndToEnd, APickedPhraseReachesTheChatInputOrGoesOutAddressedToAPlayer) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    auto bob = Player("bob");
    // As the waiting room leaves the seats: the user, bob, a computer player, an empty seat.
    g_Users[0].m_wUserID = g_wUserID;
    g_Users[0].m_strName = "alice";
    g_Users[1].m_wUserID = static_cast<std::uint16_t>(g_wUserID + 1);
    g_Users[1].m_dwAccountID = 2;
    g_Users[1].m_strName = "bob";
    g_Users[2].m_wUserID = kFirstComputerUserId;
    g_Users[2].m_strName = kComputerPlayerName;

    CSelectSayDlg* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetButton(CSelectSayDlg::kPlayer1Id)->GetText(), "bob");
    EXPECT_FALSE(picker->GetButton(CSelectSayDlg::kPlayer2Id)->IsEnabled());
    if (const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR"); dir && *dir) {
        fixtures::Settle();
        EXPECT_TRUE(fixtures::ScreenImage(*picker).save(
            QString::fromStdString(std::string(dir) + "/e2e_selectsay.png")));
    }
    // OK: into the chat input, the placeholder gone, nothing sent; the picker is gone.
    ClickItem(*picker, 1);
    ClickMiddle(*picker->GetButton(platform::IDOK));
    ASSERT_TRUE(PumpUntil([&] { return !Picker(); }));
    EXPECT_EQ(dlg->Controls().ChatInput().GetText(), "\xA1\x41\xA7\x41\xA6\x6E\xA1\x49");
    EXPECT_EQ(Sent(1508), 0u);

    // Player1: bob's name in the phrase, sent at once; the chat input is empty again.
    picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    ClickItem(*picker, 1);
    ClickMiddle(*picker->GetButton(CSelectSayDlg::kPlayer1Id));
    // The main dialog handles the picker's end in its loop: the line is out once it is gone.
    ASSERT_TRUE(PumpUntil([&] { return !Picker(); }));
    EXPECT_EQ(dlg->Controls().ChatInput().GetText(), "");
    const LobbyPacket line = bob->WaitFor(1760);
    ASSERT_TRUE(line.ok);
    EXPECT_EQ(std::string(line.body.c_str() + 2), "alice\x01"
                                                  "bob\xA1\x41\xA7\x41\xA6\x6E\xA1\x49");
    EXPECT_EQ(Sent(1508), 1u);

    // Cancel leaves what the user typed.
    dlg->Controls().ChatInput().SetText("typed");
    picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    ClickMiddle(*picker->GetButton(platform::IDCANCEL));
    ASSERT_TRUE(PumpUntil([&] { return !Picker(); }));
    EXPECT_EQ(dlg->Controls().ChatInput().GetText(), "typed");
}

TEST_F(SelectSayEndToEnd, ADoubleClickNeverSendsAPhraseWithoutItsNameInTheLobbyOrAtTheTable) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    auto bob = Player("bob");
    ASSERT_NO_FATAL_FAILURE(ExpectNobodyToAddress(OpenPicker()));
    ASSERT_NO_FATAL_FAILURE(DoubleClickPhraseWithNameThenWithout());
    // The phrase without a name is the only line bob gets.
    const LobbyPacket line = bob->WaitFor(1760);
    ASSERT_TRUE(line.ok);
    EXPECT_EQ(std::string(line.body.c_str() + 2), "alice\x01" + kHelloAll);
    EXPECT_EQ(Sent(1508), 1u);

    // At a table of the user and three computer players there is nobody to address either:
    // the buttons stay blank and the same holds.
    g_Users[0].m_wUserID = g_wUserID;
    g_Users[0].m_strName = "alice";
    for (int seat = 1; seat < 4; ++seat) {
        g_Users[seat].m_wUserID = static_cast<std::uint16_t>(kFirstComputerUserId + seat - 1);
        g_Users[seat].m_strName = kComputerPlayerName;
    }
    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenTable, 0));
    CSelectSayDlg* picker = OpenPicker();
    ASSERT_NO_FATAL_FAILURE(ExpectNobodyToAddress(picker));
    if (const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR"); dir && *dir) {
        fixtures::Settle();
        EXPECT_TRUE(fixtures::ScreenImage(*picker).save(
            QString::fromStdString(std::string(dir) + "/e2e_selectsay_computers.png")));
    }
    ASSERT_NO_FATAL_FAILURE(DoubleClickPhraseWithNameThenWithout());
    EXPECT_TRUE(PumpUntil([&] { return Sent(1509) >= 1; }));
    EXPECT_EQ(Sent(1509), 1u);
    EXPECT_EQ(tableLines, std::vector<std::string>{"alice : " + kHelloAll});
}

} // namespace
