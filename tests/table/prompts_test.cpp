// The prompts: what a click, a countdown running out and automatic play send in each prompt
// and what state they leave; the countdown's timing; the discard choice; the pass request; the
// continue prompt's warnings.
#include "prompt_fixture.h"

#include "table/table_animator.h"

#include <functional>
#include <utility>

namespace tabletest {
namespace {

// A click here hits no own tile, which AClickOffTheTilesKeepsThePromptOpen relies on. The prompts
// that accept a click anywhere are answered from this point as well.
constexpr CPoint kOffHand{400, 300};

// kExpire opens the prompt with 0 seconds and ticks once. kStart does nothing after opening, so
// whatever such a row expects must already have happened inside StartCountdown.
enum class Input { kClick, kExpire, kStart };
// Selects the expected body: kNoSerial gives Request(0), kSerial gives Request(0x2345) and
// kDiscard gives the 16-byte Discard body. The enum is scoped, so Reply::kSerial does not clash
// with the constant kSerial.
enum class Reply { kNone, kNoSerial, kSerial, kDiscard };

// One row opens one prompt, gives it one input and lists the request and state that follow. The
// tile is read only when reply is kDiscard; in the other rows its 0 is a filler.
struct PromptCase {
    const char* name;
    std::uint16_t prompt;
    bool master;
    bool autoPlay;
    Input input;
    std::uint16_t command; // 0: nothing sent
    Reply reply;
    TileCode tile;
    std::uint16_t promptAfter;
    // An answer usually lowers this to 0, but prompts 101 and 108 leave it at 1 even when they
    // end. A prompt that stays open also keeps its 1.
    std::int32_t holdAfter; // replay was held (1) when the prompt opened
};

// clang-format off
const PromptCase kPromptCases[] = {
    {"MasterStartClick",          101, true,  false, Input::kClick,  3003, Reply::kNoSerial, 0,  100, 1},
    {"MasterStartAuto",           101, true,  true,  Input::kStart,  3003, Reply::kNoSerial, 0,  100, 1},
    {"MasterStartNotMasterClick", 101, false, false, Input::kClick,  0,    Reply::kNone,     0,  101, 1},
    {"MasterStartNotMasterExpiry",101, false, false, Input::kExpire, 0,    Reply::kNone,     0,  100, 1},
    {"MasterDiceClick",           102, true,  false, Input::kClick,  3005, Reply::kSerial,   0,  100, 0},
    {"MasterDiceExpiry",          102, true,  false, Input::kExpire, 3005, Reply::kSerial,   0,  100, 0},
    {"MasterDiceNotMasterClick",  102, false, false, Input::kClick,  0,    Reply::kNone,     0,  102, 1},
    {"MasterDiceNotMasterExpiry", 102, false, false, Input::kExpire, 0,    Reply::kNone,     0,  100, 0},
    {"DealerDiceClick",           103, false, false, Input::kClick,  3008, Reply::kSerial,   0,  100, 0},
    {"DealerDiceExpiry",          103, false, false, Input::kExpire, 3008, Reply::kSerial,   0,  100, 0},
    {"DealerDiceAuto",            103, false, true,  Input::kStart,  3008, Reply::kSerial,   0,  100, 0},
    {"DiscardClickOnTile",        104, false, false, Input::kClick,  3015, Reply::kDiscard,  15, 100, 0},
    {"DiscardExpiryNewest",       104, false, false, Input::kExpire, 3015, Reply::kDiscard,  35, 100, 0},
    {"DiscardAuto",               104, false, true,  Input::kStart,  3034, Reply::kSerial,   0,  100, 0},
    {"DrawClick",                 105, false, false, Input::kClick,  3021, Reply::kSerial,   0,  100, 0},
    {"DrawExpiry",                105, false, false, Input::kExpire, 3021, Reply::kSerial,   0,  100, 0},
    {"DrawAuto",                  105, false, true,  Input::kStart,  3021, Reply::kSerial,   0,  100, 0},
    {"WinShownClick",             106, false, false, Input::kClick,  0,    Reply::kNone,     0,  100, 0},
    {"WinShownAutoWaits",         106, false, true,  Input::kStart,  0,    Reply::kNone,     0,  106, 1},
    {"HandsShownExpiry",          107, false, false, Input::kExpire, 0,    Reply::kNone,     0,  100, 0},
    {"HandsShownAutoWaits",       107, false, true,  Input::kStart,  0,    Reply::kNone,     0,  107, 1},
    {"ContinueClick",             108, false, false, Input::kClick,  3038, Reply::kSerial,   0,  100, 1},
    {"ContinueExpiry",            108, false, false, Input::kExpire, 3038, Reply::kSerial,   0,  100, 1},
    {"ContinueAutoWaits",         108, false, true,  Input::kStart,  0,    Reply::kNone,     0,  108, 1},
};
// clang-format on

class PromptInput : public PromptTable, public ::testing::WithParamInterface<PromptCase> {};

// Both flags are set before the prompt opens because StartCountdown may answer at once: in the
// DealerDiceAuto row 3008 is sent and the prompt is idle again before OpenPrompt returns.
TEST_P(PromptInput, SendsTheAnswerAndLeavesThePromptState) {
    const PromptCase& c = GetParam();
    g_Users[0].m_byMaster = c.master ? 1 : 0;
    TableTestAccess::SetAutoPlayFlag(*table, c.autoPlay);
    // With 0 seconds the first tick already acts. The 20 seconds of the other rows are never used
    // up, so a request there can come only from the click or the automatic play.
    OpenPrompt(c.prompt, c.input == Input::kExpire ? 0 : 20);
    // A discard needs a tile under the click. Slot 5 holds kOwnHand[4], which is 15, the tile the
    // DiscardClickOnTile row expects.
    if (c.input == Input::kClick) Click(c.prompt == kPromptDiscard ? OnSlot(5) : kOffHand);
    if (c.input == Input::kExpire) Tick();

    if (c.command == 0) {
        // The streamed message is evaluated only when the check fails, and then there is a first
        // element to print. On success the empty vector is not indexed.
        EXPECT_TRUE(table->sent.empty()) << table->sent[0];
    } else {
        std::string body;
        if (c.reply == Reply::kNoSerial) body = Request(0);
        if (c.reply == Reply::kSerial) body = Request(kSerial);
        if (c.reply == Reply::kDiscard) body = Discard(c.tile);
        // OnlySent also checks the number of requests: with none or two sent it returns command 0
        // and a text with the count, which equals no row's command and body.
        EXPECT_EQ(OnlySent(), (Sent{c.command, body}));
    }
    EXPECT_EQ(table->Prompts().Prompt(), c.promptAfter);
    EXPECT_EQ(table->Replay().Hold(), c.holdAfter);
    // A prompt that stays keeps its countdown; one that ended has none left.
    const bool counting = !table->Prompts().Countdowns().empty();
    // For example, MasterDiceNotMasterClick stays at 102 and must still have its entry, while
    // DealerDiceAuto has ended within the start and must have left none behind.
    EXPECT_EQ(counting, c.promptAfter != kPromptIdle && c.input != Input::kExpire);
}

// The row's name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Prompts, PromptInput, ::testing::ValuesIn(kPromptCases),
                         [](const auto& prompt) { return std::string(prompt.param.name); });

// Here the prompt is opened by a delivered command and not by OpenPrompt. The second command,
// 3040, waits behind it and shows by its message box when replay moves on.
TEST_F(PromptTable, TheServersDiscardPromptHoldsReplayUntilTheDiscard) {
    // The table starts free, so the hold that stops the queue later is the one the discard command
    // itself takes.
    TableTestAccess::SetHold(*table, 0);
    Deliver(3014, Body(13).U16(8, 0x0102).U16(10, kOwnUser).U8(12, 15));
    Deliver(3040, Body(8));
    Replay();
    ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_EQ(table->Replay().QueueLength(), 1u);
    Tick(3);
    Replay();
    EXPECT_EQ(table->Replay().QueueLength(), 1u) << "the prompt holds replay";

    Click(OnSlot(16));
    // The body is built by hand because Discard() writes kSerial. The serial 0x0102 in the answer
    // shows that it was taken from the command just replayed. Slot 16 holds kOwnHand[15], which is
    // 27.
    EXPECT_EQ(OnlySent(), (Sent{3015, Body(16).U16(8, 0x0102).U16(10, kOwnUser).U8(12, 27).str()}));
    Replay();
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
    EXPECT_EQ(table->boxes.size(), 1u) << "the queued command ran after the discard";
}

// With 1 second the prompt acts on the second tick, so Tick(2) must send the draw although the bar
// is still open. The click before it must have left the prompt and its countdown as they were.
TEST_F(PromptTable, AnOpenActionBarTakesClicksButNotTheCountdown) {
    OpenPrompt(kPromptDraw, 1);
    table->barOpen = true;
    Click(kOffHand);
    EXPECT_TRUE(table->sent.empty());
    Tick(2);
    EXPECT_EQ(OnlySent(), (Sent{3021, Request(kSerial)}));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
}

// ---- The countdown ----

struct TimingCase {
    int seconds;
    // Number of the tick, counted from 1, that ends the prompt. It must be at least 1, since the
    // test first runs one tick fewer.
    int actsOnTick;
};

class CountdownTiming : public PromptTable, public ::testing::WithParamInterface<TimingCase> {};

// The prompt used here sends nothing, so its number alone tells when it ended. With actsOnTick at
// 1 the first Tick(0) does nothing, and the check after it shows that even 0 seconds wait for a
// tick.
TEST_P(CountdownTiming, ActsOnTheTickAfterItsSeconds) {
    const TimingCase c = GetParam();
    OpenPrompt(kPromptHandsShown, c.seconds);
    Tick(c.actsOnTick - 1);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptHandsShown);
    Tick();
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_TRUE(table->Prompts().Countdowns().empty());
}

