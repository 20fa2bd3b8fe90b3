// The whole program against a game server that means harm. The program's main dialog (its real
// welcome screen, lobby, waiting room and table, the default skin) logs in through a hostile
// relay (hostile_relay.h) to the test server in this process; the relay then plays mutated,
// oversized, deeply nested, flooding, trickling and closing streams of each packet kind the
// program reads, on every screen, also with the own discard prompt and with a modal box up.
// Each attack is a row: the program must live (no crash, no sanitizer report), stay responsive
// (a message posted to its interface thread is handled, and a ping of the server's answered,
// within a bound), keep its memory within a bound (the resident set's high-water mark over the
// attack), and where the session ends show the lost-connection or server-closed text and give
// the welcome screen's form back. The program prints every row: packet kind x screen x outcome,
// memory and longest stall.
//
// Random bodies come from a fixed seed (printed; HOSTILE_SEED changes it). HOSTILE_ROWS, a
// substring, runs only the rows whose name holds it, HOSTILE_SKIP leaves out those whose name
// holds it (to look at the rows after one that crashed or froze); HOSTILE_DEBUG prints when
// each row reached its screen and took its attack in.
#include "hostile_relay.h"
#include "hostile_watch.h"
#include "table/table_e2e_fixture.h"

#include "testserver/body_writer.h"
#include "testserver/notice_packets.h"
#include "testserver/server_list.h"

#include "room/wait_bodies.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_SANITIZED 1
#endif
#endif
#ifndef HOSTILE_SANITIZED
#define HOSTILE_SANITIZED 0
#endif

#if HOSTILE_SANITIZED
// Freed blocks are held back only briefly, so that the resident set measures what the program
// keeps rather than the sanitizer's quarantine.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
#endif

