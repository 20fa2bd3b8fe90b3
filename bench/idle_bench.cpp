// What the client costs the player's machine while the player only looks: the real program at
// rest on each of its screens (welcome, lobby, waiting room, the table waiting for the player's
// own move), on a real X server (a private Xvfb this program starts), against the natural
// floor: a bare frameless Qt window of the same size showing one picture, idle, on the same
// server in the same run. Per screen:
//   core_share_percent      processor time of all the program's threads (the kernel's
//                           per-thread accounting in nanoseconds), in percent of one core;
//   x_server_share_percent  the X server's processor time over the same windows;
//   wakeups_per_second      context switches of all its threads (voluntary and not): how
//                           often it wakes the processor;
//   rss_MB                  its resident memory (VmRSS) when the windows end.
// Each figure is the median of kWindows windows of kWindowSeconds after a settling pause.
// The iteration time is the processor share (processor seconds per second of wall time).
//
// The client runs from a copy of the built program folder against the test server program on
// free ports, driven through XTEST clicks and recognised by the screen's pixels: the welcome
// screen once it lists the test server, the lobby once table 4 is drawn empty, the waiting
// room once its Start button is drawn, the table once its Exit button is drawn, and the wait
// for the player's move once the turn mark stands beside the own seat of a dealt hand and the
// table stays unchanged for kStill (auto-play off: the program waits for the player's discard).
// These screens run at the program's own pace.
// A second run of the client, at the quickest pace the program accepts and with auto-play on,
// plays kHands hands (won hands, as its game log counts them) and reports its resident memory
// then and the growth since hand kHalfway.
//
//   bench_idle                 the benchmark (needs Xvfb, bin/testserver beside it)
//   bench_idle --bare-window   the reference program itself
#include "child_process.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "lobby/lobby_wnd.h"
#include "media/dib.h"
#include "program_copy.h"
#include "support/program_skin.h"
#include "support/test_server_process.h"
#include "support/x_session.h"
#include "table/table_layout.h"
#include "x_display.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSettleSeconds = 1.5;
constexpr double kWindowSeconds = 0.5;
constexpr int kWindows = 7;
constexpr int kHands = 10, kHalfway = 5;
// A hand takes the program about 75 s even at its quickest pace (the play, the result board's
// countdown, the master's start): the ten take about 13 minutes; a loaded machine may need more.
constexpr std::chrono::seconds kHandsLimit{1200};
constexpr std::chrono::seconds kScreenLimit{60};
constexpr std::chrono::milliseconds kPoll{250};
constexpr std::chrono::milliseconds kStill{1000};
// The empty table of the test server's lobby the player sits down at.
constexpr int kTableNumber = 4;
// The program's settings store and its key.
constexpr char kConfigStoreKey[] = "Brambly";
constexpr int kWindowWidth = 800, kWindowHeight = 600;
// Where the main window puts its screens (640x480).
constexpr int kScreenLeft = 14, kScreenTop = 60, kScreenWidth = 640, kScreenHeight = 480;
// The own row's first tiles looked at for their light faces.
constexpr int kTilesLooked = 8;
// Where the arrow beside the own seat sits in the table's sheet of marks.
constexpr CPoint kOwnTurnArrow{0, 53};

// The reference: one frameless 800x600 window showing one picture, left alone.
int RunBareWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    QImage picture(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kWindowWidth, kWindowHeight);
    gradient.setColorAt(0, Qt::darkGreen);
    gradient.setColorAt(1, Qt::darkBlue);
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    QLabel window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setPixmap(QPixmap::fromImage(picture));
    window.resize(kWindowWidth, kWindowHeight);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

// ---- The process as the kernel accounts it ----

struct ProcessUse {
    long long cpuNs = 0;    // processor time so far, all threads
    long long switches = 0; // context switches so far, all threads
};

// The number after "key:" in a /proc status file, or 0.
long long StatusField(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::atoll(line.c_str() + key.size() + 1);
    }
    return 0;
}

