// The main dialog's commands against a session on 127.0.0.1: the chat line's packets and its
// length limit, the information menu's requests, and the modeless dialogs' ends (screen
// switches, a cancelled or repeated profile dialog).
#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "net/network_client.h"
#include "platform/core/registry.h"
#include "shell/forwarding_services.h"
#include "shell/machine_info.h"
#include "shell/main_dialog.h"
#include "shell/screen_registry.h"
#include "skin/menu_xp.h"
#include "skin/sound_devices.h"

#include "skin/default_skin.h"
#include "support/net_frames.h"
#include "support/pump.h"
#include "support/scripted_peer.h"
#include "support/temp_dir.h"
#include "window/engine_sanitizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform;
using testsupport::Frame;
using testsupport::PeerConnection;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::ScriptedPeer;

// The hello of user 0x1234, and the answer that logs in.
const std::string kHello("\x12\x00\x00\x09\xA8\x00\x00\x00\x34\x12\x10\x3A\xA6\x56\x7E\xBA\x59\xAB",
                         18);
// The login answer: result 11000, then one byte the client does not read.
const std::string kLoginOk = Frame(NET_LOGIN_RESULT, std::string("\xF8\x2A\x01", 3));
// "文字太長，最多 40 中文字"
const std::string kTooLong40 =
    "\xA4\xE5\xA6\x72\xA4\xD3\xAA\xF8\xA1\x41\xB3\xCC\xA6\x68 40 \xA4\xA4\xA4\xE5\xA6\x72";

std::string ReadWirePacket(PeerConnection& c, int timeoutMs) {
    std::string head = c.Read(4, timeoutMs);
    if (head.size() < 4) return {};
    std::uint32_t header;
    std::memcpy(&header, head.data(), 4);
    const std::uint32_t length = header & 0xFFFFFF;
    return length < 4 ? head : head + c.Read(length - 4, timeoutMs);
}

// A game server that logs the client in and keeps every packet it sends afterwards.
class RecordingServer {
public:
    RecordingServer()
        : peer_([this](ScriptedPeer& p) {
              auto c = p.Accept();
              if (!c) return;
              c->Write(kHello);
              ReadWirePacket(*c, 5000); // the login request
              c->Write(kLoginOk);
              for (;;) {
                  std::string packet = ReadWirePacket(*c, 8000);
                  if (packet.empty()) return;
                  std::lock_guard<std::mutex> lock(mutex_);
                  packets_.push_back(packet);
              }
          }) {}
    std::uint16_t Port() const { return peer_.Port(); }
    std::vector<std::string> Packets() {
        std::lock_guard<std::mutex> lock(mutex_);
        return packets_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> packets_;
    ScriptedPeer peer_;
};

// Frees what the session posts (statuses, unasked packets).
class SessionSink : public MessageTarget {
public:
    std::intptr_t OnMessage(const Message& m) override {
        if (m.wParam > kNotifyNetError) FreePacket(reinterpret_cast<Packet*>(m.lParam));
        return 0;
    }
};

struct Log {
    std::vector<std::string> lines;
    std::vector<int> created;
};

class FakeScreen : public CScreenWnd {
public:
    FakeScreen(int screen, Log& log) : screen_(screen), log_(log) {}
    bool CreateScreen(Window& parent, const CRect& rect, int controlId) override {
        log_.created.push_back(screen_);
        return CreateChild(parent, rect, controlId);
    }
    void AppendText(const std::string& line) override {
        log_.lines.push_back(std::to_string(screen_) + " " + line);
    }

private:
    int screen_;
    Log& log_;
};

// A profile dialog of the test's: what it hands back on OK, and how often one was made.
class FakeChild : public CChildDialog {
public:
    explicit FakeChild(Window* owner) : CChildDialog(owner) {}
    ChildDialogResult result;
    ChildDialogResult GetResult() const override { return result; }
};

class CommandDialog : public CQinvar16Dlg {
public:
    std::vector<std::string> boxes;
    int command = 0;               // what the next menu returns
    std::vector<unsigned> menuIds; // the last menu's entries (0 for separators)
    std::vector<std::string> friendCommands;
    // Web pages go to the dialog's own browser launcher instead of nowhere.
    bool browserLauncher = false;
    // Off: the program has no browser engine to show web pages in its own windows.
    bool webPages = true;

protected:
    bool OnInitDialog() override {
        const bool result = CSkinDialog::OnInitDialog();
        Controls().LoadSkin();
        StartBrowserLauncher();
        return result;
    }

private:
    class TestServices : public shelltest::ForwardingServices {
    public:
        explicit TestServices(CommandDialog& dialog) : ForwardingServices(dialog), d_(dialog) {}
        int ShowMessageBox(unsigned, const std::string&, const std::string& text, int) override {
            d_.boxes.push_back(text);
            return IDOK;
        }
        int TrackMenu(CMenuXP& menu, unsigned, CPoint) override {
            d_.menuIds.clear();
            for (const CMenuXP::Entry& entry : menu.Entries())
                if (entry.item && !entry.item->sideBar) d_.menuIds.push_back(entry.id);
            return d_.command;
        }
        void FriendListCommand(unsigned id, const std::string& name) override {
            d_.friendCommands.push_back(std::to_string(id) + " " + name);
        }
        void OpenUrl(const std::string& url) override {
            if (d_.browserLauncher) ForwardingServices::OpenUrl(url);
        }
        bool CanShowWebPages() const override {
            return d_.webPages && ForwardingServices::CanShowWebPages();
        }

