// The table's packet entry and replay queue: what is answered at once and what waits, the hold
// a prompt keeps, the order of replay, the leave tail in each leave mode, long packets, the
// queue's bound in bytes, and a table that goes while a command pauses.
#include "body_bytes.h"
#include "table_fixture.h"

#include "net/packet.h"
#include "net/packet_queue.h"
#include "room/table_settings.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace tabletest {
namespace {

constexpr std::uint16_t kOther = 300; // a player at seat 1
constexpr std::uint32_t kOtherAccount = 3000;

std::uint8_t ByteAt(const Sent& sent, std::size_t offset) {
    return offset >= 8 && offset - 8 < sent.body.size()
               ? static_cast<std::uint8_t>(sent.body[offset - 8])
               : 0xEE;
}

class TableQueue : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        if (HasFatalFailure()) return;
        g_Users[1].m_wUserID = kOther;
        g_Users[1].m_dwAccountID = kOtherAccount;
        g_Users[1].m_strName = "other";
        for (int seat = 2; seat < 4; ++seat)
            g_Users[seat].m_wUserID = static_cast<std::uint16_t>(kFirstComputerUserId + seat);
        for (CQinvarUser& user : g_Users)
            user.m_byContinue = 0;
    }

    // The own discard prompt (3014), held until the user answers.
    static std::string OwnDiscardPrompt() { return Body().U16(8, 5).U16(10, kOwnUser).U8(12, 15); }
    // The continue flags of the four seats (3039): own, other, and two computers.
    static std::string SeatFlags(std::uint8_t own, std::uint8_t other) {
        return Body().U16(12, kOwnUser).U16(14, kOther).U8(20, own).U8(21, other);
    }
    static std::string Icon(std::uint32_t account, const std::string& avatar) {
        return Body().U32(8, account).U8(12, 252).Text(16, avatar);
    }
    // What the prompt's answer does to the replay: the prompt ends and lowers the hold.
    void AnswerPrompt() {
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        TableTestAccess::LowerHold(*table);
    }
    void Pump() {
        for (int i = 0; i < 8; ++i)
            platform::PumpOne(0);
    }
};

TEST_F(TableQueue, AnOwnDiscardPromptHoldsReplayAndLaterPacketsFollowInOrder) {
    Open();
    ASSERT_TRUE(Deliver(3014, OwnDiscardPrompt()));
    ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_GT(table->Replay().Hold(), 0);

    ASSERT_TRUE(Deliver(3039, SeatFlags(1, 2)));
    ASSERT_TRUE(Deliver(3039, SeatFlags(3, 4)));
    for (int tick = 0; tick < 5; ++tick)
        table->OnTimer(CQinvar16Wnd::kTimerCore);
    EXPECT_EQ(table->Replay().QueueLength(), 2u);
    EXPECT_EQ(g_Users[0].m_byContinue, 0);

    AnswerPrompt();
    table->ProcessQueue();
    EXPECT_EQ(table->Replay().QueueLength(), 1u);
    EXPECT_EQ(g_Users[0].m_byContinue, 1);
    EXPECT_EQ(g_Users[1].m_byContinue, 2);
    table->OnTimer(CQinvar16Wnd::kTimerCore);
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
    EXPECT_EQ(g_Users[0].m_byContinue, 3);
    EXPECT_EQ(g_Users[1].m_byContinue, 4);
    EXPECT_LE(table->Replay().Hold(), 0);
}

TEST_F(TableQueue, ImmediateCommandsApplyWhileAPromptIsOpen) {
    Open();
    ASSERT_TRUE(Deliver(3014, OwnDiscardPrompt()));
    ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    const std::size_t chatBefore = TableTestAccess::Chat(*table).TextLength();

    EXPECT_FALSE(Deliver(3031, Body().U16(10, kOther).U8(12, 1)));
    EXPECT_EQ(g_Users[1].m_nAutoPlay, 1);
    EXPECT_FALSE(Deliver(2251, Body().U8(8, 0).U8(9, 3).Text(10, std::string("other\x01hi"))));
    EXPECT_EQ(TableTestAccess::Chat(*table).TextLength(), chatBefore + std::strlen("other : hi"));
    EXPECT_FALSE(Deliver(2251, Body().U8(9, 3).Text(10, ""))); // an empty line is left out
    EXPECT_EQ(TableTestAccess::Chat(*table).TextLength(), chatBefore + std::strlen("other : hi"));
    EXPECT_FALSE(Deliver(3041, Body().Text(8, std::string("the note\x01pw"))));
    EXPECT_EQ(g_TableSettings.note, "the note");
    EXPECT_EQ(g_TableSettings.password, "pw");
    EXPECT_FALSE(Deliver(3052, ""));
    EXPECT_FALSE(Deliver(3051, Body().S64(16, 5).U32(24, 100)));

    EXPECT_EQ(table->Replay().QueueLength(), 0u);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_GT(table->Replay().Hold(), 0);
}

