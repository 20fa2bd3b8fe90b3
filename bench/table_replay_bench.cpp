// A whole hand replayed through the game table with the default skin: every command of one
// hand of the test server's game (recorded once from its seed) handed to a fresh table that
// plays automatically, each replay step drawing, with every pause returning at once. In the
// same run: one whole redraw of the table picture as a yardstick, and as the floor the same
// packets only allocated, passed through a queue and freed. The table is shown on a real display:
// after each packet it paints what changed, and the replay is timed until the X server has put
// the last of it up. The figure is a fixed count of replays after one untimed one.
#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "media/image_cache.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/core/files.h"
#include "program_art_table.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "support/temp_dir.h"
#include "table/hand_recording.h"
#include "table/qinvar16_wnd.h"
#include "table/table_painter.h"
#include "table/table_services.h"

#include "offscreen_main.h"
#include "table_window_stage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 2;
// Replays timed a run: the same warm count every run.
constexpr int kReplays = 10;

// The services with no waiting: nothing goes out, no modal runs.
class InstantServices : public TableServices {
public:
    void SendRequest(Packet* packet) override { FreePacket(packet); }
    void EndSessionOnOverflow() override { theNetworkClient.FailOnOverflow(); }
    int RunMessageBox(CMessageBoxDlg&) override { return platform::IDOK; }
    void RunToBeMaster(CToBeMasterDlg&) override {}
    int TrackPlayerMenu(CMenuXP&, CPoint, unsigned) override { return 0; }
    bool OpenOptionDialog(COptionDlg&) override { return true; }
    CPoint PointerPosition() const override { return {}; }
    void MovePointer(CPoint) override {}
    bool OpenActionBar(int, std::uint8_t, int) override { return false; }
    bool IsActionBarOpen() const override { return false; }
    std::uint8_t TakeActionBarChoice() override { return 0; }
    void CloseActionBar() override {}
    int RunChowChooser(const TileCode*, int, int, TileCode*) override { return 0; }
    int RunKongChooser(const TileCode*, int, int, TileCode*) override { return 0; }
    void OpenDiceDialog() override {}
    void CloseDiceDialog() override {}
    int RunEscapeDialog(CEscapeDlg&) override { return 0; }
};

// The table with no waiting: pauses return at once, nothing goes out, no modal runs. The
// services are the first base: made before the window, gone after it.
class InstantTable : public InstantServices, public CQinvar16Wnd {
public:
    InstantTable() { SetServices(*this); }
    using CQinvar16Wnd::OnTimer;
    bool Pause(std::uint32_t) override { return true; }
};

struct Stage : tablebench::TableWindowStage {
    tabletest::HandRecording recording;
    bool ready = false;

    Stage() {
        if (!skinLoaded) return;
        g_ConfigStore.WriteString("System", "GameSpeed", "1.0");
        recording = tabletest::RecordOneHand(kSeed);
        ready = recording.complete && !recording.packets.empty() && ShowOnScreen();
    }

    // A new table under the recorded seat, playing automatically.
    std::unique_ptr<InstantTable> NewTable() {
        g_wUserID = recording.ownUser;
        g_TableSettings.SetDefaults();
        for (CQinvarUser& user : g_Users) {
            user.Reset(true);
            user.ResetTiles();
        }
        g_Users[0].m_wUserID = recording.ownUser;
        g_Users[0].m_dwAccountID = recording.ownAccount;
        g_Users[0].m_nAutoPlay = 1;
        auto table = std::make_unique<InstantTable>();
        if (!table->CreateScreen(parent, CRect(10, 10, 650, 490), 1100)) return nullptr;
        return table;
    }
};

Stage& TheStage() {
    // Never destroyed: its windows would be torn down after the application at exit.
    static Stage& stage = *new Stage;
    return stage;
}

// The stage, or null (the benchmark skipped) when the package or the recording is missing.
Stage* ReadyStage(benchmark::State& state) {
    Stage& stage = TheStage();
    if (stage.ready) return &stage;
    state.SkipWithError("the program folder's package is needed (build program_folder)");
    return nullptr;
}

// Every packet of the hand handed to the table as they arrive; false when the table stalled.
bool ReplayHand(InstantTable& table, const tabletest::HandRecording& recording) {
    for (const std::string& bytes : recording.packets) {
        Packet* packet = tablebench::CopyPacket(bytes);
        if (table.OnPacket(packet) != 0) FreePacket(packet);
        tabletest::ReplayToIdle(table);
        table.UpdateWindow();
    }
    const bool idle = tabletest::ReplayToIdle(table);
    table.UpdateWindow();
    benchx::WaitForXServer();
    return idle;
}

// The hand replayed through a new table; false (the benchmark skipped) when the table could not
// be made or stalled.
bool PlayedThrough(benchmark::State& state, InstantTable* table,
                   const tabletest::HandRecording& recording) {
    if (!table)
        state.SkipWithError("the table could not be made");
    else if (!ReplayHand(*table, recording))
        state.SkipWithError("the replay stalled");
    else
        return true;
    return false;
}

void BM_WholeHandReplayed(benchmark::State& state) {
    Stage* stage = ReadyStage(state);
    if (!stage) return;
    // The first replay loads the skin's pictures and fills caches: untimed.
    {
        std::unique_ptr<InstantTable> table = stage->NewTable();
        if (!PlayedThrough(state, table.get(), stage->recording)) return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<InstantTable> table = stage->NewTable();
        state.ResumeTiming();
        if (!PlayedThrough(state, table.get(), stage->recording)) return;
        state.PauseTiming();
        table.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["packets"] = double(stage->recording.packets.size());
}
BENCHMARK(BM_WholeHandReplayed)->Iterations(kReplays)->Unit(benchmark::kMillisecond);

// A yardstick: the whole table picture drawn once from the state the hand ended in (the
// background, the panels, the wall and the four hands revealed).
void BM_WholeTableRedrawn(benchmark::State& state) {
    Stage* stage = ReadyStage(state);
    if (!stage) return;
    std::unique_ptr<InstantTable> table = stage->NewTable();
    if (!PlayedThrough(state, table.get(), stage->recording)) return;
    CTablePainter& painter = table->Painter();
    for (auto _ : state) {
        painter.MakeTableBackground();
        painter.Panels().DrawSeatPanel(-1);
        painter.DrawWall();
        for (const CQinvarUser& user : g_Users)
            painter.Hands().RedrawHand(user.m_wUserID, false);
        benchmark::DoNotOptimize(painter.Picture().GetPixel(320, 240));
    }
}
BENCHMARK(BM_WholeTableRedrawn)->Unit(benchmark::kMicrosecond);

// The floor: the same packets allocated, queued, taken off and freed.
void BM_PacketsThroughAQueue(benchmark::State& state) {
    Stage* stage = ReadyStage(state);
    if (!stage) return;
    for (auto _ : state) {
        std::deque<PacketPtr> queue;
        for (const std::string& bytes : stage->recording.packets) {
            queue.emplace_back(tablebench::CopyPacket(bytes));
            PacketPtr taken = std::move(queue.front());
            queue.pop_front();
            benchmark::DoNotOptimize(taken->Bytes());
        }
    }
    state.counters["packets"] = double(stage->recording.packets.size());
}
BENCHMARK(BM_PacketsThroughAQueue)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnDisplay(argc, argv);
}