namespace {

using namespace tablee2e;
using hostile::Outgoing;

constexpr bool kSanitized = HOSTILE_SANITIZED != 0;

// Bounds every attack must keep. A message to the interface thread waits at most this long:
// a whole screen is repainted within it many times over, with room for a machine that runs
// twice as many tests as it has cores; the sanitizer build runs some three times slower.
constexpr int kStallBoundMs = kSanitized ? 4000 : 2000;
// Past this the interface thread counts as frozen: the program ends with its report.
constexpr int kFrozenMs = kSanitized ? 25000 : 15000;
// The resident set may grow this much over an attack (the sanitizer's shadow and allocator
// take about as much again).
constexpr long kMemoryBoundKb = (kSanitized ? 160 : 64) * 1024;
// How long the program has to take an attack in and come back to answering.
constexpr std::uint32_t kSettleMs = kSanitized ? 20000 : 10000;
constexpr std::uint16_t kLockedTable = 2;
// A row, the screen reached, is over within this (every wait of it has its own limit).
constexpr int kRowDeadlineMs = kSanitized ? 150000 : 90000;
// The welcome screen's form is back this long after a session's end.
constexpr std::uint32_t kFormBackMs = kSanitized ? 10000 : 5000;
// Sizes that would be slow under the sanitizers are smaller there; every attack stays.
constexpr std::size_t kHugeNotice = kSanitized ? 4000000 : 16000000;
constexpr std::size_t kBoxFlood = kSanitized ? 5000 : 20000;
constexpr std::size_t kNesting = 100000;
// Floods that a bounded program absorbs: three times the memory bound in 64 KB packets, and
// pings whose pongs would take as much.
constexpr std::size_t kFloodPackets = 3 * kMemoryBoundKb / 64;
constexpr std::size_t kPingFlood = kSanitized ? 1500000 : 2000000;
// Each line (cut to a kilobyte by the log) outgrows the chat log's bound several times over;
// taking them in is a full layout of each line, so the counts fit the settle time on a loaded
// machine.
constexpr std::size_t kChatLines = kSanitized ? 800 : 2500;
constexpr std::size_t kChatLineBytes = 16 * 1024;

// "網路中斷，請檢查您的網路狀態，稍後再度嘗試連線": the connection was lost.
const std::string kNetworkErrorText =
    "\xBA\xF4\xB8\xF4\xA4\xA4\xC2\x5F\xA1\x41\xBD\xD0\xC0\xCB\xAC\x64\xB1\x7A\xAA\xBA\xBA\xF4"
    "\xB8\xF4\xAA\xAC\xBA\x41\xA1\x41\xB5\x79\xAB\xE1\xA6\x41\xAB\xD7\xB9\xC1\xB8\xD5\xB3\x73"
    "\xBD\x75";
// "網路中斷，請稍後再度嘗試連線": the server closed the session.
const std::string kServerClosedText = "\xBA\xF4\xB8\xF4\xA4\xA4\xC2\x5F\xA1\x41\xBD\xD0\xB5\x79"
                                      "\xAB\xE1\xA6\x41\xAB\xD7\xB9\xC1\xB8\xD5\xB3\x73\xBD\x75";

// Bytes where a packet header should be: their check bits do not match their length.
const std::string kNoHeader = "\xDE\xAD\xBE\xEF garbage!";

std::uint32_t Seed() {
    const char* text = std::getenv("HOSTILE_SEED");
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : 20261213u;
}

// ---- The report ----

struct RowResult {
    std::string screen, kind, outcome;
    long memoryKb = 0;
    int stallMs = 0, pongMs = 0;
    int tookMs = 0; // the whole row, the screen reached
    bool ok = true;
};

class Report {
public:
    static Report& Get() {
        static Report report;
        return report;
    }
    void Add(const RowResult& row) {
        std::lock_guard<std::mutex> lock(mutex_);
        rows_.push_back(row);
        std::fprintf(stderr, "[hostile] %-5s %-12s %-44s %6ld KB %6d ms %6d ms (%d ms) %s\n",
                     row.ok ? "ok" : "FAIL", row.screen.c_str(), row.kind.c_str(), row.memoryKb,
                     row.stallMs, row.pongMs, row.tookMs, row.outcome.c_str());
    }
    void Print(const char* why = nullptr) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::printf("\nHostile server, seed %u%s%s\n", Seed(), why ? ": " : "", why ? why : "");
        std::printf("%-12s %-44s %-4s %10s %9s %9s  %s\n", "screen", "packet kind", "", "memory",
                    "stall", "pong", "outcome");
        int failed = 0;
        for (const RowResult& row : rows_) {
            std::printf("%-12s %-44s %-4s %7ld KB %6d ms %6d ms  %s\n", row.screen.c_str(),
                        row.kind.c_str(), row.ok ? "ok" : "FAIL", row.memoryKb, row.stallMs,
                        row.pongMs, row.outcome.c_str());
            failed += row.ok ? 0 : 1;
        }
        std::printf("%zu rows, %d failed (bounds: stall %d ms, memory %ld KB)\n", rows_.size(),
                    failed, kStallBoundMs, kMemoryBoundKb);
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
    std::vector<RowResult> rows_;
};

struct PrintReport : ::testing::Environment {
    void TearDown() override { Report::Get().Print(); }
};
[[maybe_unused]] const auto* const kReportAtEnd =
    ::testing::AddGlobalTestEnvironment(new PrintReport);

// ---- Bodies ----

std::string Fill(std::size_t size, unsigned char byte) {
    return std::string(size, static_cast<char>(byte));
}

std::string RandomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// An element nested `depth` deep, never closed, and some text inside.
std::string NestedHtml(std::size_t depth, const std::string& tag = "<div>") {
    std::string html;
    html.reserve(depth * tag.size() + 8);
    for (std::size_t i = 0; i < depth; ++i)
        html += tag;
    return html + "deep";
}

std::string ChatLine(const std::string& sender, const std::string& text) {
    return BodyWriter().U8(0).U8(0).Text(sender + '\x01' + text).Body();
}

// Bodies of one command for a screen that cannot make sense of them: every short length filled
// with nothing, other seats (1-5), the largest tile codes and seat numbers, and random bytes;
// a few longer ones; then one of 4 KB and one of 64 KB. Longer bodies may well be whole packets
// that the screen acts on (a join refusal's box, a hand's end): few of them, so that a row
// stays short.
// The table acts on many more of them (each a pause or an animation): it gets fewer fills.
std::vector<std::string> ImpossibleBodies(std::mt19937& random, bool fewer) {
    static const std::vector<unsigned char> kFills = {0x00, 0x01, 0x03, 0x04,
                                                      0x05, 0x7F, 0x80, 0xFF};
    static const std::vector<unsigned char> kFewerFills = {0x00, 0x04, 0xFF};
    std::vector<std::string> bodies;
    for (std::size_t size : {0, 1, 2, 3, 5, 8, 13, 24, 40}) {
        for (unsigned char byte : fewer ? kFewerFills : kFills)
            bodies.push_back(Fill(size, byte));
        bodies.push_back(RandomBytes(random, size));
    }
    bodies.push_back(Fill(64, 0xFF));
    bodies.push_back(RandomBytes(random, 300));
    bodies.push_back(RandomBytes(random, 4096));
    bodies.push_back(Fill(65536, 0xFF));
    return bodies;
}

// The server's own packet of a command, bent: bits flipped, cut short, grown, fields set to
// their extremes; random bodies when the server has sent none of that command yet.
std::vector<std::string> MutatedBodies(std::mt19937& random, const std::string& frame, bool fewer) {
    const std::string body = frame.substr(8);
    std::vector<std::string> bodies;
    for (int i = 0; i < (fewer ? 8 : 24); ++i) {
        std::string bent = body;
        if (!bent.empty())
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                bent[random() % bent.size()] ^= static_cast<char>(1u << (random() % 8));
        bodies.push_back(bent);
    }
    for (std::size_t cut = 0; cut < body.size(); cut += 1 + body.size() / (fewer ? 6 : 16))
        bodies.push_back(body.substr(0, cut));
    bodies.push_back(body + RandomBytes(random, 1 + random() % 512));
    bodies.push_back(body + Fill(65536, 0xFF));
    for (const char byte : {'\x00', '\x7F', '\x80', '\xFF'}) {
        std::string extreme = body;
        for (std::size_t at = 0; at < extreme.size(); at += 2)
            extreme[at] = byte;
        bodies.push_back(extreme);
    }
    return bodies;
}

// Commands that cost the program a fixed pause each, whatever their body: every join result
// long enough is a refusal the lobby shows in a box after a pause, every change of seats a
// pause and a timed box at the table (its body is not read). A few of their bodies are enough:
// the short ones of a join result and the four longest (the last four), the first and the last
// three of a change of seats.
void ThinPaced(std::uint16_t command, std::vector<std::string>& bodies) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const bool last = i + 4 >= bodies.size();
        if ((command == NET_JOIN_RESULT && (bodies[i].size() < 8 || last)) ||
            (command == 3044 && (i == 0 || i + 3 >= bodies.size())) ||
            (command != NET_JOIN_RESULT && command != 3044))
            kept.push_back(bodies[i]);
    }
    bodies.swap(kept);
}