// From 1 to 99 the prompt acts one tick after its seconds: 3 gives 4 and 99 gives 100. Zero, a
// negative number and values from 100 up act on the first tick. 70000 also covers a number too
// large for 16 bits.
INSTANTIATE_TEST_SUITE_P(Prompts, CountdownTiming,
                         ::testing::Values(TimingCase{0, 1}, TimingCase{-5, 1}, TimingCase{120, 1},
                                           TimingCase{100, 1}, TimingCase{70000, 1},
                                           TimingCase{1, 2}, TimingCase{3, 4},
                                           TimingCase{99, 100}));

// Entry 250 has no seconds left, yet three ticks neither remove nor change it, while the prompt
// opened beside it expires normally. The prompt is set to idle in between so that 250 does not
// remain the current one.
TEST_F(PromptTable, EntriesAboveTwoHundredStayUntouched) {
    TableTestAccess::Prompts(*table).StartCountdown(250, 0);
    TableTestAccess::SetPrompt(*table, kPromptIdle);
    OpenPrompt(kPromptHandsShown, 0);
    Tick(3);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    // An entry keeps its prompt id in the upper 16 bits. With 0 seconds the lower bits are zero,
    // so the value must be exactly 250 << 16, the same as when it was started.
    EXPECT_EQ(table->Prompts().Countdowns(), (std::vector<std::uint32_t>{250u << 16}));
}

