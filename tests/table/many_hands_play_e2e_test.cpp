// Many hands end to end, each run on a seed of its own: the program plays by clicks with
// choices drawn from the seed (or lets the server play for it after a click on 自動), and the
// server never refuses a request, never waits past a countdown for it and never drops it.
// Each run is a test entry of its own (tests/CMakeLists.txt), so that none takes long.
#include "table_e2e_fixture.h"

namespace {

using namespace tablee2e;

constexpr std::uint64_t kHandsPerRun = 8;

// Twenty-five runs by clicks and as many on auto-play, each on a seed of its own.
constexpr int kRunsPerMode = 25;

struct HandsRun {
    int index;
    bool autoPlay;
    std::uint32_t Seed() const {
        return 1000u + 7u * std::uint32_t(index) + (autoPlay ? 500u : 0u);
    }
};

std::vector<HandsRun> Runs() {
    std::vector<HandsRun> runs;
    for (bool autoPlay : {false, true})
        for (int i = 0; i < kRunsPerMode; ++i)
            runs.push_back({i, autoPlay});
    return runs;
}

std::string RunName(const testing::TestParamInfo<HandsRun>& info) {
    return std::string(info.param.autoPlay ? "Auto" : "Clicks") + std::to_string(info.param.index);
}

struct ManyHands : TableEndToEnd, testing::WithParamInterface<HandsRun> {};

TEST_P(ManyHands, NothingTheProgramSendsIsRefused) {
    const HandsRun run = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartGame("alice", run.Seed()));
    if (run.autoPlay) {
        ASSERT_TRUE(PumpUntil([&] { return Table() && Table()->Round().m_bGameRunning; }));
        ClickMiddle(*Table()->GetChild(CQinvar16Wnd::kAutoId));
        ASSERT_TRUE(PumpUntil([&] { return g_Users[0].m_nAutoPlay != 0; }));
    }
    // Eight hands take some 20 s; the limit is for a sanitizer build on a machine under load.
    ASSERT_TRUE(PlayHands(kHandsPerRun, 180000)) << "hands " << Hands() << "; " << Faults();
    EXPECT_EQ(Faults(), "");
    const PlayLog& log = player->log;
    EXPECT_GT(log.results, 0);
    // Every hand shown at its end had its board, or was drawn and had none (the last one's
    // board may still be on its way).
    EXPECT_LE(log.results + log.drawn, log.handsShown);
    EXPECT_GE(log.results + log.drawn + 1, log.handsShown);
    RecordProperty("drawn", log.drawn);
    if (run.autoPlay) {
        EXPECT_EQ(log.discards, 0) << "the server plays";
        EXPECT_TRUE(log.barMasks.empty());
    } else {
        EXPECT_GT(log.discards, int(kHandsPerRun));
        EXPECT_GT(log.draws, int(kHandsPerRun));
        EXPECT_GT(log.continues, 0);
        EXPECT_FALSE(log.barMasks.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ManyHands, testing::ValuesIn(Runs()), RunName);

} // namespace
