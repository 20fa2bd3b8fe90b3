// Speed of the table rebuilt from the server's snapshot after a reconnect, on the default skin:
// a late-hand snapshot (a pool of 80 tiles, every seat with a pong, an exposed kong and two
// flowers, a wall mostly taken) handed to the table window as the server sends it. In the same
// run, as the yardstick: one whole repaint of the same table picture (background, panels,
// wall, hands, pool and flowers) without reading anything. The table is shown on a real
// display and each restore is timed until the X server has put the table up; the figure is a
// fixed count of restores after two untimed ones.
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
#include "table/discard_pool.h"
#include "table/qinvar16_wnd.h"
#include "table/table_dialogs.h"
#include "table/table_painter.h"
#include "testserver/body_writer.h"
#include "testserver/table_commands.h"

#include "offscreen_main.h"
#include "table_window_stage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::uint16_t kOwnUser = 21;
constexpr int kPoolTiles = 80;
// Restores timed a run: the same warm count every run.
constexpr int kRestores = 30;

// The table's own services with nothing going out.
class QuietServices : public TableDialogs {
public:
    using TableDialogs::TableDialogs;
    void SendRequest(Packet* packet) override { FreePacket(packet); }
};

// The table with nothing going out and no waiting.
class QuietTable : public CQinvar16Wnd {
public:
    QuietTable() { SetServices(services_); }
    bool Pause(std::uint32_t) override { return true; }

private:
    QuietServices services_{*this};
};

// Late in a hand: seat s (user 21 + s) sits at wind s, holds a pong and an exposed kong, two
// flowers and ten concealed tiles (the own ones shown, the others' hidden); 80 tiles lie in the
// pool and the wall has 100 tiles gone at its front and 10 at its back.
std::string LateHandSnapshot() {
    table_cmd::RestoreBody body;
    body.indicator = 21;
    body.dice = {3, 4, 5};
    body.frontTaken = 100;
    body.backCounter = 143 - 10;
    for (int k = 0; k < kPoolTiles; ++k)
        body.pool.push_back(static_cast<rules::Tile>(11 + k % 9 + 10 * (k / 9 % 3)));
    for (int s = 0; s < 4; ++s) {
        table_cmd::RestoreSeat& seat = body.seats[static_cast<std::size_t>(s)];
        seat.info.userId = static_cast<std::uint16_t>(kOwnUser + s);
        seat.info.accountId = 100u + static_cast<std::uint32_t>(s);
        seat.info.points = 1234567;
        seat.info.name = "Player";
        seat.info.master = s == 0;
        seat.seatWind = seat.handWind = static_cast<std::uint8_t>(s);
        seat.stays = s == 0 ? 2 : 0;
        seat.meldKinds = {kMeldPong, kMeldExposedKong};
        seat.flowers = {static_cast<rules::Tile>(61 + 2 * s), static_cast<rules::Tile>(62 + 2 * s)};
        seat.tiles = {15, 15, 15, 27, 27, 27, 27};
        seat.firstConcealed = 8;
        for (int i = 0; i < 10; ++i)
            seat.tiles.push_back(s == 0 ? static_cast<rules::Tile>(31 + i % 9) : 0);
    }
    return FramePacketBytes(3043, table_cmd::Restore(body));
}

struct Stage : tablebench::TableWindowStage {
    std::string snapshot = LateHandSnapshot();
    std::unique_ptr<QuietTable> table;

    Stage() {
        if (!skinLoaded) return;
        g_wUserID = kOwnUser;
        g_TableSettings.SetDefaults();
        g_Users[0].m_wUserID = kOwnUser;
        g_Users[0].m_dwAccountID = 100;
        table = std::make_unique<QuietTable>();
        if (!table->CreateScreen(parent, CRect(10, 10, 650, 490), 1100) || !ShowOnScreen())
            table.reset();
    }

    // The snapshot handed to the table as the main dialog hands it; true when it was taken.
    bool Restore() {
        Packet* packet = tablebench::CopyPacket(snapshot);
        const bool taken = table->OnPacket(packet) != 0;
        if (taken) FreePacket(packet);
        // The wait box each restore opens goes when the loop is idle; the table paints then.
        QCoreApplication::processEvents();
        table->UpdateWindow();
        benchx::WaitForXServer();
        return taken && table->Painter().Pool().Count() == kPoolTiles;
    }
};

Stage* ReadyStage(benchmark::State& state) {
    // Never destroyed: its windows would be torn down after the application at exit.
    static Stage& stage = *new Stage;
    if (stage.table) return &stage;
    state.SkipWithError("the program folder's package is needed (build program_folder)");
    return nullptr;
}

void BM_LateHandRestore(benchmark::State& state) {
    Stage* stage = ReadyStage(state);
    if (!stage) return;
    // The first restores load the skin's pictures and fill caches: untimed.
    for (int i = 0; i < 2; ++i)
        if (!stage->Restore()) return state.SkipWithError("the snapshot was not taken whole");
    for (auto _ : state) {
        if (!stage->Restore()) return state.SkipWithError("the snapshot was not taken whole");
        benchmark::DoNotOptimize(stage->table->Painter().Picture().GetPixel(320, 240));
    }
}
BENCHMARK(BM_LateHandRestore)->Iterations(kRestores)->Unit(benchmark::kMicrosecond);

// The yardstick: the same table's picture drawn once whole, from the state the restore left.
void BM_WholeTableRepaint(benchmark::State& state) {
    Stage* stage = ReadyStage(state);
    if (!stage) return;
    if (!stage->Restore()) return state.SkipWithError("the snapshot was not taken whole");
    CTablePainter& painter = stage->table->Painter();
    for (auto _ : state) {
        painter.MakeTableBackground();
        painter.DrawWall();
        painter.Pool().Clear();
        for (int k = 0; k < kPoolTiles; ++k)
            painter.Discards().AddToDiscardPool(
                static_cast<TileCode>(11 + k % 9 + 10 * (k / 9 % 3)));
        for (int seat = 0; seat < 4; ++seat) {
            painter.Hands().RedrawHand(g_Users[seat].m_wUserID, true);
            painter.Discards().DrawFlowers(seat);
        }
        painter.Panels().DrawSeatPanel(-1);
        benchmark::DoNotOptimize(painter.Picture().GetPixel(320, 240));
    }
}
BENCHMARK(BM_WholeTableRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnDisplay(argc, argv);
}