    private:
        CommandDialog& d_;
    };

    TestServices services_{*this};
};

struct MainDialogCommands : skintest::DefaultSkin {
    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        setenv("XDG_CONFIG_HOME", (config.Path() + "config").c_str(), 1);
        RegistryReload();
        ASSERT_NE(g_ConfigStore.Load("Brambly", config.File("Qinvar16.sys")), 0);
        g_ConfigStore.WriteString("Emoticons", "1", ":)");
        for (int screen = kScreenWelcome; screen <= kScreenTable; ++screen)
            RegisterScreenMaker(
                screen, [this, screen] { return std::make_unique<FakeScreen>(screen, log); });
        g_strAccount = "alice";
        g_nInputCodePage = 950;
        theNetworkClient.SetNotifyWindow(sink.Handle(), WM_APP_NETWORK);
        LoginRecord record;
        record.serverName = "test";
        record.host = "127.0.0.1";
        record.port = server.Port();
        record.account = "alice";
        record.password = "pw";
        ASSERT_TRUE(theNetworkClient.Connect(record, 5000, nullptr));
        ASSERT_TRUE(theNetworkClient.IsConnected());
        dialog = std::make_unique<CommandDialog>();
        ASSERT_TRUE(dialog->Create());
        dialog->Show(true);
    }
    void TearDown() override {
        dialog.reset();
        theNetworkClient.Close();
        PumpFor(20);
        ClearScreenMakers();
        for (int id : {130, 136, 141, 143, 144})
            RegisterChildDialogMaker(id, nullptr);
        g_ConfigStore.Load("Brambly", "");
        unsetenv("XDG_CONFIG_HOME");
        RegistryReload();
        skintest::DefaultSkin::TearDown();
    }

    // Sends a request the test knows, then waits until the server has it: every packet the
    // dialog sent before it has arrived by then.
    std::vector<std::string> SentSoFar() {
        Packet* marker = AllocPacket(12);
        marker->command = 1999;
        marker->Bytes()[8] = static_cast<std::uint8_t>(++markers);
        const std::string expected =
            Frame(1999, std::string(1, static_cast<char>(markers)) + std::string(3, '\0'));
        dialog->Services().SendRequest(marker, 12);
        std::vector<std::string> packets;
        EXPECT_TRUE(PumpUntil([&] {
            packets = server.Packets();
            return !packets.empty() && packets.back() == expected;
        }));
        if (packets.size() <= seen) return std::vector<std::string>{};
        std::vector<std::string> fresh(packets.begin() + static_cast<long>(seen),
                                       packets.end() - 1);
        seen = packets.size();
        return fresh;
    }

