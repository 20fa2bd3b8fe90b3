/*
 * Maps a packet's command to its receiver by number range, keeping no state of its own.
 * RoutePacket tests the ranges in order, and HeldFor turns a screen's receiver into kHold while
 * the switch to that screen is pending.
 */
#include "shell/packet_route.h"

#include "net/commands.h"
#include "skin/screen_wnd.h"

namespace {

bool Within(std::uint16_t command, int first, int last) {
    return command >= first && command <= last;
}

// A receiver that exists only once its screen does: held while the switch to it is pending.
PacketReceiver HeldFor(int screen, int pendingScreen, PacketReceiver receiver) {
    return pendingScreen == screen ? PacketReceiver::kHold : receiver;
}

} // namespace

PacketReceiver RoutePacket(std::uint16_t command, int currentScreen, int pendingScreen) {
    // 3043 also lies in the table's range below, where it would come out as kTable or kHold.
    if (command == NET_T_RESTORE) return PacketReceiver::kRestoreTable;
    if (Within(command, 1251, 1499)) return PacketReceiver::kFriendList;
    if (Within(command, 1501, 1749)) return PacketReceiver::kMainDialog;
    if (Within(command, 1751, 1999))
        return HeldFor(kScreenLobby, pendingScreen, PacketReceiver::kLobby);
    if (Within(command, 2001, 2249))
        return HeldFor(kScreenWait, pendingScreen, PacketReceiver::kWaitRoom);
    // In the waiting room, 2300 gives kWaitRoom while a switch to the table is pending, but kHold
    // while one to the waiting room is.
    if (Within(command, 2251, 2499)) {
        if (currentScreen == kScreenWait)
            return HeldFor(kScreenWait, pendingScreen, PacketReceiver::kWaitRoom);
        if (currentScreen == kScreenTable)
            return HeldFor(kScreenTable, pendingScreen, PacketReceiver::kTable);
        return PacketReceiver::kDrop;
    }
    if (Within(command, 2501, 2999)) return PacketReceiver::kMainDialog;
    if (command >= 3001) return HeldFor(kScreenTable, pendingScreen, PacketReceiver::kTable);
    return PacketReceiver::kDrop;
}

// These three also fall in 1501-1749, so RoutePacket gives kMainDialog for them.
bool IsHandledOutsideDispatch(std::uint16_t command) {
    return command == NET_STATS || command == NET_BUY_TIME_OFFER || command == NET_SERVER_INFO;
}
