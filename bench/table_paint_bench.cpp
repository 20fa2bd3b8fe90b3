// Speed of the game table's painting: a whole mid-hand table (background, four hands with
// melds, the wall, the pool, the flowers, the four panels, the marks) and what one discard
// repaints (the own hand, the pool tile, the last-discard panel, the turn mark), each against
// the copy of one 640x480 frame (memcpy) measured in the same run.
#include "lobby/seat_record.h"
#include "media/dib.h"
#include "offscreen_main.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sounds.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A host that draws nowhere and never waits.
class NullHost : public CTableHost {
public:
    void InvalidateTable(const CRect&) override {}
    bool Pause(std::uint32_t) override { return true; }
    bool PauseScaled(std::uint32_t) override { return true; }
    bool IsOwnAutoPlay() const override { return false; }
    bool IsDestroying() const override { return false; }
    const TableSounds& Sounds() const override { return sounds_; }
    void PlayTableSound(SoundKind, const std::string&) override {}
    void StopTableSound(const std::string&) override {}
    TableOverlays& Overlays() override { return overlays_; }
    CGifEx* SeatAnimation(int) override { return nullptr; }

private:
    TableSounds sounds_;
    TableOverlays overlays_;
};

// A sheet of coloured noise with a quarter of it in the transparent key, as sprites have it.
std::unique_ptr<CImage> SpriteSheet(unsigned seed) {
    auto image = std::make_unique<CImage>(600, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool key = ((x / 5 + y / 7) % 4) == 0;
            image->SetPixel(x, y, key ? CLR_SKIN_KEY : (seed >> 8) & 0xFFFFFF);
        }
    return image;
}

// A table in the middle of a hand.
struct MidHandTable {
    NullHost host;
    std::vector<std::unique_ptr<CImage>> images;
    TableSheets sheets;
    CQinvarUser seats[4];
    std::unique_ptr<CTablePainter> painter;

    MidHandTable() {
        CImage** slots[] = {&sheets.stuff,       &sheets.text,      &sheets.iconList,
                            &sheets.cardUp,      &sheets.cardDown,  &sheets.smallUp,
                            &sheets.smallBottom, &sheets.smallLeft, &sheets.smallRight};
        unsigned seed = 1;
        for (CImage** slot : slots) {
            images.push_back(SpriteSheet(seed++));
            *slot = images.back().get();
        }
        for (int s = 0; s < 4; ++s) {
            CQinvarUser& seat = seats[s];
            seat.m_wUserID = static_cast<std::uint16_t>(10 + s);
            seat.m_dwAccountID = 100u + static_cast<std::uint32_t>(s);
            seat.m_strName = "Player";
            seat.m_llPoints = 1234567;
            seat.m_bySeatWind = static_cast<std::uint8_t>(s);
            seat.m_byHandWind = static_cast<std::uint8_t>(s);
            seat.m_byStayCount = s == 0 ? 3 : 0;
            // A pong and an exposed kong, then ten concealed tiles.
            seat.m_byMeldKinds[0] = kMeldPong;
            seat.m_byMeldKinds[1] = kMeldExposedKong;
            for (int i = 1; i <= 3; ++i)
                seat.m_byHand[i] = 15;
            for (int i = 4; i <= 7; ++i)
                seat.m_byHand[i] = 27;
            seat.m_byFirstConcealed = 8;
            seat.m_byLastConcealed = 17;
            for (int i = 8; i <= 17; ++i)
                seat.m_byHand[i] = static_cast<std::uint8_t>(31 + i % 9);
            seat.m_byFlowerCount = 3;
            for (int i = 1; i <= 3; ++i)
                seat.m_byFlowers[i] = static_cast<std::uint8_t>(60 + i);
        }
        painter = std::make_unique<CTablePainter>(host, seats, sheets);
        painter->Create();
        painter->Seed(3);
        painter->MakeTableBackground();
    }

    // Everything the painter draws for the table, from the clean background up.
    void PaintAll() {
        CTablePainter& p = *painter;
        p.RestoreBackground(0, 0, kWidth, kHeight);
        p.SetWall(1, 3, 4, 5, 70, 130);
        p.Pool().Clear();
        for (int k = 0; k < 40; ++k)
            p.AddToDiscardPool(static_cast<TileCode>(11 + k % 9));
        for (int s = 0; s < 4; ++s) {
            p.RedrawHand(seats[s].m_wUserID, true);
            p.DrawFlowers(s);
        }
        p.DrawSeatPanel(-1);
        p.ShowRoundIndicator(21);
        p.MarkTurnSeat(seats[1].m_wUserID);
        p.DrawCountdown(15);
    }

    // One discard by the own seat: the tile into the pool and its panel, the hand one shorter,
    // the turn passing on; the next turn's draw gives the tile back.
    void Discard(int turn) {
        CTablePainter& p = *painter;
        if (p.Pool().Count() >= 80) p.Pool().Clear();
        CQinvarUser& own = seats[0];
        const TileCode tile = own.m_byHand[own.m_byLastConcealed];
        own.m_byLastConcealed = static_cast<std::uint8_t>(own.m_byLastConcealed - 1);
        p.AddToDiscardPool(tile);
        p.ShowLastDiscard(own.m_wUserID, tile);
        p.MarkTurnSeat(seats[1 + turn % 3].m_wUserID);
        p.RedrawHand(own.m_wUserID, true);
        own.m_byLastConcealed = static_cast<std::uint8_t>(own.m_byLastConcealed + 1);
    }
};

void BM_FullTableRepaint(benchmark::State& state) {
    MidHandTable table;
    for (auto _ : state) {
        table.PaintAll();
        benchmark::DoNotOptimize(table.painter->Picture().GetBits());
    }
}
BENCHMARK(BM_FullTableRepaint)->Unit(benchmark::kMicrosecond);

void BM_OneDiscardRepaint(benchmark::State& state) {
    MidHandTable table;
    table.PaintAll();
    int turn = 0;
    for (auto _ : state) {
        table.Discard(turn++);
        benchmark::DoNotOptimize(table.painter->Picture().GetBits());
    }
}
BENCHMARK(BM_OneDiscardRepaint)->Unit(benchmark::kMicrosecond);

// The floor: one copy of the whole 24-bit frame.
void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(kWidth * kHeight * 3, 0x5A), to(kWidth * kHeight * 3);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