    void Click(int id) { SendMessage(dialog->Handle(), Message{WM_COMMAND, MakeWParam(id, 0), 0}); }

    testsupport::TempDir config;
    Log log;
    SessionSink sink;
    RecordingServer server;
    std::unique_ptr<CommandDialog> dialog;
    std::size_t seen = 0;
    int markers = 0;
};

std::string Twelve(std::uint16_t command, const std::string& body) {
    std::string bytes = Frame(command, body + std::string(4 - body.size(), '\0'));
    return bytes;
}

TEST_F(MainDialogCommands, ChatLinesGoOutByScreenWithTheirCodePageAndLengthLimit) {
    ASSERT_TRUE(dialog->Screens().SwitchScreen(kScreenLobby, 0));
    // 40 Big5 characters: 80 bytes, the limit.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "\xA7\x41"; // 你
    dialog->Controls().ChatInput().SetText(forty);
    dialog->OnOK();
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"2 alice : " + forty}));

    // 81 bytes: the box says 40 characters, the text stays, nothing goes out.
    dialog->Controls().ChatInput().SetLimit(true, 200);
    dialog->Controls().ChatInput().SetText(forty + "x");
    Click(CQinvar16Dlg::IDC_SENDCHAT);
    EXPECT_EQ(dialog->boxes, (std::vector<std::string>{kTooLong40}));
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), forty + "x");

    const std::string lobbyLine =
        Frame(1508, std::string("\x02\x00", 2) + forty + std::string("\x00\x00", 2));
    EXPECT_EQ(SentSoFar(), (std::vector<std::string>{lobbyLine}));

    // The waiting room and the table send the table chat; the code page of the keyboard.
    struct Case {
        int screen;
        unsigned codePage;
        std::uint16_t command;
        char codeByte;
    } cases[] = {
        {kScreenWait, 936, 1509, 1},
        {kScreenTable, 1252, 1509, 0},
        {kScreenLobby, 950, 1508, 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dialog->Screens().SwitchScreen(c.screen, 0));
        g_nInputCodePage = c.codePage;
        dialog->Controls().ChatInput().SetText("hi");
        dialog->OnOK();
        EXPECT_EQ(SentSoFar(),
                  (std::vector<std::string>{
                      Frame(c.command, std::string(1, c.codeByte) + std::string("\0hi\0\0", 5))}))
            << c.screen;
    }

    // On the welcome screen the line is cleared and neither shown nor sent.
    ASSERT_TRUE(dialog->Screens().SwitchScreen(kScreenWelcome, 0));
    log.lines.clear();
    dialog->Controls().ChatInput().SetText("hello");
    dialog->OnOK();
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(SentSoFar().empty());
}

TEST_F(MainDialogCommands, TheInformationMenusRequests) {
    struct Case {
        int command;
        std::string packet;
    } cases[] = {
        {12, Twelve(1520, "\x66")},     // remaining points
        {13, Twelve(1520, "\x67")},     // remaining time
        {14, Twelve(1520, "\x65")},     // stored-value serial
        {15, Twelve(1525, "\x34\x12")}, // the own statistics: the own user id
        {16, Twelve(1528, "\x64")},     // the play-time offer
    };
    for (const Case& c : cases) {
        dialog->command = c.command;
        Click(CQinvar16Dlg::IDC_SYSTEMMENU);
        EXPECT_EQ(SentSoFar(), (std::vector<std::string>{c.packet})) << c.command;
    }
    // No choice: nothing.
    dialog->command = 0;
    Click(CQinvar16Dlg::IDC_SYSTEMMENU);
    EXPECT_TRUE(SentSoFar().empty());
}

TEST_F(MainDialogCommands, TheEmoticonMenuAppendsTheChosenCode) {
    dialog->Controls().ChatInput().SetText("ok ");
    dialog->command = 36;
    Click(CQinvar16Dlg::IDC_SELECTICON);
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "ok :)");
    // A picture without a code, and no choice, leave the line alone.
    for (int command : {37, 0, 52}) {
        dialog->command = command;
        Click(CQinvar16Dlg::IDC_SELECTICON);
        EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "ok :)") << command;
    }
}