TEST_F(PromptTable, DigitsShowTheSecondsAndGoWithThePrompt) {
    const CRect box = table_layout::kCountdownBox;
    // Reads the countdown box pixel by pixel from the painted table, so two pictures compare equal
    // only if the whole box looks the same.
    const auto picture = [&] {
        std::vector<COLORREF> pixels;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                pixels.push_back(TableAt(x, y));
        return pixels;
    };
    // Taken before any prompt opens; it is the background that must be back once the digits go.
    const std::vector<COLORREF> empty = picture();

    OpenPrompt(kPromptMasterDice, 10);
    // The click below ends the dice prompt only for the master. Without the flag it would stay
    // open, as in the MasterDiceNotMasterClick row, and the discard prompt would start on top of
    // it.
    g_Users[0].m_byMaster = 1;
    Tick();
    EXPECT_EQ(picture(), empty) << "the master's dice prompt counts without digits";
    Click(kOffHand);

    OpenPrompt(kPromptDiscard, 10);
    Tick();
    // Ten seconds less one tick leaves 9. The next tick must change the picture again, which shows
    // that the digits are redrawn and not just painted once.
    const std::vector<COLORREF> nine = picture();
    EXPECT_NE(nine, empty);
    Tick();
    EXPECT_NE(picture(), nine);
    Click(OnSlot(2));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(picture(), empty);
}