// False once the process has ended.
bool ReadUse(pid_t pid, ProcessUse& use) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir) return false;
    use = {};
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream in(task + "/schedstat");
        long long onCpu = 0;
        if (in >> onCpu) use.cpuNs += onCpu;
        use.switches += StatusField(task + "/status", "voluntary_ctxt_switches") +
                        StatusField(task + "/status", "nonvoluntary_ctxt_switches");
    }
    ::closedir(dir);
    return true;
}

double ResidentMB(pid_t pid) {
    return static_cast<double>(StatusField("/proc/" + std::to_string(pid) + "/status", "VmRSS")) /
           1024.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct IdleFigures {
    double share = 0, serverShare = 0, wakeups = 0, residentMB = 0;
};

// The settling pause, then the windows; false when the program ended meanwhile.
bool MeasureIdle(pid_t program, IdleFigures& figures) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    std::vector<double> shares, serverShares, wakeups;
    for (int i = 0; i < kWindows; ++i) {
        ProcessUse before, after, serverBefore, serverAfter;
        const auto t0 = Clock::now();
        if (!ReadUse(program, before)) return false;
        ReadUse(benchsupport::PrivateXServer::Pid(), serverBefore);
        std::this_thread::sleep_for(std::chrono::duration<double>(kWindowSeconds));
        if (!ReadUse(program, after)) return false;
        ReadUse(benchsupport::PrivateXServer::Pid(), serverAfter);
        const double wallNs = static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
        shares.push_back(static_cast<double>(after.cpuNs - before.cpuNs) / wallNs);
        serverShares.push_back(static_cast<double>(serverAfter.cpuNs - serverBefore.cpuNs) /
                               wallNs);
        wakeups.push_back(static_cast<double>(after.switches - before.switches) / wallNs * 1e9);
    }
    figures.share = Median(shares);
    figures.serverShare = Median(serverShares);
    figures.wakeups = Median(wakeups);
    figures.residentMB = ResidentMB(program);
    return true;
}

void Report(benchmark::State& state, const IdleFigures& figures) {
    state.SetIterationTime(figures.share);
    state.counters["core_share_percent"] = figures.share * 100.0;
    state.counters["x_server_share_percent"] = figures.serverShare * 100.0;
    state.counters["wakeups_per_second"] = figures.wakeups;
    state.counters["rss_MB"] = figures.residentMB;
}

// ---- The client, driven as a player drives it ----

// A skin colour as the screen's 0xRRGGBB.
unsigned AsRgb(COLORREF colour) {
    return unsigned{GetRValue(colour)} << 16 | unsigned{GetGValue(colour)} << 8 | GetBValue(colour);
}