TEST_F(MainDialogCommands, ScreenCodesSwitchScreens) {
    struct Case {
        int code;
        int screen;
    } cases[] = {{1, kScreenWelcome},
                 {2, kScreenLobby},
                 {3, kScreenWait},
                 {4, kScreenTable},
                 {2, kScreenLobby}};
    for (const Case& c : cases) {
        dialog->RequestScreen(c.code, 0);
        EXPECT_TRUE(PumpUntil([&] { return dialog->CurrentScreen() == c.screen; })) << c.code;
        EXPECT_EQ(dialog->Screens().PendingScreen(), kScreenNone);
    }
}

TEST_F(MainDialogCommands, AProfileDialogOpensOnceAndACancelSendsNothing) {
    int made = 0;
    FakeChild* child = nullptr;
    RegisterChildDialogMaker(CQinvar16Dlg::kFaceDIYDlg, [&](Window* owner) {
        ++made;
        auto dialogMade = std::make_unique<FakeChild>(owner);
        child = dialogMade.get();
        return std::unique_ptr<CChildDialog>(std::move(dialogMade));
    });
    dialog->LoginPart().OwnPicture().iconType = 3;
    dialog->Children().OpenFaceDIYDlg();
    dialog->Children().OpenFaceDIYDlg();
    EXPECT_EQ(made, 1);
    ASSERT_NE(dialog->Children().ChildDialog(CQinvar16Dlg::kFaceDIYDlg), nullptr);
    EXPECT_TRUE(dialog->Children().ChildDialog(CQinvar16Dlg::kFaceDIYDlg)->IsVisible());

    // Cancel: the editor goes, the picture stays, nothing is sent.
    child->result.avatarCode = std::string(34, 'T');
    PostMessage(dialog->Handle(), Message{WM_APP_DIALOG_CLOSED, CQinvar16Dlg::kFaceDIYDlg, 2});
    EXPECT_TRUE(
        PumpUntil([&] { return !dialog->Children().ChildDialog(CQinvar16Dlg::kFaceDIYDlg); }));
    EXPECT_EQ(dialog->LoginPart().OwnPicture().iconType, 3);
    EXPECT_TRUE(SentSoFar().empty());

    // Opened again after its end; OK takes the new avatar and sends the own picture.
    dialog->Children().OpenFaceDIYDlg();
    EXPECT_EQ(made, 2);
    child->result.avatarCode = std::string(34, 'T');
    PostMessage(dialog->Handle(), Message{WM_APP_DIALOG_CLOSED, CQinvar16Dlg::kFaceDIYDlg, 1});
    EXPECT_TRUE(
        PumpUntil([&] { return !dialog->Children().ChildDialog(CQinvar16Dlg::kFaceDIYDlg); }));
    EXPECT_EQ(dialog->LoginPart().OwnPicture().iconType, kIconTypeAvatar);
    EXPECT_EQ(dialog->LoginPart().OwnPicture().avatarCode, std::string(34, 'T'));
    const std::vector<std::string> sent = SentSoFar();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(4, 2), std::string("\xE3\x05", 2)); // 1507
}

TEST_F(MainDialogCommands, ADialogThisProgramDoesNotHaveIsRefusedAndNoted) {
    dialog->Children().OpenSelectIconDlg();
    EXPECT_EQ(dialog->Children().ChildDialog(CQinvar16Dlg::kSelectIconDlg), nullptr);
    EXPECT_NE(ErrorLog().find("144"), std::string::npos);
    // Its end, should one come, changes nothing.
    PostMessage(dialog->Handle(), Message{WM_APP_DIALOG_CLOSED, CQinvar16Dlg::kSelectIconDlg, 1});
    PumpFor(20);
    EXPECT_TRUE(SentSoFar().empty());
}

