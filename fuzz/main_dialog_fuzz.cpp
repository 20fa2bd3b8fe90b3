// The program's main dialog fed whole streams of received packets on every screen. The input's
// first byte picks the screen the stream starts on (its low two bits: welcome, lobby, waiting
// room, table) and how boxes are answered (bit 2: Cancel instead of OK); the dialog is brought
// there as a session brings it, by the account facts and the lobby's, the join's, the seats'
// and the table's entry packets, over a session that a game server run in this process on
// 127.0.0.1 has logged in (it answers the lobby's request for its contents). The rest is a series
// of records (2 bytes: the command, 2 bytes: the body's length, then the body; the record is cut
// where the input ends), each posted to the dialog as the session posts a received packet, with the
// loop turned between them so that screen switches, held packets and the table's queue run. Command
// 0 is the session's close and 1 a network error; a command the client reads is itself; any other
// picks one of those by its remainder. Every modal box closes at once, and waits take no time.
// Whatever comes, the program must not crash nor read or write outside a buffer.
#include "../tests/shell/forwarding_services.h"
#include "answering_table.h"

#include "foundation/app_globals.h"
#include "foundation/ara_crypt.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "foundation/registry.h"
#include "lobby/lobby_wnd.h"
#include "lobby/wait_wnd.h"
#include "lobby/welcome_wnd.h"
#include "net/network_client.h"
#include "net/notify_post.h"
#include "net/packet.h"
#include "platform/core/files.h"
#include "platform/core/loop.h"
#include "platform/ui/application.h"
#include "platform/ui/window_widget.h"
#include "program_art_table.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "shell/account_state.h"
#include "shell/main_dialog.h"
#include "shell/screen_registry.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Waits take no time here: a wait turns the loop a few times, so what is posted meanwhile (a
// screen switch, a packet) still comes in where it would, and returns as if its time had
// passed. This definition stands in for the foundation library's, which is never linked in.
std::uint32_t WaitWithMessages(std::uint32_t ms) {
    for (int turn = 0; turn < 4 && !platform::QuitRequested(); ++turn)
        platform::PumpOne(0);
    return ms + 1;
}

// The font library keeps its caches for the life of the process and frees them only when asked
// at exit, which the toolkit never does: not a leak of ours, and the leak check at the end of
// the run must not stop on it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

// Leaks are not looked for after each input: the dialog, the session and the screens' picture
// caches live on from one input to the next, so every input ends with more allocations than
// frees, and libFuzzer would run each one again under a whole leak check, at many times the
// input's own cost. What is left at the end of the run is still checked. An explicit
// -detect_leaks on the command line wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*>& args = *new std::vector<char*>(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    for (char* arg : args)
        if (std::strncmp(arg, "-detect_leaks=", 14) == 0) return 0;
    args.insert(args.begin() + 1, noLeakCheck);
    *argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    *argv = args.data();
    return 0;
}