// All prompts here have 30 seconds, so anything that happens within these few ticks is due to the
// leave mode. kLeaveNow does not hurry the win prompt, and kLeaveAfterGame does not hurry the
// draw; kLeaveToWelcome does.
TEST_F(PromptTable, LeavingActsAtTheNextTickOnlyForThePlayPrompts) {
    OpenPrompt(kPromptWinShown, 30);
    TableTestAccess::SetLeaveMode(*table, kLeaveNow);
    Tick();
    EXPECT_EQ(table->Prompts().Prompt(), kPromptWinShown);
    // The prompt number and its countdown entry are separate state, so both are cleared by hand
    // before the next prompt opens. A leftover entry would keep counting beside the draw's.
    TableTestAccess::SetPrompt(*table, kPromptIdle);
    TableTestAccess::Prompts(*table).StopCountdown(kPromptWinShown);

    TableTestAccess::SetLeaveMode(*table, kLeaveAfterGame);
    OpenPrompt(kPromptDraw, 30);
    Tick();
    EXPECT_TRUE(table->sent.empty());
    TableTestAccess::SetLeaveMode(*table, kLeaveToWelcome);
    Tick();
    EXPECT_EQ(OnlySent(), (Sent{3021, Request(kSerial)}));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
}

// The flag changes while the prompt is open, so the start cannot act on it and the next tick must.
// The request is then 3034, which carries no tile, and not the player's own 3015.
TEST_F(PromptTable, AutoPlaySwitchedOnActsAtTheNextTick) {
    OpenPrompt(kPromptDiscard, 30);
    Tick();
    TableTestAccess::SetAutoPlayFlag(*table, true);
    Click(OnSlot(4));
    EXPECT_TRUE(table->sent.empty()) << "the click is the automatic player's now";
    Tick();
    EXPECT_EQ(OnlySent(), (Sent{3034, Request(kSerial)}));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);
}

// ---- The discard ----

TEST_F(PromptTable, ExpiryDiscardsTheTileUnderThePointer) {
    OpenPrompt(kPromptDiscard, 0);
    // The countdown asks PointerPosition() when it runs out, so the pointer only has to be in
    // place before the tick. Slot 3 holds kOwnHand[2], which is 13.
    table->pointer = OnSlot(3);
    Tick();
    EXPECT_EQ(OnlySent(), (Sent{3015, Discard(13)}));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);
    EXPECT_FALSE(table->Round().m_bMayDiscard);
}

// One point lies just right of the newest tile and the other far from the hand. Neither may be
// rounded to a nearby slot by some other rule: both give slot 17, tile 35.
TEST_F(PromptTable, ExpiryWithThePointerBesideTheTilesDiscardsTheNewest) {
    const CRect newest = table->Painter().Hands().SlotRect(0, 17);
    for (const CPoint pointer : {CPoint{newest.right + 5, newest.top + 5}, CPoint{1, 1}}) {
        table->sent.clear();
        // Each round starts from the full hand again, whatever the discard before it left behind.
        SetHand(kOwnHand, 17);
        OpenPrompt(kPromptDiscard, 0);
        table->pointer = pointer;
        Tick();
        EXPECT_EQ(OnlySent(), (Sent{3015, Discard(35)})) << pointer.x << "," << pointer.y;
        EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    }
}

TEST_F(PromptTable, ExpiryWithoutMayDiscardOrATileEndsThePrompt) {
    OpenPrompt(kPromptDiscard, 0);
    // OpenPrompt sets the permission for a discard prompt, so it has to be taken away after
    // opening. The second OpenPrompt below grants it again, which leaves the empty hand as the
    // only reason not to send.
    TableTestAccess::SetMayDiscard(*table, false);
    Tick();
    EXPECT_TRUE(table->sent.empty());
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);

    // A hand with no concealed tile (last below first) cannot hold replay for ever.
    g_Users[0].m_byFirstConcealed = 5;
    g_Users[0].m_byLastConcealed = 4;
    OpenPrompt(kPromptDiscard, 0);
    Tick();
    EXPECT_TRUE(table->sent.empty());
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);
}

