#include "platform/core/timer_table.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using std::chrono::milliseconds;

namespace {

const TimerTable::Clock::time_point kStart{};

Hwnd Target(std::uint32_t index, std::uint32_t generation = 1) {
    return Hwnd{index, generation};
}

} // namespace

TEST(TimerTable, TheTimerDueLongestFiresFirstAndMissedTicksAreNotMadeUp) {
    TimerTable table;
    table.Set(Target(1), 1, milliseconds(30), kStart);
    table.Set(Target(2), 1, milliseconds(10), kStart);
    EXPECT_FALSE(table.TakeDue(kStart + milliseconds(9)));
    EXPECT_EQ(table.NextDue(), kStart + milliseconds(10));

    // At 100 ms both are overdue: the one due since 10 ms goes first, then the other, then
    // nothing: each made one tick however many intervals passed.
    const auto late = kStart + milliseconds(100);
    auto first = table.TakeDue(late);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->target, Target(2));
    auto second = table.TakeDue(late);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->target, Target(1));
    EXPECT_FALSE(table.TakeDue(late));
    // Each keeps its beat: the next ticks are the first of their periods after now.
    EXPECT_EQ(table.NextDue(), kStart + milliseconds(110));
    EXPECT_FALSE(table.TakeDue(kStart + milliseconds(109)));
    ASSERT_TRUE(table.TakeDue(kStart + milliseconds(110)));
    EXPECT_EQ(table.NextDue(), kStart + milliseconds(120)); // timer 1's beat: 30, 60, 90, 120
}

TEST(TimerTable, SettingAgainRestartsAndKillingEndsOneOrAllOfATarget) {
    TimerTable table;
    table.Set(Target(1), 1, milliseconds(10), kStart);
    table.Set(Target(1), 2, milliseconds(10), kStart);
    table.Set(Target(1, 3), 1, milliseconds(10), kStart); // same slot, a later generation
    table.Set(Target(2), 1, milliseconds(10), kStart);

    table.Set(Target(1), 1, milliseconds(50), kStart + milliseconds(5)); // restarted
    table.Kill(Target(2), 1);
    table.KillAll(Target(1, 3));

    std::vector<std::pair<Hwnd, std::uint32_t>> fired;
    const auto at = kStart + milliseconds(20);
    while (auto tick = table.TakeDue(at))
        fired.emplace_back(tick->target, tick->id);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, Target(1));
    EXPECT_EQ(fired[0].second, 2u);
    EXPECT_EQ(table.NextDue(), kStart + milliseconds(30)); // timer 2's next beat

    table.KillAll(Target(1));
    EXPECT_TRUE(table.Empty());
    EXPECT_FALSE(table.NextDue());
}