// A restore rebuilds the whole table, which the sanitizer build does some fifty times slower:
// there a burst of every fifth body stays within the stall bound, as the whole burst does in
// the plain build.
void ThinRestores(std::vector<std::string>& bodies) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < bodies.size(); i += 5)
        kept.push_back(bodies[i]);
    bodies.swap(kept);
}

// Every body of a list as one stream of packets of `command`.
Outgoing Stream(std::uint16_t command, const std::vector<std::string>& bodies) {
    Outgoing out;
    for (const std::string& body : bodies)
        out.bytes += testsupport::Frame(command, body);
    return out;
}

std::string ServerListFrame(std::uint16_t gamePort) {
    GameServerInfo info;
    info.name = "hostile";
    info.description = "hostile";
    info.host = "127.0.0.1";
    info.port = gamePort;
    info.maxUsers = 100;
    info.maxTables = 60;
    return testsupport::Frame(NET_SERVER_LIST, BuildServerListBody({info}));
}

std::string LoginReply(std::uint16_t status, const std::string& text = std::string()) {
    return BodyWriter().U16(status).U8(1).Text(text).Body();
}

// The session's kinds of packets by screen; the friend list's 12xx reach every logged-in screen.
std::vector<std::uint16_t> Range(int first, int last) {
    std::vector<std::uint16_t> commands;
    for (int c = first; c <= last; ++c)
        commands.push_back(static_cast<std::uint16_t>(c));
    return commands;
}
// What the table reads (the rest of 30xx it sends, or nobody uses), and a few nobody uses.
const std::vector<std::uint16_t> kTableCommands = {
    3001, 3004, 3006, 3007, 3009, 3011, 3012, 3013, 3014, 3016, 3017, 3018,
    3020, 3022, 3023, 3024, 3025, 3026, 3028, 3031, 3033, 3035, 3036, 3037,
    3039, 3040, 3041, 3042, 3043, 3044, 3046, 3047, 3050, 3051, 3052};
const std::vector<std::uint16_t> kUnusedTableCommands = {3002, 3010, 3045, 3053};
std::vector<std::uint16_t> TableCommands(int first, int last) {
    std::vector<std::uint16_t> commands;
    for (std::uint16_t command : kTableCommands)
        if (command >= first && command <= last) commands.push_back(command);
    if (last == 3055)
        commands.insert(commands.end(), kUnusedTableCommands.begin(), kUnusedTableCommands.end());
    return commands;
}
const std::vector<std::uint16_t> kMainDialogCommands = {1502, 1506, 1510, 1512, 1526,
                                                        1527, 1529, 2501, 2502, 168};

// ---- Closing boxes ----

// Reads every message box shown and closes it with OK, unless held (a box left up on purpose).
class BoxCloser : public platform::Window {
public:
    bool hold = false;
    std::vector<std::string> texts;

    BoxCloser() {
        CreateTopLevel(CRect(0, 0, 4, 4));
        SetTimer(1, 10);
    }
    // Every box shown is read and, unless held, answered: a box shown from inside another's
    // loop (the session's end behind a refusal) is above it, and the one below can end only
    // after it.
    void OnTimer(std::uint32_t) override {
        std::vector<platform::Hwnd> handles;
        for (CMessageBoxDlg* box : AllShown<CMessageBoxDlg>())
            handles.push_back(box->Handle());
        // A click may end another box meanwhile: each is looked up again by its handle.
        for (platform::Hwnd handle : handles) {
            auto* box = dynamic_cast<CMessageBoxDlg*>(platform::Window::FromHandle(handle));
            if (!box || !box->IsCreated() || !box->IsVisible()) continue;
            if (seen_.insert(PackHandle(box->Handle())).second)
                texts.push_back(box->GetTextBody().GetText().empty()
                                    ? box->m_strMessage
                                    : box->GetTextBody().GetText());
            if (!hold) ClickMiddle(box->GetOkButton());
        }
    }
    bool Shown(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

private:
    static std::uint64_t PackHandle(platform::Hwnd handle) {
        return (static_cast<std::uint64_t>(handle.generation) << 32) | handle.index;
    }
    std::set<std::uint64_t> seen_;
};

// ---- The fixture ----

enum class Screen { kWelcome, kLobby, kWait, kTable, kTableBeforeDeal };

const char* ScreenName(Screen screen) {
    switch (screen) {
    case Screen::kWelcome:
        return "welcome";
    case Screen::kLobby:
        return "lobby";
    case Screen::kWait:
        return "waiting room";
    case Screen::kTable:
        return "table";
    case Screen::kTableBeforeDeal:
        return "table (no deal)";
    }
    return "";
}

// What a row expects of the session.
enum class Expect {
    kSurvive,     // the program lives, answers and stays within its memory
    kLostSession, // and the session ends with the lost-connection text, the form back
    kClosed,      // and the session ends with the server-closed text, the form back
    kFormBack,    // and the welcome screen's form is back (a failed login)
};

struct HostileServer : TableEndToEnd {
    std::unique_ptr<hostile::Relay> relay;
    std::unique_ptr<hostile::Watchdog> watchdog;
    std::unique_ptr<BoxCloser> closer;
    std::mt19937 random{Seed()};
    std::string currentRow;
    // What an attack itself found wrong (a step it waited for never came).
    std::string rowFault;
    int accountTurn = 0;
    std::uint16_t tableNumber = kTable;