// Unlike the countdown, a click beside the tiles does not fall back to the newest one. Permission
// and hold stay as they were, so the player can still choose.
TEST_F(PromptTable, AClickOffTheTilesKeepsThePromptOpen) {
    OpenPrompt(kPromptDiscard, 20);
    const CRect newest = table->Painter().Hands().SlotRect(0, 17);
    for (const CPoint point : {kOffHand, CPoint{newest.right + 8, newest.top + 10}, CPoint{0, 0}})
        Click(point);
    EXPECT_TRUE(table->sent.empty());
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_TRUE(table->Round().m_bMayDiscard);
    EXPECT_EQ(table->Replay().Hold(), 1);
}

// A rectangle's right and bottom are normally outside it, but here they count as inside. The click
// on the corner of slot 5 must send 15 and not the 16 of slot 6.
TEST_F(PromptTable, ATileEdgeBelongsToTheTileOnItsLeft) {
    OpenPrompt(kPromptDiscard, 20);
    const CRect fifth = table->Painter().Hands().SlotRect(0, 5);
    Click({fifth.right, fifth.bottom});
    EXPECT_EQ(OnlySent(), (Sent{3015, Discard(15)}));
}

TEST_F(PromptTable, ASuccessfulDiscardRemembersItsSlotAndEndsPassing) {
    // Tile 23 is forbidden but 17 is clicked, so the discard goes through unchanged. The entry is
    // there to show that a discard clears the forbidden tiles.
    table->Painter().Forbidden() = ChowForbidden{23, 0};
    OpenPrompt(kPromptDiscard, 20);
    Click(OnSlot(7));
    EXPECT_EQ(OnlySent(), (Sent{3015, Discard(17)}));
    EXPECT_EQ(TableTestAccess::DiscardSlot(*table), 7);
    EXPECT_TRUE(table->Round().m_bNoMorePass);
    EXPECT_FALSE(table->Round().m_bMayDiscard);
    EXPECT_EQ(table->Painter().Forbidden().first, kNoTile);
    EXPECT_EQ(TableTestAccess::LiftedSlot(*table), -1);
    // The prompt is over: another click sends nothing.
    Click(OnSlot(8));
    EXPECT_EQ(table->sent.size(), 1u);
}

// Clicks on slots 5 and 1 are ignored and leave the prompt open; they are not turned into a
// discard of the newest tile. Only the click on slot 17 sends 35.
TEST_F(PromptTable, WhileListeningOnlyTheNewestTileGoes) {
    g_Users[0].m_nListening = 1;
    OpenPrompt(kPromptDiscard, 20);
    Click(OnSlot(5));
    Click(OnSlot(1));
    EXPECT_TRUE(table->sent.empty());
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    Click(OnSlot(17));
    EXPECT_EQ(OnlySent(), (Sent{3015, Discard(35)}));

    // The countdown gives the newest too, wherever the pointer rests.
    table->sent.clear();
    SetHand(kOwnHand, 17);
    OpenPrompt(kPromptDiscard, 0);
    table->pointer = OnSlot(5);
    Tick();
    EXPECT_EQ(OnlySent(), (Sent{3015, Discard(35)}));
}

// The second forbidden tile is 0 in rows that need just one. The sent tile differs from the
// clicked one when the clicked one is forbidden and another may go.
struct ForbiddenCase {
    const char* name;
    std::vector<TileCode> hand; // slots from 1
    ChowForbidden forbidden;
    int clicked;
    TileCode sent;
};

class ForbiddenDiscard : public PromptTable, public ::testing::WithParamInterface<ForbiddenCase> {};

// A forbidden tile is replaced by searching down from the newest slot. In SearchGoesDown slot 5
// (35) and slot 4 (22) are both forbidden, so slot 3 gives 14. If nothing is allowed, the clicked
// tile itself goes, as 16 does in the last row.
TEST_P(ForbiddenDiscard, GivesWayToTheNewestAllowedTile) {
    const ForbiddenCase& c = GetParam();
    SetHand(c.hand.data(), static_cast<int>(c.hand.size()));
    table->Painter().Forbidden() = c.forbidden;
    OpenPrompt(kPromptDiscard, 20);
    Click(OnSlot(c.clicked));
    EXPECT_EQ(OnlySent(), (Sent{3015, Discard(c.sent)}));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Prompts, ForbiddenDiscard, ::testing::Values(
    ForbiddenCase{"AllowedTileGoes",        {11, 13, 14, 22, 35}, {13, 0},  4, 22},
    ForbiddenCase{"NewestReplacesIt",       {11, 13, 14, 22, 35}, {13, 0},  2, 35},
    ForbiddenCase{"SearchGoesDown",         {11, 13, 14, 22, 35}, {35, 22}, 5, 14},
    ForbiddenCase{"SkipsEqualTiles",        {13, 22, 13, 13},     {13, 0},  1, 22},
    ForbiddenCase{"AllForbiddenStillGoes",  {13, 16, 13},         {13, 16}, 2, 16}),
    [](const auto& forbidden) { return std::string(forbidden.param.name); });