TEST_F(MainDialogCommands, EachPurchaseClickOpensAnotherPageWindowClosedByItsKey) {
    Click(CQinvar16Dlg::IDC_BUYPOINT);
    Click(CQinvar16Dlg::IDC_BUYPOINT);
    EXPECT_EQ(dialog->Children().PopupCount(), 2u);
    // The first window's close: key 0x8000.
    PostMessage(dialog->Handle(), Message{WM_APP_DIALOG_CLOSED, 137, 0x8000});
    EXPECT_TRUE(PumpUntil([&] { return dialog->Children().PopupCount() == 1; }));
    PostMessage(dialog->Handle(), Message{WM_APP_DIALOG_CLOSED, 137, 0x8001});
    EXPECT_TRUE(PumpUntil([&] { return dialog->Children().PopupCount() == 0; }));
}

// With no opener and a desktop browser that cannot start, each click on a button that leads to
// a web page tells the player which address to open and writes it to the error log: the home
// page, which always goes to a browser, and the purchase page, which the program shows in its
// own window unless it has no browser engine to show it with.
TEST_F(MainDialogCommands, APageNoBrowserCanOpenIsToldAndLogged) {
    struct Case {
        const char* name;
        int button;
        const char* address; // what the box and the log name
    };
    const Case cases[] = {
        {"home page", CQinvar16Dlg::IDC_HOMEPAGE, "route.php?type=1&"},
        {"buying points", CQinvar16Dlg::IDC_BUYPOINT, "route.php?type=2&"},
    };
    const std::string savedProgramDir = g_strProgramDir;
    g_strProgramDir = config.Path();
    const std::string browser = config.File("browser");
    testsupport::WriteFile(browser, "#!/nonexistent/interpreter\n");
    chmod(browser.c_str(), 0755);
    setenv("BROWSER", browser.c_str(), 1);
    setenv("QINVAR_URL_OPENER", "/nonexistent/opener", 1);
    dialog->browserLauncher = true;
    dialog->webPages = false;

    for (const Case& c : cases) {
        dialog->boxes.clear();
        Click(c.button);
        Click(c.button);
        EXPECT_TRUE(PumpUntil([&] { return dialog->boxes.size() >= 2; })) << c.name;
        ASSERT_EQ(dialog->boxes.size(), 2u) << c.name;
        for (const std::string& box : dialog->boxes) {
            // "無法啟動網頁瀏覽器" and the address
            EXPECT_EQ(box.rfind("\xB5\x4C\xAA\x6B\xB1\xD2\xB0\xCA\xBA\xF4\xAD\xB6\xC2\x73"
                                "\xC4\xFD\xBE\xB9",
                                0),
                      0u)
                << c.name << ": " << box;
            EXPECT_NE(box.find(c.address), std::string::npos) << c.name << ": " << box;
        }
        // No window of the program is left empty instead.
        EXPECT_EQ(dialog->Children().PopupCount(), 0u) << c.name;
        const std::string errorLog = testsupport::ReadFile(config.File("Error.log"));
        EXPECT_NE(errorLog.find(c.address), std::string::npos) << c.name << ": " << errorLog;
    }
    unsetenv("QINVAR_URL_OPENER");
    unsetenv("BROWSER");
    g_strProgramDir = savedProgramDir;
}

TEST_F(MainDialogCommands, TheEffectsSwitchFlipsShowsAndStoresItsState) {
    g_SoundSwitches.waveDevice = true;
    g_SoundSwitches.waveOn = true;
    CSkinButton& button = *dialog->Controls().Button(CQinvar16Dlg::IDC_WAVEMUTE);
    Click(CQinvar16Dlg::IDC_WAVEMUTE);
    EXPECT_FALSE(g_SoundSwitches.waveOn);
    EXPECT_FALSE(button.GetCheck());
    EXPECT_EQ(g_Registry.GetInt("System", "WaveEnable", -1), 0);
    Click(CQinvar16Dlg::IDC_WAVEMUTE);
    EXPECT_TRUE(g_SoundSwitches.waveOn);
    EXPECT_TRUE(button.GetCheck());
    EXPECT_EQ(g_Registry.GetInt("System", "WaveEnable", -1), 1);
    g_SoundSwitches = SoundSwitches();
}