namespace {

// Inputs are cut to this; a longer one only repeats what a shorter one does, more slowly.
constexpr std::size_t kLargestInput = 16384;
// A body is cut to this: the texts' own size limits are below it.
constexpr std::size_t kLargestBody = 4096;
// Turns of the loop and table steps after each packet.
constexpr int kTurns = 16;
constexpr int kTableSteps = 400;
// Turns of the loop (of a millisecond at most) the lobby may take to get its contents.
constexpr int kEntryTurns = 5000;

constexpr std::uint16_t kOwnUser = 1;
constexpr std::uint32_t kOwnAccount = 10;
constexpr std::uint16_t kTable = 5;

constexpr std::uint16_t kSessionClosed = 0;
constexpr std::uint16_t kNetworkError = 1;

// The commands the client reads: the friend list's, the main dialog's own, the lobby's, the
// waiting room's, the chat and picture commands of the waiting room and the table, the notices
// and the table's.
constexpr std::uint16_t kCommands[] = {
    1251, 1253, 1254, 1256, 1506, 1510, 1512, 1526, 1527, 1529, 1751, 1752, 1753, 1754, 1755,
    1756, 1757, 1758, 1759, 1760, 1761, 1762, 1764, 1765, 1766, 2001, 2002, 2003, 2004, 2005,
    2006, 2007, 2251, 2252, 2253, 2501, 2502, 3001, 3002, 3004, 3006, 3007, 3009, 3011, 3012,
    3013, 3014, 3016, 3017, 3018, 3020, 3022, 3023, 3024, 3025, 3026, 3028, 3031, 3033, 3035,
    3036, 3037, 3039, 3040, 3041, 3042, 3043, 3044, 3045, 3046, 3047, 3050, 3051, 3052,
};
constexpr std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

std::uint16_t CommandOf(std::uint16_t value) {
    if (value == kSessionClosed || value == kNetworkError) return value;
    for (std::uint16_t command : kCommands)
        if (command == value) return value;
    return kCommands[value % kCommandCount];
}

// A body written field after field, little-endian as on the wire.
class Body {
public:
    Body& U8(std::uint8_t v) { return Raw(&v, 1); }
    Body& U16(std::uint16_t v) { return Raw(&v, 2); }
    Body& U32(std::uint32_t v) { return Raw(&v, 4); }
    Body& U64(std::uint64_t v) { return Raw(&v, 8); }
    Body& F64(double v) { return Raw(&v, 8); }
    Body& Zeros(std::size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    Body& Text(const std::string& text) {
        bytes_ += text;
        bytes_ += '\0';
        return *this;
    }
    // An entry whose first byte holds its own length.
    Body& Entry(const Body& entry) {
        std::string bytes = entry.bytes_;
        bytes[0] = static_cast<char>(bytes.size());
        bytes_ += bytes;
        return *this;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    Body& Raw(const void* p, std::size_t n) {
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string bytes_;
};

// The players the entry packets seat: the own player, one person and two computer players.
struct Seat {
    std::uint16_t user;
    std::uint32_t account;
    const char* name;
};
constexpr Seat kSeats[4] = {
    {kOwnUser, kOwnAccount, "own"}, {2, 20, "east"}, {0xFFFE, 0, "cpu1"}, {0xFFFF, 0, "cpu2"}};

// NET_ACCOUNT_INFO: the account, the community switch, the flags, the expiry date and state.
std::string AccountInfo() {
    return Body().U32(kOwnAccount).U8(1).Zeros(3).U64(0).F64(60000.0).U32(0).Bytes();
}

// NET_LOBBY_INFO: the own player and another in the lobby, and the table they will sit at.
std::string LobbyInfo() {
    Body body;
    body.U8(5).Zeros(1).U16(20).U32(50).U32(100).U16(2).U16(2).U64(5000);
    for (int i = 0; i < 2; ++i)
        body.Entry(Body()
                       .Zeros(2)
                       .U16(kSeats[i].user)
                       .U32(kSeats[i].account)
                       .U32(0)
                       .U16(static_cast<std::uint16_t>(i == 1 ? kTable : -1))
                       .Text(kSeats[i].name));
    for (std::uint16_t table : {std::uint16_t(1), kTable}) {
        const bool taken = table == kTable;
        body.Entry(Body()
                       .Zeros(2)
                       .U16(table)
                       .U32(100)
                       .U32(20)
                       .Zeros(1)
                       .U8(taken ? 1 << 3 : 0)
                       .U16(taken ? kSeats[1].user : 0)
                       .Zeros(6)
                       .Text(""));
    }
    return body.Bytes();
}

// NET_JOIN_RESULT: accepted, on to the waiting room at chair 0 of the table.
std::string JoinAccepted() {
    return Body()
        .U16(12000)
        .Zeros(2)
        .U32(138)
        .U64(5000)
        .Zeros(8)
        .U8(5)
        .Zeros(4)
        .U8(0)
        .U8(1)
        .Zeros(1)
        .U16(kTable)
        .Zeros(2)
        .U32(100)
        .U32(20)
        .U8(0)
        .U8(2)
        .Zeros(1)
        .Text("")
        .Bytes();
}

// NET_WAIT_SEAT_LIST: the own player (master) and the other person.
std::string SeatList() {
    Body body;
    body.U8(2);
    for (std::uint8_t chair = 0; chair < 2; ++chair) {
        const Seat& seat = kSeats[chair];
        body.Entry(Body()
                       .U8(0)
                       .Zeros(3)
                       .U32(seat.account)
                       .U16(seat.user)
                       .U8(chair)
                       .Zeros(5)
                       .U64(5000)
                       .Zeros(8)
                       .U8(1)
                       .Zeros(4)
                       .U8(chair == 0 ? 1 : 0)
                       .Text(std::string(seat.name) + "\x01"));
    }
    return body.Bytes();
}

// NET_T_RESET: the four seats at the table, the own player master.
std::string TableReset() {
    Body body;
    body.Zeros(4).U8(10).Zeros(3).U32(100);
    for (std::uint8_t chair = 0; chair < 4; ++chair) {
        const Seat& seat = kSeats[chair];
        body.Entry(Body()
                       .U8(0)
                       .U8(0)
                       .U16(seat.user)
                       .U32(seat.account)
                       .U64(5000)
                       .U8(chair == 0 ? 1 : 0)
                       .U8(1)
                       .Zeros(4)
                       .U8(chair)
                       .Text(std::string(seat.name) + "\x01"));
    }
    return body.Bytes();
}

// ---- The game server's side of the session ----

// One framed packet as a server sends it.
std::string Frame(std::uint16_t command, const std::string& body) {
    CARACrypt cipher;
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    PacketPtr packet(AllocPacket(length));
    if (!packet) std::abort();
    packet->command = command;
    if (!body.empty()) std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    FramePacket(packet.get(), length, false, cipher);
    return std::string(reinterpret_cast<const char*>(packet->Bytes()), length);
}

// A game server on 127.0.0.1 that logs every connection in and answers the lobby's request
// for its contents, so that the session is open as the lobby and the screens after it need;
// what else the client sends it reads and forgets. One connection at a time.
class SessionPeer {
public:
    SessionPeer()
        : login_(Frame(1502, std::string("\xF8\x2A\x01", 3))), lobby_(Frame(1751, LobbyInfo())) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    std::uint16_t Port() const { return port_; }

private:
    void Serve() {
        for (;;) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            ServeOne(connection);
            close(connection);
        }
    }
    void ServeOne(int connection) {
        // The hello of user 0x1234 with the session key "ABCDEFGH".
        static const std::string hello(
            "\x12\x00\x00\x09\xA8\x00\x00\x00\x34\x12\x10\x3A\xA6\x56\x7E\xBA\x59\xAB", 18);
        if (!Write(connection, hello) || ReadPacket(connection).empty() ||
            !Write(connection, login_))
            return;
        for (;;) {
            const std::string packet = ReadPacket(connection);
            if (packet.size() < kPacketHeadSize) return;
            std::uint16_t command;
            std::memcpy(&command, packet.data() + 4, 2);
            if (command == NET_LOBBY_ENUM_REQ && !Write(connection, lobby_)) return;
        }
    }
    static bool Write(int connection, const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = send(connection, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    static std::string Read(int connection, std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t at = 0; at < size;) {
            const ssize_t n = recv(connection, &bytes[at], size - at, 0);
            if (n <= 0) return std::string();
            at += static_cast<std::size_t>(n);
            // Acknowledged at once: a small request the client holds back until its last one
            // is acknowledged would otherwise wait for the delayed acknowledgement.
            const int on = 1;
            setsockopt(connection, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        }
        return bytes;
    }
    // A whole packet; empty when the connection ended.
    static std::string ReadPacket(int connection) {
        const std::string head = Read(connection, 4);
        if (head.empty()) return head;
        std::uint32_t header;
        std::memcpy(&header, head.data(), 4);
        const std::uint32_t length = header & Packet::kLengthMask;
        if (length <= 4) return head;
        const std::string rest = Read(connection, length - 4);
        return rest.empty() ? rest : head + rest;
    }

    const std::string login_, lobby_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
};

// Opens the session to the peer, unless it is open; its login's status goes to nobody, so that
// the welcome screen does not start its way to the lobby by itself.
bool OpenSession(const SessionPeer& peer, const CQinvar16Dlg& dialog) {
    if (!theNetworkClient.IsConnected()) {
        theNetworkClient.Close();
        theNetworkClient.SetNotifyWindow(platform::Hwnd(), 0);
        LoginRecord record;
        record.serverName = "fuzz";
        record.host = "127.0.0.1";
        record.port = peer.Port();
        record.account = "own";
        record.password = "own";
        theNetworkClient.Connect(record, 5000, nullptr);
    }
    theNetworkClient.SetNotifyWindow(dialog.Handle(), WM_APP_NETWORK);
    return theNetworkClient.IsConnected();
}

// ---- The screens and the dialog, their boxes answered at once ----

// Whether boxes asking OK or Cancel are answered OK.
bool g_answerOk = true;

int Answer() {
    return g_answerOk ? platform::IDOK : platform::IDCANCEL;
}

class FuzzWelcome : public CWelcomeWnd {
public:
    // The screen asks no list server: its first query's timer is stopped at once.
    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override {
        if (!CWelcomeWnd::CreateScreen(parent, rect, controlId)) return false;
        KillTimer(kTimerFirstQuery);
        return true;
    }

private:
    static constexpr std::uint32_t kTimerFirstQuery = 1012;
    void ShowFormError(const std::string&) override {}
    void ShowRegistration() override {}
};

class FuzzLobby : public CLobbyWnd {
private:
    int ShowMessageBox(const std::string&, const std::string&, bool okCancel, int) override {
        return okCancel ? Answer() : platform::IDOK;
    }
    bool AskPassword(std::string&) override { return false; }
    int TrackPlayerMenu(CMenuXP&, CPoint) override { return 0; }
};

class FuzzWait : public CWaitWnd {
protected:
    void SendRequest(Packet* packet) override { FreePacket(packet); }
    int RunMessageBox(CMessageBoxDlg&) override { return Answer(); }
    int RunSettingsDialog(CSessionSettingDlg&) override { return platform::IDCANCEL; }
    void RunToBeMaster(CToBeMasterDlg&) override {}
    int TrackPlayerMenu(CMenuXP&, CPoint, unsigned) override { return 0; }
    bool OpenOptionDialog(COptionDlg&) override { return false; }
};

class FuzzTable : public AnsweringTable {
protected:
    int RunMessageBox(CMessageBoxDlg&) override { return Answer(); }
};

// The dialog's outward services answer at once: no box waits, no page opens, nothing is sent.
class FuzzServices : public shelltest::ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;

    int ShowMessageBox(unsigned, const std::string&, const std::string&, int) override {
        return Answer();
    }
    void ShowSystemMessage(const std::string&) override {}
    void OpenUrl(const std::string&) override {}
    void QuitProgram() override {}
    int TrackMenu(CMenuXP&, unsigned, CPoint) override { return 0; }
    void SendRequest(Packet* packet, std::uint32_t) override { FreePacket(packet); }
    int RunBuyTimeDialog(const BuyTimeOffer&, int& option) override {
        option = 1;
        return Answer();
    }
};

class FuzzDialog : public CQinvar16Dlg {
public:
    void ShakeMainWindow(unsigned, unsigned) override {}
    void FlashAccountArea() override {}

private:
    FuzzServices services_{*this};
};

// Any other modal window (the friend list's boxes, a box a control opens) ends as cancelled
// the moment its loop shows it.
class ModalCloser : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show || !object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isWindow()) return false;
        platform::Window* window = platform::WindowAccess::FromWidget(widget);
        if (window && window->IsModal()) window->EndModal(platform::IDCANCEL);
        return false;
    }
};

// The same for a modal window that was shown before its loop began: looked for now and then.
class ModalSweeper : public platform::Window {
public:
    ModalSweeper() {
        CreateTopLevel(CRect(0, 0, 4, 4));
        SetTimer(1, 50);
    }
    void OnTimer(std::uint32_t) override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            platform::Window* window = platform::WindowAccess::FromWidget(widget);
            if (window && window->IsModal()) window->EndModal(platform::IDCANCEL);
        }
    }
};