// clang-format on

// ---- The draw prompt ----

TEST_F(PromptTable, TheDrawClearsTheLastDiscardAndThePromptMark) {
    const CPoint at = table_layout::kLastDiscardPos[0];
    const auto panel = [&] {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < table_layout::kLastDiscardHeight; ++y)
            for (int x = 0; x < table_layout::kLastDiscardWidth; ++x)
                pixels.push_back(TableAt(at.x + x, at.y + y));
        return pixels;
    };
    // The panel before a discard is shown. The ASSERT_NE after ShowLastDiscard makes sure
    // something was painted; without it the final comparison could pass with nothing ever drawn.
    const std::vector<COLORREF> before = panel();
    table->Painter().Discards().ShowLastDiscard(kOwnUser, 15);
    ASSERT_NE(panel(), before);
    TableTestAccess::Animator(*table).ShowPromptMark(true);
    OpenPrompt(kPromptDraw, 20);
    Click(kOffHand);
    EXPECT_EQ(OnlySent(), (Sent{3021, Request(kSerial)}));
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(TableTestAccess::Animator(*table).IsPromptMarkShown());
    EXPECT_EQ(table->Replay().Hold(), 0);
}

// ---- The pass request ----

Body PassAnswer(std::uint16_t user, std::uint8_t answer) {
    // The answer byte is 1 for an accepted pass and 2 for a refused one. The body is returned by
    // value, so it does not depend on the temporary that the chained calls fill.
    return std::move(Body(13).U16(10, user).U8(12, answer));
}

// The request carries serial 0, not the hand's. While the answer is awaited, a second right click
// sends nothing more and a left click on a tile does not discard.
TEST_F(PromptTable, ARightClickAsksToPassOnce) {
    OpenPrompt(kPromptDiscard, 3);
    RightClick(OnSlot(3));
    EXPECT_EQ(OnlySent(), (Sent{3029, Request(0)}));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscardPass);
    EXPECT_TRUE(table->Round().m_bPassWait);

    RightClick(OnSlot(3));
    Click(OnSlot(3));
    EXPECT_EQ(table->sent.size(), 1u);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscardPass);
}

// The countdown runs on while the pass answer is awaited; when the time is up before the
// answer the prompt acts as without the request, and an answer coming later changes nothing.
TEST_F(PromptTable, AnUnansweredPassEndsWithItsCountdown) {
    struct Case {
        std::uint16_t prompt;
        std::uint16_t answerCommand;
        Sent act;
    };
    // The draw first: a discard ends passing until the server's next prompt.
    const Case cases[] = {
        {kPromptDraw, 3025, Sent{3021, Request(kSerial)}},
        {kPromptDiscard, 3024, Sent{3015, Discard(35)}},
    };
    // Three seconds let three ticks pass and the fourth act. The right click's point goes only
    // into the mouse event; the pointer field stays at 0,0, off the tiles, so the expired discard
    // takes the newest tile, 35.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        SetHand(kOwnHand, 17);
        table->sent.clear();
        OpenPrompt(c.prompt, 3);
        RightClick(kOffHand);
        // A prompt waiting for its pass answer has its own number plus 100, and its countdown
        // keeps running under it.
        ASSERT_EQ(table->Prompts().Prompt(), c.prompt + 100);
        Tick(3);
        EXPECT_EQ(table->sent.size(), 1u) << "only the pass request before the time is up";
        Tick();
        // An ASSERT, because the next check reads sent[1].
        ASSERT_EQ(table->sent.size(), 2u);
        EXPECT_EQ(table->sent[1], c.act);
        EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
        EXPECT_EQ(table->Replay().Hold(), 0);
        EXPECT_FALSE(table->Round().m_bPassWait);
        EXPECT_TRUE(table->Prompts().Countdowns().empty());

        // Both answers are tried after the end, accepted and then refused. Neither may reopen the
        // prompt, move the hold or send a third request.
        for (const std::uint8_t answer : {std::uint8_t{1}, std::uint8_t{2}})
            Deliver(c.answerCommand, PassAnswer(kOwnUser, answer));
        EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
        EXPECT_EQ(table->Replay().Hold(), 0);
        EXPECT_EQ(table->sent.size(), 2u);
    }
}