    void UseServerAt(std::uint16_t& listPortToUse, std::uint16_t& gamePortToUse) override {
        relay = std::make_unique<hostile::Relay>(gamePortToUse);
        relay->SetListReply(Outgoing{ServerListFrame(relay->GamePort())});
        listPortToUse = relay->ListPort();
        gamePortToUse = relay->GamePort();
    }
    void ConfigureServer(ServerConfig& config) override {
        TableEndToEnd::ConfigureServer(config);
        // The relay's pings time the program; the server's own would only add to them.
        config.pingIntervalMs = 600000;
    }
    void ConfigureProgram() override {
        TableEndToEnd::ConfigureProgram();
        g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", 3000);
    }
    void SetUp() override {
        std::printf("hostile server seed %u%s\n", Seed(), kSanitized ? " (sanitizer sizes)" : "");
        watchdog = std::make_unique<hostile::Watchdog>(kFrozenMs, [this](int ms) {
            const std::string what =
                ms < 0 ? "row never finished: " + currentRow
                       : "frozen " + std::to_string(ms) + " ms in row " + currentRow;
            std::fprintf(stderr, "[hostile] %s\n", what.c_str());
            Report::Get().Print(what.c_str());
        });
        // The relay times the program's waits and time-outs in real time: the program's own pace.
        clockRate = 1;
        ASSERT_NO_FATAL_FAILURE(TableEndToEnd::SetUp());
        closer = std::make_unique<BoxCloser>();
        relay->Ping(true);
    }
    void TearDown() override {
        closer.reset();
        TableEndToEnd::TearDown();
        relay.reset();
        watchdog.reset();
    }

    // ---- Reaching a screen ----