// The program folder the build makes beside bin/, or the one QINVAR_PROGRAM_DIR names.
std::string ProgramFolder() {
    if (const char* folder = std::getenv("QINVAR_PROGRAM_DIR")) return std::string(folder) + "/";
    const std::string exe = platform::GetProgramFilePath();
    return exe.substr(0, exe.rfind('/') + 1) + "../Qinvar16/";
}

struct Environment {
    int argc = 1;
    char name[24] = "main_dialog_fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<platform::Application> app;
    ModalCloser closer;
    std::unique_ptr<ModalSweeper> sweeper;
    std::unique_ptr<SessionPeer> peer;

    Environment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The registry, the stores and the error log in a folder of this run's own.
        char folder[] = "/tmp/qinvar_main_dialog_fuzz_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        Home() = folder;
        setenv("XDG_CONFIG_HOME", folder, 1);
        app = std::make_unique<platform::Application>(argc, argv, std::string());
        qApp->installEventFilter(&closer);
        RegisterProgramArt();
        const std::string program = ProgramFolder();
        if (!g_Pack.Open(program + "Qinvar16.pkg", "")) {
            std::fprintf(stderr, "no skin package in %s: build program_folder\n", program.c_str());
            std::abort();
        }
        g_SkinIni.SetFileName(g_Pack.GetFile("Qinvar16.ini"));
        g_strProgramDir = Home() + "/";
        g_strExeName = "Qinvar16";
        g_UserStore.Load("user", g_strProgramDir + "Qinvar16.dat");
        g_ConfigStore.Load("sys", g_strProgramDir + "Qinvar16.sys");
        g_Registry.WriteInt("System", "MidiEnable", 0);
        SetPlainMessageBox([](const std::string&) {});
        RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<FuzzWelcome>(); });
        RegisterScreenMaker(kScreenLobby, [] { return std::make_unique<FuzzLobby>(); });
        RegisterScreenMaker(kScreenWait, [] { return std::make_unique<FuzzWait>(); });
        RegisterScreenMaker(kScreenTable, [] { return std::make_unique<FuzzTable>(); });
        sweeper = std::make_unique<ModalSweeper>();
        peer = std::make_unique<SessionPeer>();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Home(), ignored);
        });
    }
    // Where this run keeps its files; removed at the end of the run.
    static std::string& Home() {
        static std::string& path = *new std::string;
        return path;
    }
};