// After the refusal m_bNoMorePass blocks a second request, so 3029 stays at one. Four ticks are
// enough for the 3-second countdown to end in a discard, so the refusal has not stopped it.
TEST_F(PromptTable, ARefusedPassReturnsToThePromptForGood) {
    OpenPrompt(kPromptDiscard, 3);
    RightClick(kOffHand);
    Deliver(3024, PassAnswer(kOwnUser, 2));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_TRUE(table->Round().m_bNoMorePass);
    EXPECT_FALSE(table->Round().m_bPassWait);
    RightClick(kOffHand);
    EXPECT_EQ(table->Count(3029), 1);

    Tick(4);
    EXPECT_EQ(table->Count(3015), 1);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);
}

// The first answer names another user and must leave the wait as it is. The own answer then ends
// the prompt and frees replay without sending 3021, since an accepted pass takes the place of the
// draw.
TEST_F(PromptTable, AnAcceptedPassForAnotherUserChangesNothing) {
    OpenPrompt(kPromptDraw, 20);
    RightClick(kOffHand);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDrawPass);
    Deliver(3025, PassAnswer(kOwnUser + 1, 1));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDrawPass);
    EXPECT_EQ(table->Replay().Hold(), 1);

    Deliver(3025, PassAnswer(kOwnUser, 1));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);
    EXPECT_TRUE(table->Prompts().Countdowns().empty());
    EXPECT_EQ(table->Count(3021), 0);
}

TEST_F(PromptTable, NoPassRequestOutsideThePlayOrAfterADiscard) {
    // Each setting is made once the prompt is open, as the player would change it.
    const std::pair<std::uint16_t, std::function<void()>> cases[] = {
        {kPromptMasterStart, [] {}},
        {kPromptContinue, [] {}},
        {kPromptDraw, [&] { TableTestAccess::SetAutoPlayFlag(*table, true); }},
        {kPromptDiscard, [&] { TableTestAccess::SetPlayUnderWay(*table, false); }},
        {kPromptDraw, [&] { table->barOpen = true; }},
    };
    // The settings are functions so that they run after OpenPrompt; automatic play switched on
    // earlier would answer the draw at once. Each round then undoes them and clears both prompt
    // and countdown, so that no case affects the next.
    for (const auto& [prompt, setting] : cases) {
        OpenPrompt(prompt, 20);
        setting();
        RightClick(kOffHand);
        EXPECT_EQ(table->Count(3029), 0) << prompt;
        EXPECT_EQ(table->Prompts().Prompt(), prompt);
        TableTestAccess::SetAutoPlayFlag(*table, false);
        TableTestAccess::SetPlayUnderWay(*table, true);
        table->barOpen = false;
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        TableTestAccess::Prompts(*table).StopCountdown(prompt);
    }

    OpenPrompt(kPromptDiscard, 20);
    Click(OnSlot(1));
    OpenPrompt(kPromptDraw, 20);
    RightClick(kOffHand);
    EXPECT_EQ(table->Count(3029), 0) << "a discard ends passing until the next prompt clears it";
}

// ---- The continue prompt ----

const std::string kLowPointsTitle = "\xC2\x49\xBC\xC6\xA4\xA3\xA8\xAC";
const std::string kAccountTitle = "\xB1\x62\xB8\xB9\xB9\x4C\xB4\xC1";