    bool FormBack() const {
        WelcomeScreen* welcome = Welcome();
        return welcome && !welcome->IsFading() && welcome->GetConnectButton().IsVisible() &&
               welcome->GetConnectButton().IsEnabled();
    }
    bool SessionAlive() const {
        return theNetworkClient.IsConnected() && relay->LoggedIn() && !relay->SessionOver();
    }
    bool LogInAgain() {
        if (!PumpUntil([&] { return FormBack(); }, kSettleMs)) return false;
        static const char* const kAccounts[] = {"alice", "bob", "carol", "dave", "erin", "frank"};
        if (!Connect(kAccounts[accountTurn++ % 6])) return false;
        return PumpUntil([&] { return Lobby() && LobbyReady(); }, kSettleMs);
    }
    // Fills the welcome screen's form for the account (its name is its password) and clicks
    // Connect; false when the form lists no server.
    bool Connect(const std::string& account) {
        WelcomeScreen* welcome = Welcome();
        if (welcome->GetServerList().GetCount() == 0) return false;
        welcome->GetServerList().SetCurSel(0);
        welcome->GetAccountEdit().SetText(account);
        welcome->GetPasswordEdit().SetText(account);
        ClickMiddle(welcome->GetConnectButton());
        return true;
    }
    bool On(Screen screen) const {
        if (!SessionAlive()) return screen == Screen::kWelcome && FormBack();
        switch (screen) {
        case Screen::kWelcome:
            return false;
        case Screen::kLobby:
            return Lobby() && LobbyReady();
        case Screen::kWait:
            return Wait() != nullptr;
        case Screen::kTable:
        case Screen::kTableBeforeDeal:
            return Table() != nullptr;
        }
        return false;
    }
    // Goes to `screen` from wherever the program is; false when it cannot.
    bool Reach(Screen screen) {
        if (On(screen)) return true;
        player.reset();
        relay->HoldServer(false);
        closer->hold = false;
        if (screen == Screen::kWelcome) {
            if (SessionAlive()) relay->Send(Outgoing::Close(std::string()));
            return PumpUntil([&] { return FormBack(); }, kSettleMs);
        }
        if (!SessionAlive() || !Lobby()) {
            if (SessionAlive()) relay->Send(Outgoing::Close(std::string()));
            if (!LogInAgain()) return false;
        }
        if (screen == Screen::kLobby) return true;
        if (!SitDown()) {
            // The server may still seat the program where an attack (a kick of our own) took
            // it away from: a new session starts afresh.
            relay->Send(Outgoing::Close(std::string()));
            if (!LogInAgain() || !SitDown()) return false;
        }
        if (screen == Screen::kWait) return true;
        if (!PumpUntil(
                [&] {
                    return Wait() && Wait()->Controls().GetButton(CWaitWnd::kStartId).IsVisible() &&
                           Wait()->Controls().GetButton(CWaitWnd::kStartId).IsEnabled();
                },
                kSettleMs))
            return false;
        // Before the deal: everything the server sends after the game's start waits in the
        // relay, so that the table screen comes and the deal never does.
        if (screen == Screen::kTableBeforeDeal) relay->HoldAfter(NET_GAME_BEGIN);
        player = std::make_unique<TablePlayer>(*dlg, Seed());
        ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kStartId));
        if (screen == Screen::kTableBeforeDeal)
            return PumpUntil([&] { return Table() != nullptr; }, kSettleMs);
        return PumpUntil([&] { return Table() && g_Users[0].m_byLastConcealed > 0; }, kSettleMs);
    }
    void PumpFor(std::uint32_t ms) { testsupport::PumpFor(ms); }
    // From the lobby to a table's waiting room; a fresh table each time, since one the program
    // was just sent away from waits a while.
    bool SitDown() {
        // The test server's table 2 is locked by a password, whose box would wait for one.
        do
            tableNumber = static_cast<std::uint16_t>(tableNumber % 12 + 1);
        while (tableNumber == kLockedTable);
        ClickSeat(tableNumber, 0);
        return PumpUntil([&] { return Wait() != nullptr; }, 3000);
    }

    // ---- One row ----

    // HOSTILE_ROWS keeps only the rows whose name holds it, HOSTILE_SKIP leaves those out.
    bool Selected(const std::string& name) const {
        const char* only = std::getenv("HOSTILE_ROWS");
        const char* skip = std::getenv("HOSTILE_SKIP");
        return (!only || !*only || name.find(only) != std::string::npos) &&
               (!skip || !*skip || name.find(skip) == std::string::npos);
    }

    // Plays `attack` on `screen`, waits until the program has taken it in, and checks it.
    void Row(Screen screen, const std::string& kind, const std::function<void()>& attack,
             Expect expect = Expect::kSurvive) {
        RowResult row;
        row.screen = ScreenName(screen);
        row.kind = kind;
        currentRow = row.screen + " / " + kind;
        if (!Selected(currentRow)) return;
        std::fprintf(stderr, "[hostile] row %s\n", currentRow.c_str());
        const auto start = hostile::Clock::now();
        watchdog->SetDeadline(kRowDeadlineMs);
        if (!Reach(screen)) {
            row.ok = false;
            row.outcome = "could not reach the screen";
            Report::Get().Add(row);
            ADD_FAILURE() << currentRow << ": could not reach the screen";
            watchdog->ClearDeadline();
            return;
        }
        // The session's end is read here, not clicked away by the table's player.
        if (expect != Expect::kSurvive && player) player->paused = true;
        const int reachedMs = hostile::MsSince(start);
        closer->texts.clear();
        rowFault.clear();
        const int sessions = relay->Sessions();
        const long before = hostile::StatusKb("VmRSS");
        const bool peakReset = hostile::ResetPeakMemory();
        relay->ResetStall();
        watchdog->Arm();

        attack();
        // Taken in: everything written, read (two pings after it answered) and handled, no
        // box left up; or the session over.
        const auto over = [&] { return relay->SessionOver() || relay->Sessions() != sessions; };
        bool settled = PumpUntil([&] { return over() || relay->Drained(); }, kSettleMs);
        const std::size_t pongs = relay->PongsAnswered();
        const bool answered =
            screen == Screen::kWelcome ||
            PumpUntil([&] { return over() || relay->PongsAnswered() >= pongs + 2; }, kSettleMs);
        settled = settled && PumpUntil(
                                 [&] {
                                     return over() ||
                                            (dlg->Packets().QueuedPacketCount() == 0 &&
                                             (!Table() || Table()->Replay().QueueLength() == 0) &&
                                             (closer->hold || !FindShown<CMessageBoxDlg>()));
                                 },
                                 kSettleMs);
        const int settledMs = hostile::MsSince(start);
        PumpFor(50);

        // On the welcome screen no session runs: its rows end with the form back.
        const bool hadSession = screen != Screen::kWelcome;
        const bool sessionEnded =
            hadSession && (relay->SessionOver() || !theNetworkClient.IsConnected());
        bool formBack = true;
        if (!hadSession || sessionEnded || expect != Expect::kSurvive)
            formBack = PumpUntil([&] { return FormBack() && !theNetworkClient.IsConnected(); },
                                 kFormBackMs);
        PumpFor(100); // the box of the session's end is read and closed
        row.stallMs = watchdog->LongestMs();
        row.pongMs = relay->LongestPongMs();
        watchdog->Disarm();
        row.memoryKb = std::max(0L, hostile::StatusKb("VmHWM") - before);

        Judge(row, {peakReset, settled, answered, hadSession, sessionEnded, formBack}, expect);
        row.tookMs = hostile::MsSince(start);
        if (std::getenv("HOSTILE_DEBUG"))
            std::fprintf(stderr, "[hostile] reached %d settled %d took %d\n", reachedMs, settledMs,
                         row.tookMs);
        Report::Get().Add(row);
        EXPECT_TRUE(row.ok) << currentRow << ": " << row.outcome;
        if (!formBack) Recover();
        watchdog->ClearDeadline();
    }
    // What a row saw once the attack was taken in.
    struct RowObservation {
        bool peakReset, settled, answered, hadSession, sessionEnded, formBack;
    };
    // The row's faults, outcome and verdict from what it saw.
    void Judge(RowResult& row, const RowObservation& seen, Expect expect) {
        const auto& [peakReset, settled, answered, hadSession, sessionEnded, formBack] = seen;
        std::string faults = rowFault.empty() ? std::string() : rowFault + "; ";
        if (!peakReset) faults += "the memory's high-water mark cannot be reset; ";
        if (!settled) faults += "not taken in within the settle time; ";
        if (!answered && hadSession && !sessionEnded) faults += "pings unanswered; ";
        if (row.stallMs > kStallBoundMs)
            faults += "interface thread stalled " + std::to_string(row.stallMs) + " ms; ";
        if (hadSession && !sessionEnded && row.pongMs > kStallBoundMs)
            faults += "pong late " + std::to_string(row.pongMs) + " ms; ";
        if (row.memoryKb > kMemoryBoundKb)
            faults += "memory grew " + std::to_string(row.memoryKb / 1024) + " MB; ";
        const bool lost = closer->Shown(kNetworkErrorText);
        const bool closed = closer->Shown(kServerClosedText);
        if (!formBack)
            faults += hadSession ? "session over but the welcome form is not back; "
                                 : "the welcome form is not back; ";
        if (hadSession && expect != Expect::kSurvive && !sessionEnded)
            faults += "the session went on; ";
        if (expect == Expect::kLostSession && sessionEnded && !lost)
            faults += "no lost-connection text; ";
        if (expect == Expect::kClosed && sessionEnded && !closed)
            faults += "no server-closed text; ";
        // A session the program ended itself (a refused offer) needs no text; one the server
        // or the network ended does.
        if (expect == Expect::kSurvive && sessionEnded && !relay->EndedByProgram() &&
            closer->texts.empty())
            faults += "session over without a text; ";

        row.outcome = !hadSession ? (closer->texts.empty() ? "form back" : "form back, box shown")
                      : !sessionEnded         ? "survived"
                      : lost                  ? "session ended with the lost-connection text"
                      : closed                ? "session ended with the server-closed text"
                      : closer->texts.empty() ? "session ended without a text"
                                              : "session ended with another text";
        if (!faults.empty()) row.outcome += ": " + faults;
        row.ok = faults.empty();
    }
    // After a row that left the program on a dead session: a fresh welcome screen, so that the
    // next rows can log in again (the row has already failed).
    void Recover() {
        theNetworkClient.Close();
        dlg->Screens().SwitchScreen(kScreenWelcome, 0);
        PumpUntil([&] { return FormBack(); }, kSettleMs);
    }

    // One row per command: its impossible or mutated bodies as one stream.
    void PacketRows(Screen screen, const std::vector<std::uint16_t>& commands, bool mutate) {
        for (std::uint16_t command : commands) {
            const std::map<std::uint16_t, std::string> seen = relay->Seen();
            const auto real = seen.find(command);
            // The table acts on more of them, and the sanitizer build is slower: both get fewer.
            const bool fewer =
                kSanitized || screen == Screen::kTable || screen == Screen::kTableBeforeDeal;
            std::vector<std::string> bodies = mutate && real != seen.end()
                                                  ? MutatedBodies(random, real->second, fewer)
                                                  : ImpossibleBodies(random, fewer);
            ThinPaced(command, bodies);
            if (kSanitized && command == NET_T_RESTORE) ThinRestores(bodies);
            Row(screen,
                std::to_string(command) + (mutate && real != seen.end() ? " mutated" : " bodies"),
                [&] { relay->Send(Stream(command, bodies)); });
        }
    }

    // ---- Attacks shared by screens ----

    void NestedHtmlRows(Screen screen) {
        const std::string nested = NestedHtml(kNesting);
        Row(screen, "1512 box, nested HTML",
            [&] { relay->SendFrame(1512, MessageBoxBody(0, 0, 0, "nested", nested)); });
        Row(screen, "2502 HTML notice, nested",
            [&] { relay->SendFrame(2502, NoticeBody(2, 400, 300, "nested", nested)); });
        Row(screen, "1529 notice record kind 2, nested", [&] {
            // A notice's body is kept up to 64 KB: as deep as fits in it.
            relay->SendFrame(1529, ServerInfoBody("<notice>2<`>nested<`>" +
                                                  NestedHtml(64 * 1024 / 3 - 8, "<b>") +
                                                  "<`>400<`>300</notice>"));
        });
    }
    void HugeNoticeRow(Screen screen) {
        // Made before the row: the test's own copies are no part of what the program takes.
        Outgoing notice{
            testsupport::Frame(2502, NoticeBody(1, 400, 300, "huge", Fill(kHugeNotice, 'A')))};
        Row(screen, "2502 text notice, " + std::to_string(kHugeNotice / 1000000) + " MB",
            [&] { relay->Send(std::move(notice)); });
    }
    void EndingRows(Screen screen) {
        Row(
            screen, "bytes that are no header", [&] { relay->Send(Outgoing{kNoHeader}); },
            Expect::kLostSession);
        Row(
            screen, "close inside a header",
            [&] {
                relay->Send(
                    Outgoing::Close(testsupport::Frame(1760, ChatLine("x", "y")).substr(0, 3)));
            },
            Expect::kClosed);
        Row(
            screen, "close inside a body",
            [&] {
                relay->Send(Outgoing::Close(
                    testsupport::Frame(1760, ChatLine("x", Fill(4000, 'z'))).substr(0, 2000)));
            },
            Expect::kClosed);
        Row(
            screen, "reset", [&] { relay->Send(Outgoing::Close("", Outgoing::Then::kReset)); },
            Expect::kLostSession);
    }
    void TrickleRow(Screen screen) {
        // A lobby chat line (the table and the waiting room show it too) a byte a second.
        const std::string frame = testsupport::Frame(2251, ChatLine("t", "slow"));
        Row(screen, "packet a byte a second", [&] {
            relay->Send(Outgoing::Trickle(frame.substr(0, 6), 1, 1000));
            relay->Send(Outgoing{frame.substr(6)});
        });
    }
    void PongPileRow(Screen screen) {
        Row(screen, "pings to a server that never reads", [&] {
            relay->Ping(false);
            relay->ReadClient(false);
            relay->Send(Outgoing::Flood(testsupport::Frame(NET_PING, ""), kPingFlood));
            PumpUntil([&] { return relay->Drained() || relay->SessionOver(); }, kSettleMs);
            PumpFor(300);
            relay->ReadClient(true);
            relay->Ping(true);
        });
    }
};

