// The table's countdowns: each ticks once a second and expires the tick after its seconds ran
// out; the prompts 101-105 show their seconds (the master's dice prompt excepted); in automatic
// play or while the table is left they act at once; an expiry that takes the table away ends
// the tick, and the walk starts again after each expiry.
#include "table/table_countdowns.h"

#include "table/prompt_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

struct CountdownTable {
    bool automatic = false;
    bool leaving = false;
    bool gone = false;
    std::vector<std::string> log; // "show N", "expire ID"
    std::function<void(std::uint16_t)> onExpire;

    TableCountdowns countdowns{TableCountdowns::Table{
        [this] { return automatic; }, [this] { return leaving; },
        [this](int seconds) { log.push_back("show " + std::to_string(seconds)); },
        [this](std::uint16_t id) {
            log.push_back("expire " + std::to_string(id));
            if (onExpire) onExpire(id);
        },
        [this] { return gone; }}};

    std::vector<std::string> Tick() {
        log.clear();
        countdowns.Tick();
        return log;
    }
};

using Log = std::vector<std::string>;

struct TickCase {
    const char* what;
    std::uint16_t id;
    int seconds;
    std::vector<Log> ticks; // what each tick does, in order
    std::vector<std::uint32_t> after;
};

const TickCase kTickCases[] = {
    {"the discard prompt shows its seconds and expires the tick after they ran out",
     kPromptDiscard,
     2,
     {{"show 1"}, {"show 0"}, {"expire 104"}, {}},
     {}},
    {"the master's dice prompt counts without digits",
     kPromptMasterDice,
     1,
     {{}, {"expire 102"}},
     {}},
    {"the continue prompt shows nothing", kPromptContinue, 1, {{}, {"expire 108"}}, {}},
    {"no seconds expire at the first tick", kPromptDraw, 0, {{"expire 105"}}, {}},
    {"seconds past 99 expire at the first tick", kPromptDraw, 150, {{"expire 105"}}, {}},
    {"negative seconds expire at the first tick", kPromptDraw, -5, {{"expire 105"}}, {}},
    {"a pass request's entry never ticks",
     kPromptDiscardPass,
     1,
     {{}, {}, {}},
     {std::uint32_t{kPromptDiscardPass} << 16 | 1}},
};

TEST(TableCountdowns, TicksEachCountdownToItsExpiry) {
    for (const TickCase& c : kTickCases) {
        SCOPED_TRACE(c.what);
        CountdownTable table;
        table.countdowns.Start(c.id, c.seconds);
        for (const Log& expected : c.ticks)
            EXPECT_EQ(table.Tick(), expected);
        EXPECT_EQ(table.countdowns.Entries(), c.after);
    }
}

TEST(TableCountdowns, EntriesHoldTheIdAboveTheClampedSeconds) {
    CountdownTable table;
    table.countdowns.Start(kPromptDiscard, 1000);
    table.countdowns.Start(kPromptMasterStart, -3);
    table.countdowns.Start(kPromptDraw, 7);
    EXPECT_EQ(table.countdowns.Entries(),
              (std::vector<std::uint32_t>{104u << 16 | 100, 101u << 16 | 0, 105u << 16 | 7}));
}

TEST(TableCountdowns, StartingAgainReplacesTheEntryAndStopClearsTheDigits) {
    CountdownTable table;
    table.countdowns.Start(kPromptDiscard, 5);
    table.countdowns.Start(kPromptContinue, 5);
    table.log.clear();
    table.countdowns.Start(kPromptDiscard, 9);
    EXPECT_EQ(table.log, (Log{"show 0"}));
    EXPECT_EQ(table.countdowns.Entries(),
              (std::vector<std::uint32_t>{108u << 16 | 5, 104u << 16 | 9}));
    table.log.clear();
    table.countdowns.Stop(kPromptContinue); // no digits to clear
    table.countdowns.Stop(kPromptDiscard);
    EXPECT_EQ(table.log, (Log{"show 0"}));
    EXPECT_TRUE(table.countdowns.Entries().empty());
}

TEST(TableCountdowns, AutomaticPlayActsAtOnceButKeepsTheShowingPrompts) {
    CountdownTable table;
    table.automatic = true;
    table.countdowns.Start(kPromptDiscard, 10);
    EXPECT_EQ(table.log, (Log{"show 0", "expire 104"}));
    EXPECT_TRUE(table.countdowns.Entries().empty());
    for (const std::uint16_t kept : {kPromptWinShown, kPromptHandsShown, kPromptContinue})
        table.countdowns.Start(kept, 2);
    EXPECT_EQ(table.countdowns.Entries().size(), 3u);

    // A prompt started before automatic play acts at the next tick.
    CountdownTable before;
    before.countdowns.Start(kPromptDraw, 10);
    before.automatic = true;
    EXPECT_EQ(before.Tick(), (Log{"show 0", "expire 105"}));
}

TEST(TableCountdowns, LeavingEndsTheTickAfterTheFirstExpiry) {
    CountdownTable table;
    table.countdowns.Start(kPromptDiscard, 10);
    table.countdowns.Start(kPromptDraw, 10);
    table.leaving = true;
    EXPECT_EQ(table.Tick(), (Log{"show 0", "expire 104"}));
    EXPECT_EQ(table.countdowns.Entries(), (std::vector<std::uint32_t>{105u << 16 | 10}));
}

TEST(TableCountdowns, AnExpiryThatTakesTheTableAwayEndsTheTick) {
    CountdownTable table;
    table.countdowns.Start(kPromptMasterStart, 0);
    table.countdowns.Start(kPromptDraw, 0);
    table.onExpire = [&](std::uint16_t) { table.gone = true; };
    EXPECT_EQ(table.Tick(), (Log{"expire 101"}));
}

TEST(TableCountdowns, TheWalkStartsAgainAfterAnExpiry) {
    CountdownTable table;
    table.countdowns.Start(kPromptContinue, 3);
    table.countdowns.Start(kPromptMasterStart, 0);
    table.countdowns.Start(kPromptDraw, 4);
    // The expiry starts a new countdown (clearing the digits first): it is ticked in the same
    // walk, and the entries before the expired one are ticked again.
    table.onExpire = [&](std::uint16_t id) {
        if (id == kPromptMasterStart) table.countdowns.Start(kPromptDealerDice, 5);
    };
    EXPECT_EQ(table.Tick(), (Log{"expire 101", "show 0", "show 3", "show 4"}));
    EXPECT_EQ(table.countdowns.Entries(),
              (std::vector<std::uint32_t>{108u << 16 | 1, 105u << 16 | 3, 103u << 16 | 4}));
}

} // namespace