void ResetPlayers() {
    for (CQinvarUser& user : g_Users) {
        user.Reset(true);
        user.ResetTiles();
    }
    g_wUserID = kOwnUser;
    g_dwAccountID = kOwnAccount;
    g_TableSettings.SetDefaults();
}

CQinvar16Wnd* CurrentTable(const CQinvar16Dlg& dialog) {
    return dialog.CurrentScreen() == kScreenTable
               ? dynamic_cast<CQinvar16Wnd*>(dialog.Screens().Screen())
               : nullptr;
}

// Turns the loop and the dispatch until nothing more moves: posted switches, held packets, the
// dialog's queue and the table's prompts and queue.
void Settle(CQinvar16Dlg& dialog) {
    for (int turn = 0; turn < kTurns; ++turn) {
        const std::size_t queued = dialog.Packets().QueuedPacketCount();
        const int screen = dialog.CurrentScreen();
        for (int i = 0; i < 4; ++i)
            platform::PumpOne(0);
        for (std::size_t i = 0; i < queued && dialog.Packets().QueuedPacketCount() > 0; ++i)
            dialog.Packets().ProcessNetwork();
        SettleTable([&dialog] { return CurrentTable(dialog); }, kTableSteps);
        if (dialog.Packets().QueuedPacketCount() == 0 && dialog.CurrentScreen() == screen &&
            dialog.Screens().PendingScreen() == kScreenNone)
            return;
    }
}