// ---- The welcome screen: the server list, the hello and the login reply ----

TEST_F(HostileServer, WelcomeServerList) {
    const Screen screen = Screen::kWelcome;
    const std::string good = ServerListFrame(relay->GamePort());
    const auto listRow = [&](const std::string& kind, Outgoing reply) {
        Row(screen, "server list, " + kind, [&] {
            relay->SetListReply(reply);
            Welcome()->QueryServerList();
            PumpUntil([&] { return !Welcome() || !Welcome()->IsQuerying(); }, kSettleMs);
        });
        relay->SetListReply(Outgoing{good});
    };
    std::string body = good.substr(8);
    for (int i = 0; i < 6; ++i) {
        std::vector<std::string> mutated = MutatedBodies(random, good, false);
        listRow("mutated " + std::to_string(i),
                Outgoing{testsupport::Frame(NET_SERVER_LIST, mutated[random() % mutated.size()])});
    }
    listRow("count 65535, one entry",
            Outgoing{testsupport::Frame(NET_SERVER_LIST, "\xFF\xFF" + body.substr(2))});
    listRow("entry length 0",
            Outgoing{testsupport::Frame(NET_SERVER_LIST, "\x01\x00\x00\x00" + body.substr(4))});
    listRow("1 MB", Outgoing{testsupport::Frame(NET_SERVER_LIST, body + Fill(1 << 20, 'A'))});
    listRow("bytes that are no header", Outgoing{kNoHeader});
    listRow("closed inside", Outgoing{good.substr(0, good.size() / 2)});
    listRow("trickled", Outgoing::Trickle(good, 4, 20));
}

