// One hand of the test server's table game as the local player's client receives it: the
// server plays with the player's seat (a scripted client answering every prompt in time) and
// three computer players, and every command sent to that seat is kept in order. The server's own
// picture of the hand is taken when it shows the hands. Everything follows from the seed.
#pragma once

#include "table/qinvar16_wnd.h"
#include "testserver/table_game_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabletest {

struct HandRecording {
    std::uint16_t ownUser = 0;
    std::uint32_t ownAccount = 0;
    bool ownMaster = false;
    // Whole packets (head and body), in the order the server sent them.
    std::vector<std::string> packets;
    // The server's hand when it showed the hands (3036), and its wall's tiles left then.
    bool shown = false;
    TableGame::HandView atShow;
    int wallLeftAtShow = 0;
    // The hand was settled before the recording stopped.
    bool complete = false;
};

inline HandRecording RecordOneHand(std::uint64_t seed) {
    using Policy = testsupport::ScriptedTableClient::Policy;
    static const Policy player = Policy::kPlay;
    HandRecording recording;
    TableFixture table;
    TableTimings timings = TableFixture::ShortTimings();
    timings.diceSeconds = 0;
    table.Build(seed, {&player, nullptr, nullptr, nullptr}, timings);
    recording.ownUser = TableFixture::UserOf(0);
    recording.ownAccount = table.game->Seat(0).accountId;
    recording.ownMaster = table.game->Seat(0).master;
    table.onCommand = [&](int seat, std::uint16_t command) {
        if (seat != 0 || command != 3036 || recording.shown) return;
        recording.shown = table.game->ViewHand(recording.atShow);
        recording.wallLeftAtShow = 144 - recording.atShow.frontTaken - recording.atShow.backTaken;
    };
    table.Play(1);
    recording.complete = table.handsSettled >= 1 && !table.stalled;

    const std::string& transcript = table.clients[0]->Transcript();
    std::size_t at = 0;
    while (at + 2 <= transcript.size()) {
        const std::size_t size = std::uint8_t(transcript[at]) | std::uint8_t(transcript[at + 1])
                                                                    << 8;
        at += 2;
        if (size < 8 || at + size > transcript.size()) break;
        recording.packets.push_back(transcript.substr(at, size));
        at += size;
    }
    return recording;
}

// Replay steps and countdown ticks until the table has nothing left to do; false when it still
// waits for something after `maxSteps`. `Table` is a table that lets its timers be driven.
template <class Table>
bool ReplayToIdle(Table& table, int maxSteps = 5000) {
    for (int i = 0; i < maxSteps; ++i) {
        if (table.Replay().QueueLength() > 0 && table.Replay().Hold() <= 0 &&
            table.Prompts().Prompt() == kPromptIdle)
            table.ProcessQueue();
        else if (!table.Prompts().Countdowns().empty())
            table.OnTimer(CQinvar16Wnd::kTimerCountdown);
        else
            return table.Replay().QueueLength() == 0 && table.Prompts().Prompt() == kPromptIdle;
    }
    return false;
}

} // namespace tabletest
