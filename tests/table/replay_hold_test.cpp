// The replay hold's transitions: a release lets the next command run, each answered prompt
// lowers one hold, and once the table is being left nothing but a reset brings replay back.
#include "table/replay_hold.h"

#include <gtest/gtest.h>

namespace {

enum class Step { Begin, Release, Lower, Leave, Clear };

// Maps a step to its call so that the transitions can be plain table rows. The switch has no
// default, which lets a compiler warn when a new step is not handled.
void Apply(ReplayHold& hold, Step step) {
    switch (step) {
    case Step::Begin:
        hold.Begin();
        break;
    case Step::Release:
        hold.Release();
        break;
    case Step::Lower:
        hold.Lower();
        break;
    case Step::Leave:
        hold.Leave();
        break;
    case Step::Clear:
        hold.Clear();
        break;
    }
}

constexpr std::int32_t kLeave = ReplayHold::kLeave;

// One call on a hold that starts at from must leave it at to. The text in what is printed when a
// row fails.
struct Transition {
    const char* what;
    std::int32_t from;
    Step step;
    std::int32_t to;
};

// Leaving adds the open holds to kLeave, so 2 becomes kLeave + 2, but -1 counts as none and gives
// kLeave itself. One less would no longer read as leaving. Begin likewise goes from -1 straight to
// 1, not to 0.
const Transition kTransitions[] = {
    {"a command starts on a free table", 0, Step::Begin, 1},
    {"a command starts after a release", -1, Step::Begin, 1},
    {"a finished command releases", 1, Step::Release, -1},
    {"a release drops every stacked hold", 3, Step::Release, -1},
    {"a prompt's answer lowers one hold", 2, Step::Lower, 1},
    {"the last prompt's answer frees", 1, Step::Lower, 0},
    {"an answer on a free table releases", 0, Step::Lower, -1},
    {"an answer never falls below released", -1, Step::Lower, -1},
    {"leaving a free table", 0, Step::Leave, kLeave},
    {"leaving after a release", -1, Step::Leave, kLeave},
    {"leaving keeps the holds counted", 2, Step::Leave, kLeave + 2},
    {"a release while leaving changes nothing", kLeave, Step::Release, kLeave},
    {"an answer while leaving changes nothing", kLeave + 1, Step::Lower, kLeave + 1},
    {"a reset frees a table being left", kLeave + 1, Step::Clear, 0},
    {"a reset frees a held table", 3, Step::Clear, 0},
};

TEST(ReplayHold, EachStepMovesTheCountAsReplayNeeds) {
    for (const Transition& t : kTransitions) {
        // A new hold for each row, so rows may be added or reordered freely.
        ReplayHold hold(t.from);
        Apply(hold, t.step);
        EXPECT_EQ(hold.Count(), t.to) << t.what;
    }
}

TEST(ReplayHold, OnlyAPositiveCountHoldsAndOnlyTheLeaveCountIsLeaving) {
    struct Case {
        std::int32_t count;
        bool holds;
        bool leaving;
    };
    // The values sit on both sides of the two limits: 0 and 1 for holding, kLeave - 1 and kLeave
    // for leaving. kLeave - 1 still holds, as a plain count.
    const Case cases[] = {{-1, false, false},   {0, false, false},
                          {1, true, false},     {kLeave - 1, true, false},
                          {kLeave, true, true}, {kLeave + 3, true, true}};
    for (const Case& c : cases) {
        const ReplayHold hold(c.count);
        EXPECT_EQ(hold.Holds(), c.holds) << c.count;
        EXPECT_EQ(hold.IsLeaving(), c.leaving) << c.count;
    }
}

// A command that opened two prompts, then the leave: the prompts' answers and the command's
// release after the leave keep replay stopped for good.
TEST(ReplayHold, AfterTheLeaveNoAnswerOrReleaseResumesReplay) {
    ReplayHold hold;
    hold.Begin();
    hold.Lower();
    hold.Begin();
    EXPECT_TRUE(hold.Holds());
    hold.Leave();
    // The count is kLeave + 1 here. Five plain subtractions would bring it to kLeave - 4, which is
    // no longer leaving, so the loop goes past the single hold that was open.
    for (int i = 0; i < 5; ++i)
        hold.Lower();
    hold.Release();
    EXPECT_TRUE(hold.Holds());
    EXPECT_TRUE(hold.IsLeaving());
    hold.Clear();
    EXPECT_FALSE(hold.Holds());
}

} // namespace