TEST_F(MainDialogCommands, TheFriendTreesMenuAndDoubleClickByNode) {
    FriendEntry online;
    online.state = kFriendOnline;
    online.name = "amy";
    dialog->Friends().RefreshFriendTree({&online});
    const platform::TreeNode node = dialog->Friends().FriendTree().FindPlayer("amy")->node;
    auto notify = [&](std::uintptr_t code, platform::TreeNode at) {
        SendMessage(dialog->Handle(), Message{CQinvar16Dlg::WM_APP_FRIEND_TREE, code,
                                              static_cast<std::intptr_t>(at)});
    };

    // Empty space: the three switches and the two add entries; a switch flips in the registry.
    dialog->command = 3;
    notify(TREE_NOTIFY_RCLICK, 0);
    EXPECT_EQ(dialog->menuIds, (std::vector<unsigned>{3, 5, 4, 0, 1, 2}));
    EXPECT_EQ(g_Registry.GetInt("FriendList", "AutoPopUpFriend", -1), 0);
    notify(TREE_NOTIFY_RCLICK, 0);
    EXPECT_EQ(g_Registry.GetInt("FriendList", "AutoPopUpFriend", -1), 1);

    // A friend on line: its own entries first; the command goes to the friend list by name.
    dialog->command = 14;
    notify(TREE_NOTIFY_RCLICK, node);
    EXPECT_EQ(dialog->menuIds, (std::vector<unsigned>{11, 14, 16, 17, 0, 3, 5, 4, 0, 1, 2}));
    notify(TREE_NOTIFY_DBLCLK, node);
    EXPECT_EQ(dialog->friendCommands, (std::vector<std::string>{"14 amy", "11 amy"}));

    // A node that went before its notice arrived: nothing for the double-click, the common
    // entries for the right-click.
    dialog->Friends().DeleteFriendItem(online);
    dialog->friendCommands.clear();
    dialog->command = 0;
    notify(TREE_NOTIFY_DBLCLK, node);
    notify(TREE_NOTIFY_RCLICK, node);
    EXPECT_TRUE(dialog->friendCommands.empty());
    EXPECT_EQ(dialog->menuIds, (std::vector<unsigned>{3, 5, 4, 0, 1, 2}));
}

TEST_F(MainDialogCommands, TheAboutBoxOpensOnceAndGoesOnItsEnd) {
    Click(CQinvar16Dlg::IDC_ABOUT);
    Window* about = dialog->Children().ChildDialog(CAboutDlg::kTemplateId);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->IsVisible());
    Click(CQinvar16Dlg::IDC_ABOUT);
    EXPECT_EQ(dialog->Children().ChildDialog(CAboutDlg::kTemplateId), about);
    // Its OK reports the end; the main dialog then destroys it, and a click opens a new one.
    static_cast<CAboutDlg*>(about)->OnOK();
    EXPECT_TRUE(PumpUntil([&] { return !dialog->Children().ChildDialog(CAboutDlg::kTemplateId); }));
    Click(CQinvar16Dlg::IDC_ABOUT);
    EXPECT_NE(dialog->Children().ChildDialog(CAboutDlg::kTemplateId), nullptr);
}

// Opens a profile dialog of the test's, lets it report OK with `result`, and returns the
// commands the session sent meanwhile.
std::vector<std::string> ChooseInChild(MainDialogCommands& test, int templateId,
                                       const ChildDialogResult& result) {
    RegisterChildDialogMaker(templateId, [&](Window* owner) {
        auto child = std::make_unique<FakeChild>(owner);
        child->result = result;
        return std::unique_ptr<CChildDialog>(std::move(child));
    });
    switch (templateId) {
    case CQinvar16Dlg::kUploadPictureDlg:
        test.dialog->Children().OpenUploadPictureDlg();
        break;
    case CQinvar16Dlg::kSelectIconDlg:
        test.dialog->Children().OpenSelectIconDlg();
        break;
    default:
        break;
    }
    EXPECT_NE(test.dialog->Children().ChildDialog(templateId), nullptr);
    PostMessage(test.dialog->Handle(),
                Message{WM_APP_DIALOG_CLOSED, static_cast<std::uintptr_t>(templateId), 1});
    EXPECT_TRUE(PumpUntil([&] { return !test.dialog->Children().ChildDialog(templateId); }));
    std::vector<std::string> commands;
    for (const std::string& packet : test.SentSoFar())
        commands.push_back(std::to_string(static_cast<unsigned char>(packet[4]) |
                                          static_cast<unsigned char>(packet[5]) << 8));
    return commands;
}

