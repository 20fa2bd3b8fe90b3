// Where each received command goes, by its range, the current screen and the pending switch.
#include "shell/packet_route.h"
#include "skin/screen_wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using R = PacketReceiver;

struct RouteCase {
    int command;
    int current;
    int pending;
    R expected;
};

std::string Name(R r) {
    switch (r) {
    case R::kDrop:
        return "drop";
    case R::kHold:
        return "hold";
    case R::kFriendList:
        return "friends";
    case R::kMainDialog:
        return "main dialog";
    case R::kLobby:
        return "lobby";
    case R::kWaitRoom:
        return "waiting room";
    case R::kTable:
        return "table";
    case R::kRestoreTable:
        return "restore";
    }
    return "?";
}

TEST(PacketRoute, EveryRangeBoundary) {
    const RouteCase cases[] = {
        // Below the friend list, and every gap between ranges: nobody.
        {0, kScreenLobby, 0, R::kDrop},
        {1250, kScreenLobby, 0, R::kDrop},
        {1251, kScreenLobby, 0, R::kFriendList},
        {1499, kScreenLobby, 0, R::kFriendList},
        {1500, kScreenLobby, 0, R::kDrop},
        {1501, kScreenLobby, 0, R::kMainDialog},
        {1526, kScreenLobby, 0, R::kMainDialog},
        {1529, kScreenLobby, 0, R::kMainDialog},
        {1749, kScreenLobby, 0, R::kMainDialog},
        {1750, kScreenLobby, 0, R::kDrop},
        {1751, kScreenLobby, 0, R::kLobby},
        {1999, kScreenLobby, 0, R::kLobby},
        {2000, kScreenLobby, 0, R::kDrop},
        {2001, kScreenWait, 0, R::kWaitRoom},
        {2249, kScreenWait, 0, R::kWaitRoom},
        {2250, kScreenWait, 0, R::kDrop},
        {2251, kScreenWait, 0, R::kWaitRoom},
        {2499, kScreenTable, 0, R::kTable},
        {2500, kScreenTable, 0, R::kDrop},
        {2501, kScreenTable, 0, R::kMainDialog},
        {2999, kScreenTable, 0, R::kMainDialog},
        {3000, kScreenTable, 0, R::kDrop},
        {3001, kScreenTable, 0, R::kTable},
        {3042, kScreenTable, 0, R::kTable},
        {3043, kScreenTable, 0, R::kRestoreTable},
        {3044, kScreenTable, 0, R::kTable},
        {65535, kScreenTable, 0, R::kTable},
        // The lobby's, the waiting room's and the table's ranges go to their receiver whatever
        // the current screen is...
        {1751, kScreenTable, 0, R::kLobby},
        {2001, kScreenLobby, 0, R::kWaitRoom},
        {3001, kScreenWelcome, 0, R::kTable},
        // ...and are held while a switch to that screen is pending, only that one.
        {1751, kScreenTable, kScreenLobby, R::kHold},
        {1999, kScreenWelcome, kScreenLobby, R::kHold},
        {1751, kScreenLobby, kScreenWait, R::kLobby},
        {2001, kScreenLobby, kScreenWait, R::kHold},
        {2001, kScreenLobby, kScreenTable, R::kWaitRoom},
        {3001, kScreenWait, kScreenTable, R::kHold},
        {3001, kScreenWait, kScreenLobby, R::kTable},
        // The restore is never held: it makes the table itself.
        {3043, kScreenLobby, kScreenTable, R::kRestoreTable},
        // 2251-2499 follow the current screen: waiting room or table, else nobody.
        {2251, kScreenTable, 0, R::kTable},
        {2300, kScreenWelcome, 0, R::kDrop},
        {2300, kScreenLobby, 0, R::kDrop},
        {2300, kScreenNone, 0, R::kDrop},
        {2300, kScreenWait, kScreenWait, R::kHold},
        {2300, kScreenWait, kScreenTable, R::kWaitRoom},
        {2300, kScreenTable, kScreenTable, R::kHold},
        {2300, kScreenTable, kScreenWait, R::kTable},
        // The friend list and the main dialog's own commands are never held.
        {1251, kScreenLobby, kScreenWelcome, R::kFriendList},
        {1510, kScreenLobby, kScreenWelcome, R::kMainDialog},
        {2502, kScreenTable, kScreenLobby, R::kMainDialog},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + " on " + std::to_string(c.current) +
                     " pending " + std::to_string(c.pending));
        EXPECT_EQ(Name(RoutePacket(static_cast<std::uint16_t>(c.command), c.current, c.pending)),
                  Name(c.expected));
    }
}

TEST(PacketRoute, OnlyStatisticsBuyTimeAndServerInfoRunOutsideTheDispatch) {
    for (int command = 1500; command <= 1531; ++command)
        EXPECT_EQ(IsHandledOutsideDispatch(static_cast<std::uint16_t>(command)),
                  command == 1526 || command == 1527 || command == 1529)
            << command;
    EXPECT_FALSE(IsHandledOutsideDispatch(3043));
}

} // namespace
