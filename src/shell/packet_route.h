// Where a received packet goes: a pure function of its command, the current screen and the
// screen a switch is pending for. The main dialog dispatches one packet at a time with it.
//
//   3043 (restore)   the table, after a switch to the table (tested first)
//   1251-1499        the friend list
//   1501-1749        the main dialog itself (1506, 1510, 1512; the rest is dropped)
//   1751-1999        the lobby; held while a switch to the lobby is pending
//   2001-2249        the waiting room; held while a switch to the waiting room is pending
//   2251-2499        the waiting room or the table, by the current screen (held while a switch
//                    to that same screen is pending); dropped on any other screen
//   2501-2999        the main dialog itself (2501, 2502; the rest is dropped)
//   3001 and above   the table; held while a switch to the table is pending
//   the rest         nobody: 1250 and below, 1500, 1750, 2000, 2250, 2500, 3000
// Held packets go back to the head of the queue and are dispatched again after the switch.
#pragma once

#include <cstdint>

enum class PacketReceiver {
    kDrop,
    kHold,
    kFriendList,
    kMainDialog,
    kLobby,
    kWaitRoom,
    kTable,
    kRestoreTable,
};

PacketReceiver RoutePacket(std::uint16_t command, int currentScreen, int pendingScreen);

// The commands handled before the dispatch depth is raised: statistics (1526) and the
// buy-time offer (1527), which may run while another dispatch is under way, and the server
// information (1529), which then goes on through the routing (and is dropped there).
bool IsHandledOutsideDispatch(std::uint16_t command);