// Posts a received packet to the dialog as the session does, and lets it run.
void Receive(CQinvar16Dlg& dialog, std::uint16_t command, const std::uint8_t* body,
             std::size_t size) {
    Packet* packet = AllocPacket(kPacketHeadSize + size);
    if (!packet) std::abort();
    packet->header = static_cast<PacketHeader>(kPacketHeadSize + size);
    packet->command = command;
    if (size > 0) std::memcpy(packet->Bytes() + kPacketHeadSize, body, size);
    PostPacket(NotifyTarget{dialog.Handle(), WM_APP_NETWORK}, command, packet);
    Settle(dialog);
}

void Receive(CQinvar16Dlg& dialog, std::uint16_t command, const std::string& body) {
    Receive(dialog, command, reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
}

bool LobbyReady(const CQinvar16Dlg& dialog) {
    const auto* lobby = dynamic_cast<const CLobbyWnd*>(dialog.Screens().Screen());
    return dialog.CurrentScreen() == kScreenLobby && lobby && lobby->HasLobbyContents() &&
           !lobby->IsBusy();
}

// Brings the dialog to `screen` by the packets a session gets on its way there; false when it
// did not get there. The lobby is made anew, from any other screen, as the table's and the
// waiting room's way back makes it; the welcome screen, which packets never reach, is kept
// when it is shown already.
bool Enter(CQinvar16Dlg& dialog, int screen) {
    if (screen == kScreenWelcome || dialog.CurrentScreen() == kScreenLobby) {
        if (!dialog.Screens().SwitchScreen(kScreenWelcome, 0)) return false;
    }
    if (screen == kScreenWelcome) return true;
    Receive(dialog, NET_ACCOUNT_INFO, AccountInfo());
    // The login's fade ends in the switch to the lobby, which then gets its contents.
    if (!dialog.Screens().SwitchScreen(kScreenLobby, 0)) return false;
    // The lobby asks the session for its contents and waits for them.
    for (int turn = 0; turn < kEntryTurns && !LobbyReady(dialog); ++turn)
        platform::PumpOne(1);
    if (!LobbyReady(dialog)) return false;
    if (screen == kScreenLobby) return true;
    Receive(dialog, 1761, JoinAccepted());
    if (dialog.CurrentScreen() != kScreenWait) return false;
    Receive(dialog, 2001, SeatList());
    if (screen == kScreenWait) return true;
    Receive(dialog, 2007, std::string());
    if (dialog.CurrentScreen() != kScreenTable) return false;
    Receive(dialog, 3001, TableReset());
    return dialog.CurrentScreen() == kScreenTable;
}

std::unique_ptr<FuzzDialog> MakeDialog() {
    auto dialog = std::make_unique<FuzzDialog>();
    if (!dialog->Create()) std::abort();
    dialog->Show(true);
    return dialog;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and never destroyed: at exit the toolkit's own statics go first, and a window
    // torn down after them would reach into what is gone.
    static Environment& environment = *new Environment;
    static std::unique_ptr<FuzzDialog>& dialog = *new std::unique_ptr<FuzzDialog>;
    if (size < 1) return 0;
    if (size > kLargestInput) size = kLargestInput;
    ResetPlayers();
    g_answerOk = (data[0] & 4) == 0;
    const int screen = kScreenWelcome + (data[0] & 3);
    // A way in that fails after what an earlier input left behind is tried once more with a
    // new dialog and session; failing then, the harness itself is broken.
    for (int attempt = 0;; ++attempt) {
        if (!dialog) dialog = MakeDialog();
        if (OpenSession(*environment.peer, *dialog) && Enter(*dialog, screen)) break;
        if (attempt > 0) {
            std::fprintf(stderr, "the dialog did not reach screen %d\n", screen);
            std::abort();
        }
        dialog.reset();
        theNetworkClient.Close();
        ResetPlayers();
    }

    const NotifyTarget session{dialog->Handle(), WM_APP_NETWORK};
    std::size_t at = 1;
    while (at + 4 <= size) {
        const std::uint16_t command =
            CommandOf(static_cast<std::uint16_t>(data[at] | data[at + 1] << 8));
        std::size_t length = static_cast<std::size_t>(data[at + 2] | data[at + 3] << 8);
        at += 4;
        if (length > size - at) length = size - at;
        const std::size_t bodySize = length < kLargestBody ? length : kLargestBody;
        if (command == kSessionClosed || command == kNetworkError) {
            PostNotify(session, command == kSessionClosed ? kNotifyClosed : kNotifyNetError, 0);
            Settle(*dialog);
        } else {
            Receive(*dialog, command, data + at, bodySize);
        }
        at += length;
    }

    // What the stream left open is closed; the dialog goes when packets are still held (a
    // switch that never came), so that the next input starts as this one did.
    dialog->Children().DestroyModelessDialogs();
    // The friend list is the program's own, not the dialog's: the chat windows a private
    // message opened would otherwise stay for the next input, and at the end of the run would
    // go with the list after the toolkit (the program closes them when its dialog goes).
    dialog->Friends().CloseFriendWindows();
    Settle(*dialog);
    if (dialog->Packets().QueuedPacketCount() > 0 ||
        dialog->Screens().PendingScreen() != kScreenNone)
        dialog.reset();
    for (int i = 0; i < 4; ++i)
        platform::PumpOne(0);
    return 0;
}