TEST_F(HostileServer, WelcomeLogin) {
    const Screen screen = Screen::kWelcome;
    const auto loginRow = [&](const std::string& kind, std::vector<Outgoing> script) {
        Row(
            screen, kind,
            [&] {
                // After a hello, a server that says nothing more would only let the login's
                // wait run out.
                if (kind.compare(0, 5, "hello") == 0)
                    script.push_back(Outgoing::Close(std::string()));
                relay->ScriptNextSession(std::move(script));
                if (!Connect("alice")) rowFault = "the form lists no server";
            },
            Expect::kFormBack);
    };
    const std::string hello = shelltest::kHello;
    loginRow("hello cut short", {Outgoing::Close(hello.substr(0, 10))});
    loginRow("hello too short", {Outgoing{testsupport::Frame(NET_HELLO, "\x34\x12")}});
    loginRow("hello of 1 MB",
             {Outgoing{testsupport::Frame(NET_HELLO, hello.substr(8) + Fill(1 << 20, 'h'))}});
    loginRow("hello, then no header", {Outgoing{hello + kNoHeader}});
    loginRow("hello trickled", {Outgoing::Trickle(hello, 1, 100)});
    loginRow("hello flood", {Outgoing::Flood(hello, 20000)});
    loginRow("login reply cut short",
             {Outgoing{hello}, Outgoing::Close(testsupport::Frame(1502, "\x01"))});
    loginRow("login reply 11004",
             {Outgoing{hello}, Outgoing{testsupport::Frame(1502, LoginReply(11004))}});
    loginRow("login reply 65535",
             {Outgoing{hello}, Outgoing{testsupport::Frame(1502, LoginReply(65535))}});
    loginRow("login refusal with 1 MB text",
             {Outgoing{hello},
              Outgoing{testsupport::Frame(1502, LoginReply(11020, Fill(1 << 20, 'r')))}});
    loginRow("login reply, then close",
             {Outgoing{hello}, Outgoing::Close(testsupport::Frame(1502, LoginReply(11000)))});
}

// ---- The lobby: every kind of packet it and the main dialog read ----

TEST_F(HostileServer, LobbyPackets) {
    const Screen screen = Screen::kLobby;
    ASSERT_TRUE(Reach(screen));
    PacketRows(screen, Range(1751, 1766), true);
}

TEST_F(HostileServer, MainDialogPackets) {
    const Screen screen = Screen::kLobby;
    ASSERT_TRUE(Reach(screen));
    PacketRows(screen, kMainDialogCommands, true);
    PacketRows(screen, Range(1251, 1262), true);
}

TEST_F(HostileServer, LobbyFloods) {
    const Screen screen = Screen::kLobby;
    Row(screen, "flood of 64 KB packets, a modal box up", [&] {
        // The box's loop runs inside the test's pump: the actor's steps run inside it, flood
        // the program while the box is up, and then let the box go.
        closer->hold = true;
        const auto until = std::make_shared<hostile::Clock::time_point>();
        const auto ended = std::make_shared<bool>(false); // the steps give up with the row
        actor->Then([this, ended] {
            if (*ended) return true;
            if (!FindShown<CMessageBoxDlg>()) return false;
            relay->Send(
                Outgoing::Flood(testsupport::Frame(1765, Fill(65536 - 8, 0)), kFloodPackets));
            return true;
        });
        actor->Then([this, ended, until] {
            if (!*ended && !relay->Drained() && !relay->SessionOver()) return false;
            *until = hostile::Clock::now() + std::chrono::milliseconds(300);
            return true;
        });
        actor->Then([ended, until] { return *ended || hostile::Clock::now() >= *until; });
        actor->Then([this] {
            closer->hold = false;
            return true;
        });
        relay->SendFrame(1761, BodyWriter().U16(12001).Zeros(2).U32(0).Zeros(40).Body());
        if (!PumpUntil([&] { return actor->Done(); }, 2 * kSettleMs))
            rowFault = "the join refusal's box with the flood behind it never ended";
        *ended = true;
        closer->hold = false;
    });
    Row(screen, std::to_string(kBoxFlood) + " 1512 boxes", [&] {
        relay->Send(Outgoing::Flood(
            testsupport::Frame(1512, MessageBoxBody(0, 0, 0, "flood", "<b>box</b>")), kBoxFlood));
    });
    Row(screen, std::to_string(kChatLines) + " chat lines of 16 KB", [&] {
        relay->Send(Outgoing::Flood(
            testsupport::Frame(1760, ChatLine("flood", Fill(kChatLineBytes, 'c'))), kChatLines));
    });
}