TEST_F(MainDialogCommands, AnUploadSendsThePictureOnlyWhenSomethingChanged) {
    const std::string picture = config.File("me.jpg");
    testsupport::WriteFile(picture, std::string("\xFF\xD8\xFF\xE0 picture", 12));
    struct Case {
        int ownType;
        int chosen;
        bool replaced;
        bool sent;
    } cases[] = {
        {kIconTypeJpeg, kIconTypeJpeg, false, false}, // the same picture again
        {kIconTypeJpeg, kIconTypeJpeg, true, true},   // the same kind, a new picture
        {3, kIconTypeJpeg, false, true},              // from a stock icon to a picture
        {kIconTypeJpeg, 5, false, true},              // any other kind counts as a change
    };
    for (const Case& c : cases) {
        dialog->LoginPart().OwnPicture().iconType = c.ownType;
        dialog->LoginPart().OwnPicture().picturePath = picture;
        ChildDialogResult result;
        result.iconType = c.chosen;
        result.picturePath = picture;
        result.pictureReplaced = c.replaced;
        const std::vector<std::string> sent =
            ChooseInChild(*this, CQinvar16Dlg::kUploadPictureDlg, result);
        EXPECT_EQ(sent, c.sent ? std::vector<std::string>{"1507"} : std::vector<std::string>{})
            << c.ownType << " -> " << c.chosen;
        EXPECT_EQ(dialog->LoginPart().OwnPicture().iconType, c.chosen);
        EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), c.chosen);
        EXPECT_EQ(g_Registry.GetString("User", "alice_Picture", ""), picture);
    }
}

TEST_F(MainDialogCommands, AStockIconPickedIsStoredAndSent) {
    dialog->LoginPart().OwnPicture().iconType = 1;
    ChildDialogResult result;
    result.iconType = 2;
    EXPECT_EQ(ChooseInChild(*this, CQinvar16Dlg::kSelectIconDlg, result),
              (std::vector<std::string>{"1507"}));
    EXPECT_EQ(dialog->LoginPart().OwnPicture().iconType, 2);
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), 2);
}

TEST_F(MainDialogCommands, APickedPhraseFillsTheChatLineAndMayGoAtOnce) {
    ASSERT_TRUE(dialog->Screens().SwitchScreen(kScreenLobby, 0));
    ChildDialogResult result;
    auto pick = [&](std::intptr_t answer) {
        RegisterChildDialogMaker(CQinvar16Dlg::kSelectSayDlg, [&](Window* owner) {
            auto child = std::make_unique<FakeChild>(owner);
            child->result = result;
            return std::unique_ptr<CChildDialog>(std::move(child));
        });
        Click(CQinvar16Dlg::IDC_SELECTSAY);
        EXPECT_NE(dialog->Children().ChildDialog(CQinvar16Dlg::kSelectSayDlg), nullptr);
        PostMessage(dialog->Handle(),
                    Message{WM_APP_DIALOG_CLOSED, CQinvar16Dlg::kSelectSayDlg, answer});
        EXPECT_TRUE(PumpUntil(
            [&] { return !dialog->Children().ChildDialog(CQinvar16Dlg::kSelectSayDlg); }));
    };
    // Cancelled: what the user typed stays.
    dialog->Controls().ChatInput().SetText("typed");
    result.phrase = "good game";
    pick(2);
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "typed");
    // OK: the phrase replaces it; with the send flag it goes at once.
    pick(1);
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "good game");
    result.sendAtOnce = true;
    result.phrase = "gg";
    pick(1);
    EXPECT_EQ(dialog->Controls().ChatInput().GetText(), "");
    EXPECT_EQ(SentSoFar(),
              (std::vector<std::string>{Frame(1508, std::string("\x02\x00gg\x00\x00", 6))}));
}

} // namespace