// The leave tail, by leave mode: what it sends and where it sends the main dialog. Mode 3
// waits for the running game's end.
TEST_F(TableQueue, TheLeaveTailByMode) {
    struct Case {
        int mode;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> wantSent; // command, byte +8
        int wantScreen;
    };
    const Case cases[] = {
        {kLeaveNow, {{1518, 0}, {1531, 2}}, kScreenLobby},
        {kLeaveAfterGame, {{1518, 1}, {1531, 2}}, kScreenLobby},
        {kLeaveKicked, {}, kScreenLobby},
        {kLeaveToWelcome, {{1518, 0}}, kScreenWelcome},
        {kLeaveAfterGame6, {{1518, 1}}, kScreenLobby},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Open();
        host.pending.clear();
        main.seen.clear();
        TableTestAccess::SetLeaveMode(*table, c.mode);
        table->ProcessQueue();
        Pump();
        ASSERT_EQ(table->sent.size(), c.wantSent.size());
        for (std::size_t i = 0; i < c.wantSent.size(); ++i) {
            EXPECT_EQ(table->sent[i].command, c.wantSent[i].first);
            EXPECT_EQ(table->sent[i].body.size(), 4u);
            EXPECT_EQ(ByteAt(table->sent[i], 8), c.wantSent[i].second);
        }
        EXPECT_EQ(host.pending, std::vector<int>{c.wantScreen});
        EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST, static_cast<std::uintptr_t>(c.wantScreen), 0),
                  1);
        // Replay never resumes, whatever releases come.
        EXPECT_GE(table->Replay().Hold(), CQinvar16Wnd::kLeaveHold);
        ASSERT_TRUE(Deliver(3039, SeatFlags(7, 7)));
        TableTestAccess::LowerHold(*table);
        table->ProcessQueue();
        EXPECT_EQ(table->Replay().QueueLength(), 1u);
        EXPECT_EQ(table->sent.size(), c.wantSent.size());
        table.reset();
    }
}

TEST_F(TableQueue, ALeaveAfterTheGameSendsNothingUntilTheGameEnds) {
    Open();
    TableTestAccess::SetGameRunning(*table, true);
    TableTestAccess::SetLeaveMode(*table, kLeaveAfterGame);
    ASSERT_TRUE(Deliver(3039, SeatFlags(1, 1)));
    ASSERT_TRUE(Deliver(3099, "")); // a number the table does not know
    table->ProcessQueue();
    EXPECT_TRUE(table->sent.empty());
    EXPECT_TRUE(host.pending.empty());

    ASSERT_TRUE(Deliver(3035, Body().U16(12, kOther).U8(14, 6))); // the drawn game ends it
    EXPECT_FALSE(table->Round().m_bGameRunning);
    Pump();
    ASSERT_EQ(table->sent.size(), 2u);
    EXPECT_EQ(table->sent[0].command, 1518);
    EXPECT_EQ(ByteAt(table->sent[0], 8), 1);
    EXPECT_EQ(table->sent[1].command, 1531);
    EXPECT_EQ(ByteAt(table->sent[1], 8), 2);
    EXPECT_EQ(host.pending, std::vector<int>{kScreenLobby});
}

TEST_F(TableQueue, UnknownCommandsAreReleasedAndIgnored) {
    Open();
    for (const std::uint16_t command : std::initializer_list<std::uint16_t>{
             3000, 3002, 3010, 3045, 3048, 3049, 3053, 3999, 65535}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Deliver(command, Body(64).U16(10, kOwnUser)));
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        EXPECT_LE(table->Replay().Hold(), 0);
        EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    }
    EXPECT_TRUE(table->sent.empty());
}

// A player's picture for an account no seat holds yet waits in the queue; a later picture for
// the same account waits behind it even once the seat is there, so the newer one wins.
TEST_F(TableQueue, PlayerIconsForAnUnknownAccountReplayInOrder) {
    Open();
    constexpr std::uint32_t kNewcomer = 4444;
    ASSERT_TRUE(Deliver(2252, Icon(kNewcomer, "old")));
    EXPECT_EQ(table->Replay().QueueLength(), 1u);

    g_Users[2].m_wUserID = 400;
    g_Users[2].m_dwAccountID = kNewcomer;
    ASSERT_TRUE(Deliver(2252, Icon(kNewcomer, "new")));
    EXPECT_EQ(table->Replay().QueueLength(), 2u);
    // Another seated player's picture is applied at once.
    EXPECT_FALSE(Deliver(2252, Icon(kOtherAccount, "seated")));
    EXPECT_EQ(g_Users[1].m_strAvatarCode, "seated");

    Replay();
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
    EXPECT_EQ(g_Users[2].m_strAvatarCode, "new");
}