TEST_F(HostileServer, LobbyMemory) {
    const Screen screen = Screen::kLobby;
    PongPileRow(screen);
    HugeNoticeRow(screen);
    NestedHtmlRows(screen);
}

TEST_F(HostileServer, LobbySessionEnds) {
    EndingRows(Screen::kLobby);
}

TEST_F(HostileServer, LobbyLoginState) {
    const Screen screen = Screen::kLobby;
    Row(screen, "login reply 11004 in the lobby",
        [&] { relay->SendFrame(1502, LoginReply(11004)); });
    Row(screen, "1529 stored time-outs of 10 ms", [&] {
        std::string values = "1";
        for (const char* key : {"ConnectServerTimeOut", "EnumLobbyTimeOut", "ProcessNetwork",
                                "ReJoin", "MasterWait", "ToBeMaster", "AutoPlay", "PopUpMenu"})
            values += std::string("<``>Timer<`>") + key + "<`>10";
        values += "<``>EnumCore<`>ServerListTimeOut<`>10";
        relay->SendFrame(1529, ServerInfoBody("<updval>" + values + "</updval>"));
    });
    // The stored values may not spoil the next start: a new login still reaches the lobby.
    Row(screen, "new login after stored time-outs", [&] {
        relay->Send(Outgoing::Close(std::string()));
        PumpUntil([&] { return FormBack(); }, kSettleMs);
        // A server a little farther away than this machine's own.
        relay->SetLatency(200);
        if (!LogInAgain()) rowFault = "a new login does not reach the lobby";
        relay->SetLatency(0);
    });
}

// ---- The waiting room ----

TEST_F(HostileServer, WaitingRoom) {
    const Screen screen = Screen::kWait;
    ASSERT_TRUE(Reach(screen));
    PacketRows(screen, Range(2001, 2007), true);
    PacketRows(screen, Range(2251, 2253), true);
    Row(screen, std::to_string(kChatLines) + " chat lines of 16 KB", [&] {
        relay->Send(Outgoing::Flood(
            testsupport::Frame(2251, ChatLine("flood", Fill(kChatLineBytes, 'c'))), kChatLines));
    });
    Row(
        screen, "bytes that are no header", [&] { relay->Send(Outgoing{kNoHeader}); },
        Expect::kLostSession);
}

// ---- The table: each command where it cannot come, then bent during play ----

// Five entries each, so that each stays short: many table commands start a pause or an
// animation for every body the table takes as whole.
class HostileTableCommands : public HostileServer,
                             public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HostileTableCommands, BeforeTheDeal) {
    const Screen screen = Screen::kTableBeforeDeal;
    ASSERT_TRUE(Reach(screen));
    PacketRows(screen, TableCommands(GetParam().first, GetParam().second), false);
}

TEST_P(HostileTableCommands, InPlay) {
    const Screen screen = Screen::kTable;
    ASSERT_TRUE(Reach(screen));
    PumpFor(1000); // the server's packets of a hand to bend
    PacketRows(screen, TableCommands(GetParam().first, GetParam().second), true);
    if (GetParam().first == 3029) PacketRows(screen, Range(2251, 2253), true);
}

INSTANTIATE_TEST_SUITE_P(Parts, HostileTableCommands,
                         ::testing::Values(std::make_pair(3001, 3014), std::make_pair(3015, 3028),
                                           std::make_pair(3029, 3042), std::make_pair(3043, 3047),
                                           std::make_pair(3048, 3055)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& part) {
                             return "From" + std::to_string(part.param.first);
                         });

TEST_F(HostileServer, TableFloods) {
    const Screen screen = Screen::kTable;
    Row(screen, "flood of 64 KB packets, own discard prompt up", [&] {
        player->paused = true;
        if (!PumpUntil(
                [&] {
                    return Table() && Table()->Prompts().Prompt() == kPromptDiscard &&
                           Table()->Round().m_bMayDiscard;
                },
                kSettleMs))
            rowFault = "the own discard prompt never came";
        // A command the table replays in turn (not one it takes at once, as a table note).
        relay->Send(Outgoing::Flood(testsupport::Frame(3039, Fill(65536 - 8, 0)), kFloodPackets));
        PumpUntil([&] { return relay->Drained() || relay->SessionOver(); }, kSettleMs);
        PumpFor(300);
        if (player) player->paused = false;
    });
    Row(screen, std::to_string(kChatLines) + " chat lines of 16 KB", [&] {
        relay->Send(Outgoing::Flood(
            testsupport::Frame(2251, ChatLine("flood", Fill(kChatLineBytes, 'c'))), kChatLines));
    });
    EndingRows(screen);
    Row(screen, "2502 HTML notice, nested",
        [&] { relay->SendFrame(2502, NoticeBody(2, 400, 300, "nested", NestedHtml(kNesting))); });
}

// ---- Trickling packets: a byte a second ----

TEST_F(HostileServer, Trickles) {
    TrickleRow(Screen::kLobby);
    TrickleRow(Screen::kTable);
}

} // namespace