CPoint Middle(const CRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Where on the screen the player stands: the screens in the order a player reaches them.
enum class Screen { kStarted, kWelcome, kLobby, kWaitingRoom, kTable, kTurn };

class ClientRun {
public:
    // The test server, the program copy's settings, the program. `quickPace`: the quickest
    // pace the program accepts and the game log on (for the hands run); otherwise the pace
    // as shipped.
    bool Start(bool quickPace, std::string& error) {
        server_ = std::make_unique<testsupport::TestServerProcess>(
            std::vector<std::string>{"--seed", "1"});
        if (!server_->Ready()) return Fail("the test server did not start", error);
        folder_ = benchsupport::ProgramCopy();
        if (folder_.empty()) return Fail("no copy of the program folder", error);
        if (!WriteSettings(quickPace)) return Fail("the program's settings not written", error);
        if (!skin_.Open(folder_)) return Fail("the skin not read", error);
        if (!x_.Open()) return Fail("no XTEST on the X server", error);
        std::filesystem::create_directories(folder_ + "tmp");
        setenv("TMPDIR", (folder_ + "tmp").c_str(), 1);
        unsetenv("QINVAR_READY_PROBE");
        if (!client_.Start({folder_ + "Qinvar16", "/ac:alice", "/pw:alice"}))
            return Fail("the program did not start", error);
        screen_ = Screen::kStarted;
        return true;
    }

    pid_t Pid() const { return client_.Pid(); }
    Screen At() const { return screen_; }

    // Walks on from the current screen to `target`; false (and why) when a screen does not
    // come. Each screen is recognised by its pixels.
    bool Reach(Screen target, std::string& error) {
        while (screen_ < target) {
            switch (screen_) {
            case Screen::kStarted:
                if (!WaitFor([&] { return Shown(Screen::kWelcome); }))
                    return Fail("the welcome screen did not list the test server", error);
                screen_ = Screen::kWelcome;
                break;
            case Screen::kWelcome: {
                const CRect list = skin_.Rect("WelcomeScreen", "ServerListBoxPosition");
                Click({list.left + 80, list.top + 12});
                Click(Middle(skin_.Rect("WelcomeScreen", "ConnectPosition")));
                if (!WaitFor([&] { return Shown(Screen::kLobby); }))
                    return Fail("the lobby did not show table 4 empty", error);
                screen_ = Screen::kLobby;
                break;
            }
            case Screen::kLobby: {
                const CRect& seat = LobbyTableGrid::kSeatRects[0];
                const CPoint middle = Middle(seat);
                Click({Cell().left + middle.x, Cell().top + middle.y});
                if (!WaitFor([&] { return Shown(Screen::kWaitingRoom); }))
                    return Fail("the waiting room did not show its Start button", error);
                screen_ = Screen::kWaitingRoom;
                break;
            }
            case Screen::kWaitingRoom:
                Click(Middle(skin_.Rect("WaitScreen", "StartPosition")));
                if (!WaitFor([&] { return Shown(Screen::kTable); }))
                    return Fail("the table did not come", error);
                screen_ = Screen::kTable;
                break;
            case Screen::kTable:
            case Screen::kTurn:
                // The same table a while later: the deal's and the flowers' moves are over.
                if (!WaitFor([&] {
                        if (!Shown(Screen::kTurn)) return false;
                        const QImage before = screenImage_;
                        std::this_thread::sleep_for(kStill);
                        return Shown(Screen::kTurn) && screenImage_ == before;
                    }))
                    return Fail("the table did not wait for the player", error);
                screen_ = Screen::kTurn;
                break;
            }
        }
        return true;
    }

    // Whether the screen is shown now (grabbed now).
    bool Shown(Screen screen) {
        if (!Look()) return false;
        switch (screen) {
        case Screen::kStarted:
            return true;
        case Screen::kWelcome:
            return ServerListed();
        case Screen::kLobby:
            return Pixel({Cell().left + 6, Cell().top + 6}) == 0xFFFFFF;
        case Screen::kWaitingRoom:
            return FaceShown("WaitScreen", "Start");
        case Screen::kTable:
            return FaceShown("GamesScreen", "Exit");
        case Screen::kTurn:
            return OwnTurn();
        }
        return false;
    }

    // Switches auto-play on: its button's face changes once pressed. The button takes no
    // press for a moment after the table comes (Timer AutoPlay, 3 s by default).
    bool SwitchAutoPlayOn(std::string& error) {
        const CRect button = skin_.Rect("GamesScreen", "AutoPosition");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        if (!Look()) return Fail("the table is not shown", error);
        const QImage before =
            screenImage_.copy(button.left, button.top, button.Width(), button.Height());
        Click(Middle(button));
        const bool changed = WaitFor([&] {
            return Look() && screenImage_.copy(button.left, button.top, button.Width(),
                                               button.Height()) != before;
        });
        return changed || Fail("the auto-play button did not change when pressed", error);
    }

    // Won hands so far: the records "N=[time], ..." of the game log (a file a month).
    int HandsWon() const {
        int hands = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Games_", 0) != 0 || entry.path().extension() != ".Log") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                const std::size_t equals = line.find("=[");
                if (equals != std::string::npos && equals > 0 &&
                    line.find_first_not_of("0123456789") == equals)
                    ++hands;
            }
        }
        return hands;
    }

    bool Alive() { return ::kill(client_.Pid(), 0) == 0; }

    // Saves the screen where QINVAR_SCREENSHOT_DIR names a folder.
    void Shoot(const std::string& name) const {
        const char* folder = std::getenv("QINVAR_SCREENSHOT_DIR");
        if (folder && *folder)
            x_.Grab().save(QString::fromStdString(folder + ("/idle_" + name + ".png")));
    }

private:
    static bool Fail(const std::string& why, std::string& error) {
        error = why;
        return false;
    }

    bool WriteSettings(bool quickPace) {
        CIniFile profile;
        profile.SetFileName(folder_ + "Qinvar16.ini");
        profile.WriteInt("Server", "EServerPort", server_->ListPort());
        CCryptIniFile store;
        if (!store.Load(kConfigStoreKey, folder_ + "Qinvar16.sys")) return false;
        store.SetAutoSave(false);
        store.WriteInt("EnumCore", "ServerListPort", server_->ListPort());
        store.WriteString("System", "RouteUrl",
                          "http://127.0.0.1:" + std::to_string(server_->HttpPort()) + "/");
        if (quickPace) {
            store.WriteInt("Record", "Games", 1); // the game log, which counts the hands
            store.WriteString("System", "GameSpeed", "0.1");
            store.WriteInt("System", "CoreSpeed", 10);
            store.WriteInt("Timer", "ProcessNetwork", 50);
        }
        return store.Save() != 0;
    }

    // The table 4 cell of the lobby's grid, in the screen area.
    static CRect Cell() {
        const int index = kTableNumber - 1;
        const int x = LobbyTableGrid::kGridRect.left +
                      LobbyTableGrid::kCellPitch * (index % LobbyTableGrid::kColumns) + 1;
        const int y = LobbyTableGrid::kGridRect.top +
                      LobbyTableGrid::kCellPitch * (index / LobbyTableGrid::kColumns) + 1;
        return {x, y, x + LobbyTableGrid::kCellSize, y + LobbyTableGrid::kCellSize};
    }

    // Finds the main window and grabs its screen area; false while it is not shown.
    bool Look() {
        bool found = false;
        for (const testsupport::XTopLevel& window : x_.MappedTopLevels()) {
            if (window.width == kWindowWidth && window.height == kWindowHeight) {
                main_ = window;
                found = true;
            }
        }
        if (!found) return false;
        screenImage_ =
            x_.Grab(main_.x + kScreenLeft, main_.y + kScreenTop, kScreenWidth, kScreenHeight);
        return screenImage_.width() == kScreenWidth && screenImage_.height() == kScreenHeight;
    }

    // Asks `shown` (which grabs the screen itself) until it holds, up to kScreenLimit; false
    // when it does not or the program ended.
    bool WaitFor(const std::function<bool()>& shown) {
        const auto limit = Clock::now() + kScreenLimit;
        while (Clock::now() < limit && Alive()) {
            if (shown()) return true;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    // It is the player's move at a dealt hand (on the last grab): the turn mark (the arrow of
    // the table's sheet of marks) beside the own seat and the own tiles in their row. The
    // program waits for the player's discard then, with no countdown.
    bool OwnTurn() {
        const CImage* marks = skin_.Picture("GamesScreen", "ImageStuff");
        if (!marks) return false;
        const CRect mark = table_layout::kTurnMark[0];
        return Matching(marks, {mark.left - kOwnTurnArrow.x, mark.top - kOwnTurnArrow.y},
                        kOwnTurnArrow, {mark.Width(), mark.Height()}) >= 60 &&
               OwnHandDealt();
    }

    // The player's own tiles stand in their row: light faces (on the last grab).
    bool OwnHandDealt() const {
        int faces = 0;
        const int y = table_layout::kOwnHandArea.bottom - 14;
        for (int i = 0; i < kTilesLooked; ++i) {
            const unsigned rgb = Pixel({table_layout::kTileWidth * i + 8, y});
            if ((rgb >> 16 & 0xFF) >= 200 && (rgb >> 8 & 0xFF) >= 200 && (rgb & 0xFF) >= 180)
                ++faces;
        }
        return faces * 4 >= kTilesLooked * 3;
    }

    // The colour at a point of the last grab as 0xRRGGBB.
    unsigned Pixel(CPoint p) const {
        if (!screenImage_.rect().contains(p.x, p.y)) return 0xFFFFFFFFu;
        return screenImage_.pixel(p.x, p.y) & 0xFFFFFFu;
    }

    bool ServerListed() const {
        const CRect list = skin_.Rect("WelcomeScreen", "ServerListBoxPosition");
        const COLORREF back = skin_.Color("WelcomeScreen", "ServerListBackColor");
        return Pixel({list.left + 80, list.top + 12}) != AsRgb(back) &&
               Pixel({list.left + 80, list.bottom - 20}) == AsRgb(back);
    }

    // The share in percent of a grid of the picture's points (from `from`, `size`) shown at
    // the same places with the picture's origin at `at`; the skin's transparent key skipped.
    int Matching(const CImage* picture, CPoint at, CPoint from, CSize size) const {
        int matching = 0, total = 0;
        for (int y = from.y + size.cy / 10; y < from.y + size.cy; y += std::max(1, size.cy / 5)) {
            for (int x = from.x + size.cx / 12; x < from.x + size.cx;
                 x += std::max(1, size.cx / 6)) {
                const COLORREF colour = picture->GetPixel(x, y);
                if (colour == CLR_SKIN_KEY) continue;
                ++total;
                if (Pixel({at.x + x, at.y + y}) == AsRgb(colour)) ++matching;
            }
        }
        return total ? matching * 100 / total : 0;
    }

    // A skinned button's normal face (the top frame of its strip) at its place.
    bool FaceShown(const char* section, const std::string& name) {
        const CImage* strip = skin_.Picture(section, name + "Bmp");
        const CRect place = skin_.Rect(section, name + "Position");
        if (!strip || place.IsRectEmpty()) return false;
        return Matching(strip, place.TopLeft(), {0, 0}, {place.Width(), place.Height()}) >= 80;
    }

    void Click(CPoint p) {
        x_.Click(main_.x + kScreenLeft + p.x, main_.y + kScreenTop + p.y);
        x_.MoveTo(0, 0); // off every control, so that nothing stays lit under the pointer
    }

    std::unique_ptr<testsupport::TestServerProcess> server_;
    benchsupport::ChildProcess client_;
    testsupport::XSession x_;
    testsupport::ProgramSkin skin_;
    std::string folder_;
    testsupport::XTopLevel main_;
    QImage screenImage_;
    Screen screen_ = Screen::kStarted;
};

// The run at the program's own pace that the screens are measured on, kept from one
// benchmark to the next; started again when a benchmark asks for a screen it has left.
std::unique_ptr<ClientRun> g_idleRun;

ClientRun* IdleRunAt(Screen screen, std::string& error) {
    if (g_idleRun && (g_idleRun->At() > screen || !g_idleRun->Alive())) g_idleRun.reset();
    if (!g_idleRun) {
        g_idleRun = std::make_unique<ClientRun>();
        if (!g_idleRun->Start(false, error)) {
            g_idleRun.reset();
            return nullptr;
        }
    }
    if (!g_idleRun->Reach(screen, error)) {
        g_idleRun->Shoot("failed");
        g_idleRun.reset();
        return nullptr;
    }
    return g_idleRun.get();
}

std::string g_self;

void BM_BareWindowIdle(benchmark::State& state) {
    if (!benchsupport::PrivateXServer::Start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : state) {
        benchsupport::ChildProcess program;
        IdleFigures figures;
        if (!program.Start({g_self, "--bare-window"}) ||
            program.ReadLine(std::chrono::seconds(30)).rfind("ready", 0) != 0 ||
            !MeasureIdle(program.Pid(), figures)) {
            state.SkipWithError("the bare window did not come up");
            return;
        }
        Report(state, figures);
    }
}

void MeasureScreen(benchmark::State& state, Screen screen, const char* name) {
    if (!benchsupport::PrivateXServer::Start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : state) {
        std::string error;
        ClientRun* run = IdleRunAt(screen, error);
        if (!run) {
            state.SkipWithError(error.c_str());
            return;
        }
        run->Shoot(name);
        IdleFigures figures;
        if (!MeasureIdle(run->Pid(), figures)) {
            state.SkipWithError("the program ended");
            return;
        }
        // The screen still shown (the player's move still awaited): the windows saw it at rest,
        // not the program moving on.
        if (!run->Shown(screen)) {
            state.SkipWithError("the screen changed before the windows ended");
            return;
        }
        Report(state, figures);
    }
}

void BM_WelcomeScreen(benchmark::State& state) {
    MeasureScreen(state, Screen::kWelcome, "welcome");
}
void BM_Lobby(benchmark::State& state) {
    MeasureScreen(state, Screen::kLobby, "lobby");
}
void BM_WaitingRoom(benchmark::State& state) {
    MeasureScreen(state, Screen::kWaitingRoom, "waiting_room");
}
void BM_TableWaitingForTurn(benchmark::State& state) {
    MeasureScreen(state, Screen::kTurn, "table_turn");
}

// Resident memory at the table after kHands won hands with auto-play on, at the quickest
// pace, and its growth from hand kHalfway on. The iteration time is the play's wall time.
void BM_TableAfterTenHands(benchmark::State& state) {
    if (!benchsupport::PrivateXServer::Start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    g_idleRun.reset(); // one client at a time: the same copy, the same account
    for (auto _ : state) {
        ClientRun run;
        std::string error;
        if (!run.Start(true, error) || !run.Reach(Screen::kTable, error) ||
            !run.SwitchAutoPlayOn(error)) {
            run.Shoot("hands_failed");
            state.SkipWithError(error.c_str());
            return;
        }
        const auto start = Clock::now();
        double halfwayMB = 0;
        int hands = 0;
        while ((hands = run.HandsWon()) < kHands) {
            if (hands >= kHalfway && halfwayMB == 0) halfwayMB = ResidentMB(run.Pid());
            if (!run.Alive() || Clock::now() - start > kHandsLimit) {
                run.Shoot("hands_failed");
                const std::string why = "only " + std::to_string(hands) + " hands won";
                state.SkipWithError(why.c_str());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        const double residentMB = ResidentMB(run.Pid());
        run.Shoot("table_hands");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["rss_MB"] = residentMB;
        state.counters["rss_growth_MB"] = residentMB - halfwayMB;
        state.counters["hands"] = hands;
    }
}

// One run each: the client's screens follow one another in one session, and the hands take
// minutes; each figure is already the median of its windows.
#define IDLE_BENCHMARK(name)                                                                       \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)
IDLE_BENCHMARK(BM_BareWindowIdle);
IDLE_BENCHMARK(BM_WelcomeScreen);
IDLE_BENCHMARK(BM_Lobby);
IDLE_BENCHMARK(BM_WaitingRoom);
IDLE_BENCHMARK(BM_TableWaitingForTurn);
IDLE_BENCHMARK(BM_TableAfterTenHands)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // The test server program beside this one.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    setenv("QINVAR_BIN_DIR", self.parent_path().c_str(), 0);
    const int status = benchsupport::RunClientBenchmarks(argc, argv, RunBareWindow, g_self);
    g_idleRun.reset();
    return status;
}