// Both warnings are due, but just one box may appear, the one about points, with the balance from
// +16 and the required amount from +24. The continue is still sent, and the leave is only noted in
// the leave mode.
TEST_F(PromptTable, TheContinuePromptWarnsOfLowPointsFirstAndLeaves) {
    Deliver(3051, Body(28).S64(16, -1234).U32(24, 5000));
    Deliver(3052, Body(12));
    OpenPrompt(kPromptContinue, 20);
    Click(kOffHand);
    ASSERT_EQ(table->boxes.size(), 1u);
    EXPECT_EQ(table->boxes[0].first, kLowPointsTitle);
    // "您的點數只剩下 -1234，繼續牌局必須要有 5000"
    EXPECT_EQ(table->boxes[0].second,
              "\xB1\x7A\xAA\xBA\xC2\x49\xBC\xC6\xA5\x75\xB3\xD1\xA4\x55 -1234\xA1\x41\xC4\x7E"
              "\xC4\xF2\xB5\x50\xA7\xBD\xA5\xB2\xB6\xB7\xAD\x6E\xA6\xB3 5000");
    EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveNow);
    EXPECT_EQ(OnlySent(), (Sent{3038, Request(kSerial)}));
    EXPECT_TRUE(table->Round().m_bGameRunning);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
}

TEST_F(PromptTable, TheLeaveRequestsFollowTheContinueTheWarningSends) {
    // The replay step runs on its own timer, also inside the warning's loop: what the warning
    // decides must not reach the server before the continue.
    struct Case {
        const char* what;
        std::uint16_t command;
        Body body;
    };
    const Case cases[] = {{"account flags", 3052, Body(12)},
                          {"low points", 3051, Body(28).S64(16, 10).U32(24, 500)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->sent.clear();
        TableTestAccess::SetLeaveMode(*table, kLeaveNone);
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        Deliver(c.command, c.body);
        OpenPrompt(kPromptContinue, 20);
        // With the hold left at 1 the ProcessQueue call inside the box would replay nothing, and
        // the order checked below would hold without proving anything.
        TableTestAccess::SetHold(*table, -1); // the result that opened the prompt released it
        table->answerBox = [&] {
            table->ProcessQueue();
            return platform::IDOK;
        };
        Click(kOffHand);
        // Runs the queue once more after the click, so that leave requests which waited for the
        // continue can go out. 3038 must come first, then 1518 and 1531.
        table->ProcessQueue();
        std::vector<std::uint16_t> order;
        for (const Sent& sent : table->sent)
            order.push_back(sent.command);
        EXPECT_EQ(order, (std::vector<std::uint16_t>{3038, 1518, 1531}));
    }
}

// With no low points delivered, the account warning gets its turn. The zero countdown shows that
// expiry takes the same path as a click: warning, leave mode, then one continue.
TEST_F(PromptTable, TheContinuePromptWarnsOfAnExpiredAccount) {
    Deliver(3052, Body(12));
    OpenPrompt(kPromptContinue, 0);
    Tick();
    ASSERT_EQ(table->boxes.size(), 1u);
    EXPECT_EQ(table->boxes[0].first, kAccountTitle);
    EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveNow);
    EXPECT_EQ(table->Count(3038), 1);
}

TEST_F(PromptTable, ClicksAndTicksDuringTheWarningAreIgnored) {
    Deliver(3051, Body(28).S64(16, 10).U32(24, 500));
    OpenPrompt(kPromptContinue, 0);
    // The tick and the click arrive while the box is open, and the prompt has 0 seconds, so either
    // could answer it again. Each would open a further box that calls this function once more,
    // without end.
    table->answerBox = [&] {
        Tick();
        Click(kOffHand);
        return platform::IDOK;
    };
    Click(kOffHand);
    EXPECT_EQ(table->boxes.size(), 1u);
    EXPECT_EQ(table->Count(3038), 1);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    // The flag that kept the second click out is down again.
    OpenPrompt(kPromptDealerDice, 20);
    Click(kOffHand);
    EXPECT_EQ(table->Count(3008), 1);
}

// The window is given up while its own click handler is still inside the box. HandlerScope in
// Press marks that handler as running, and the handler may not treat the table as still in use
// after the box returns. The fixture's pointer is null from then on, so it does not delete the
// table a second time.
TEST_F(PromptTable, TheTableGoingDuringTheWarningIsLeftAlone) {
    Deliver(3051, Body(28).S64(16, 10).U32(24, 500));
    OpenPrompt(kPromptContinue, 20);
    table->answerBox = [&] {
        platform::DeleteWindowWhenIdle(table.release()); // as the main dialog lets it go
        return platform::IDOK;
    };
    Click(kOffHand);
    EXPECT_EQ(table, nullptr);
}

} // namespace
} // namespace tabletest