// Longer than any fixed working buffer: a player's full-size photo for a seat not there yet,
// and a command of a quarter megabyte. Each is replayed from its own block.
TEST_F(TableQueue, PacketsBeyondSixtyFourKilobytesReplayWithoutHarm) {
    Open();
    constexpr std::uint32_t kNewcomer = 4545;
    std::string photo(0xFFFF, '\x5A');
    photo[0] = '\xFF';
    photo[1] = '\xD8';
    const std::string big =
        Body().U32(8, kNewcomer).U8(12, 253).U16(14, 0xFFFF).Bytes(16, photo).str();
    ASSERT_EQ(big.size() + 8, 65551u);
    ASSERT_TRUE(Deliver(2252, big));
    ASSERT_TRUE(Deliver(3039, Body(256 * 1024).U16(12, kOwnUser).U8(20, 9)));
    g_Users[3].m_wUserID = 401;
    g_Users[3].m_dwAccountID = kNewcomer;
    Replay();
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
    EXPECT_EQ(g_Users[0].m_byContinue, 9);
    EXPECT_LE(table->Replay().Hold(), 0);
}

// While a command pauses, the timer's and the arrivals' replay steps run nothing, even when a
// release brings the hold down; a restore that arrives then waits its turn.
TEST_F(TableQueue, PacketsPilingUpBehindAPromptEndTheSessionAtTheQueuesBound) {
    Open();
    ASSERT_TRUE(Deliver(3014, OwnDiscardPrompt()));
    ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    const std::size_t before = LivePacketCount();
    // 1 MiB packets of a command the table does not use, each waiting behind the prompt.
    const std::string body(std::size_t{1} << 20, 'u');
    int kept = 0;
    std::size_t most = 0;
    for (int i = 0; i < 40 && table->sessionEnds == 0; ++i) {
        kept += Deliver(3099, body);
        most = std::max(most, table->Replay().QueueBytes());
    }
    EXPECT_EQ(table->sessionEnds, 1);
    EXPECT_LE(most, kMaxQueuedPacketBytes);
    EXPECT_EQ(kept, static_cast<int>(kMaxQueuedPacketBytes / ((1u << 20) + 8 + 64)));
    EXPECT_EQ(table->Replay().QueueLength(), 0u) << "what waited goes with the session";
    EXPECT_EQ(table->Replay().QueueBytes(), 0u);
    EXPECT_EQ(LivePacketCount(), before);
}

TEST_F(TableQueue, ReplayDoesNotNestInsideAPausingCommand) {
    Open();
    bool inside = false;
    std::size_t queuedDuring = 0;
    table->duringPause = [&] {
        if (inside) return;
        inside = true;
        TableTestAccess::LowerHold(*table);
        TableTestAccess::LowerHold(*table);
        EXPECT_TRUE(Deliver(3039, SeatFlags(5, 5)));
        EXPECT_TRUE(Deliver(3043, Body(64)));
        table->OnTimer(CQinvar16Wnd::kTimerCore);
        queuedDuring = table->Replay().QueueLength();
    };
    ASSERT_TRUE(Deliver(3035, Body().U16(12, kOther).U8(14, 6)));
    EXPECT_TRUE(inside);
    EXPECT_EQ(queuedDuring, 2u);
    EXPECT_EQ(g_Users[0].m_byContinue, 0);
    table->duringPause = nullptr;
    Replay();
    EXPECT_EQ(g_Users[0].m_byContinue, 5);
}

// The table destroyed in the middle of a command's pause: the command, the replay step and the
// packet entry touch nothing of it afterwards (the address sanitizer watches).
TEST_F(TableQueue, TheTableGoneDuringAPauseIsNotTouchedAgain) {
    struct Case {
        const char* name;
        std::uint16_t command;
        std::string body;
    };
    const Case cases[] = {
        {"drawn game", 3035, Body().U16(12, kOther).U8(14, 6)},
        {"new hand", 3050, Body().U16(12, 11).U8(14, 1)},
        {"change of seats", 3044, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        ASSERT_TRUE(Deliver(3039, SeatFlags(1, 1)));
        TableTestAccess::SetPrompt(*table, kPromptMasterStart); // holds the queue
        ASSERT_TRUE(Deliver(3039, SeatFlags(2, 2)));
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        int pausesSeen = 0;
        table->duringPause = [&] {
            ++pausesSeen;
            platform::DeleteWindowWhenIdle(table.release()); // as the main dialog lets it go
        };
        ASSERT_TRUE(Deliver(c.command, c.body));
        // Whatever the command is, a pause of it (or of the replay before it) saw the table go.
        if (table) {
            table->duringPause = [&] { platform::DeleteWindowWhenIdle(table.release()); };
            Replay();
        }
        EXPECT_EQ(table, nullptr);
        Pump();
        for (CQinvarUser& user : g_Users)
            if (&user != &g_Users[0] && &user != &g_Users[1]) user.m_byContinue = 0;
    }
}

} // namespace
} // namespace tabletest
