// TableRound: what the table knows of the play in progress as the replayed commands leave it:
// the hand's serial the replies must carry, whether the own seat may discard, the claim offer
// awaiting its answer, whether a game runs and how many ended, the result shown, the pass
// requests, the low-points and account warnings, and why the table is being left. The window
// holds one; the command handlers change it, the prompts and clicks read it, tests inspect it
// through CQinvar16Wnd::Round().
#pragma once

#include "net/packet.h"

#include <cstdint>
#include <string>

// Why the table is left: 0 stay; 1 now (after the confirmation, or low points / expired
// account); 2 the program ends; 3 after the running game; 4 to the lobby without a leave
// request (kicked); 5 to the welcome screen; 6 as 3 (unused).
enum LeaveMode : int {
    kLeaveNone = 0,
    kLeaveNow = 1,
    kLeaveQuit = 2,
    kLeaveAfterGame = 3,
    kLeaveKicked = 4,
    kLeaveToWelcome = 5,
    kLeaveAfterGame6 = 6,
};

struct TableRound {
    std::uint16_t m_wHandSerial = 0;
    bool m_bMayDiscard = false;
    // The last claim offer (3026), kept until the action bar answers it.
    PacketPtr m_claimOptions;
    bool m_bGameRunning = false;
    int m_nLeaveMode = kLeaveNone;
    bool m_bResultShowing = false;
    int m_nGames = 0;
    // The last result's hand description (kept for the game log).
    std::string m_strResultText;
    bool m_bNoMorePass = false;
    bool m_bPassWait = false;
    bool m_bLowPoints = false;
    std::int64_t m_llLowPoints = 0;
    std::uint32_t m_dwRequiredPoints = 0;
    bool m_bAccountFlags = false;
    std::uint32_t m_dwTableValue = 0;
    bool m_bPlayUnderWay = false;
    bool m_bArrangeCard = false; // manual arrangement; never switched on
    std::uint8_t m_byOwnChair = 0;
};
