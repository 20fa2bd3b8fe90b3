// Losing the connection in the middle of a hand and coming back, end to end: the program at a
// game of the test server in this process, with bob and two computer players.
//
// The connection is lost while the table waits for bob's discard, so that the game cannot move
// while the program is away; the program logs in again and the server's snapshot rebuilds its
// table. What it shows then is compared with what the same program showed just before the
// loss, at the same prompt: the only picture of that very game state a client that never left
// would show (one process holds one client), and the server has played nothing in between.
// What a snapshot does not carry is left out of the comparison (see NotInSnapshot).
#include "two_people_e2e_fixture.h"

#include "seat_panel_pixels.h"

#include "lobby/friend_list.h"
#include "table/discard_pool.h"
#include "table/table_layout.h"
#include "table/wall_state.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tablee2e;
using tablepixels::PanelShowsCell;

std::uint16_t PeerPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.sin_family != AF_INET) return 0;
    return ntohs(address.sin_port);
}

// Ends every connection of this process to the game port but the scripted players': both
// ends see the connection gone, as when a line drops.
int DropProgramConnection(std::uint16_t gamePort, const std::vector<int>& keep) {
    int dropped = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return 0;
    while (dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || std::find(keep.begin(), keep.end(), fd) != keep.end()) continue;
        if (PeerPort(fd) != gamePort) continue;
        if (shutdown(fd, SHUT_RDWR) == 0) ++dropped;
    }
    closedir(fds);
    return dropped;
}

// What the table shows of one game state: the four seat records, the pool, the wall and the
// picture.
struct TableState {
    CQinvarUser seats[4];
    std::vector<TileCode> pool;
    int front = 0, back = 0;
    std::vector<int> stacks;
    CImage picture, clean; // the table picture and its background without anything on it
};

void Capture(CQinvar16Wnd& table, TableState& state) {
    std::copy(std::begin(g_Users), std::end(g_Users), state.seats);
    const CTablePainter& painter = table.Painter();
    for (int i = 0; i < painter.Pool().Count(); ++i)
        state.pool.push_back(painter.Pool().At(i));
    state.front = painter.Wall().FrontCounter();
    state.back = painter.Wall().BackCounter();
    for (int side = 0; side < WallState::kSides; ++side)
        for (int stack = 1; stack <= WallState::kStacks; ++stack)
            state.stacks.push_back(painter.Wall().TilesInStack(side, stack));
    state.picture.CopyFrom(&table.GetTablePicture());
    state.clean.CopyFrom(painter.CleanBackground());
}

// The size a seat's meld tiles are drawn at.
CSize MeldTileSize(int seat) {
    using namespace table_layout;
    if (seat == 0) return {kTileWidth, kTileHeight};
    if (seat == 2) return {kSmallWidth, kSmallHeight};
    return {kSideWidth, kSideHeight};
}

// What a snapshot does not hold, left out of the comparison of two pictures: the last discard,
// the turn mark and the countdown; the names the restore gives computer players ("電腦", where
// the game's start named them); and the tiles of a chow it lists in order where play showed
// the claimed tile last (the sets are compared in the models).
std::vector<CRect> NotInSnapshot(const TableState& before, const TableState& after,
                                 const CTablePainter& painter) {
    std::vector<CRect> skipped = {table_layout::kCountdownBox};
    for (int seat = 0; seat < 4; ++seat) {
        const CPoint at = table_layout::kLastDiscardPos[seat];
        skipped.emplace_back(at.x, at.y, at.x + table_layout::kLastDiscardWidth,
                             at.y + table_layout::kLastDiscardHeight);
        skipped.push_back(table_layout::kTurnMark[seat]);
        const CPoint panel = table_layout::kPanelPos[seat];
        if (after.seats[seat].IsComputer())
            skipped.emplace_back(panel.x, panel.y + 128, panel.x + table_layout::kPanelWidth,
                                 panel.y + 145);
        const CSize size = MeldTileSize(seat);
        for (int slot = 1; slot < after.seats[seat].m_byFirstConcealed; ++slot) {
            if (before.seats[seat].m_byHand[slot] == after.seats[seat].m_byHand[slot]) continue;
            const CPoint p = painter.Hands().SlotPosition(seat, slot);
            skipped.emplace_back(p.x, p.y, p.x + size.cx, p.y + size.cy);
        }
    }
    return skipped;
}

// The pixels where one picture has something drawn and the other not, or something else; each
// table has a background of its own.
int PictureDifferences(const TableState& a, const TableState& b,
                       const std::vector<CRect>& skipped) {
    int differences = 0;
    for (int y = 0; y < table_layout::kHeight; ++y)
        for (int x = 0; x < table_layout::kWidth; ++x) {
            bool skip = false;
            for (const CRect& r : skipped)
                skip = skip || r.PtInRect(CPoint(x, y));
            if (skip) continue;
            const COLORREF pa = a.picture.GetPixel(x, y), pb = b.picture.GetPixel(x, y);
            const bool drawnA = pa != a.clean.GetPixel(x, y);
            const bool drawnB = pb != b.clean.GetPixel(x, y);
            differences += drawnA != drawnB || (drawnA && pa != pb);
        }
    return differences;
}

// Each meld's tiles in order of their codes.
std::vector<std::vector<int>> Melds(const CQinvarUser& seat) {
    std::vector<std::vector<int>> melds;
    int slot = 1;
    for (int m = 0; m < CQinvarUser::kMeldSlots && seat.m_byMeldKinds[m] != kMeldNone; ++m) {
        const int size = seat.m_byMeldKinds[m] >= kMeldExposedKong ? 4 : 3;
        std::vector<int> tiles;
        for (int t = 0; t < size && slot < CQinvarUser::kHandSlots; ++t)
            tiles.push_back(seat.m_byHand[slot++]);
        std::sort(tiles.begin(), tiles.end());
        melds.push_back(tiles);
    }
    return melds;
}

// A seat as the table shows it after the return (`b`) against before the loss (`a`).
void ExpectSeatRestored(int seat, const CQinvarUser& a, const CQinvarUser& b) {
    // The own seat has the new login's user id.
    EXPECT_EQ(b.m_wUserID, seat == 0 ? g_wUserID : a.m_wUserID);
    EXPECT_EQ(b.m_dwAccountID, a.m_dwAccountID);
    EXPECT_EQ(b.m_strName, a.IsComputer() ? kComputerPlayerName : a.m_strName);
    EXPECT_EQ(b.m_llPoints, a.m_llPoints);
    EXPECT_EQ(b.m_byIconType, a.m_byIconType);
    EXPECT_EQ(b.m_byMaster, a.m_byMaster);
    EXPECT_EQ(b.m_bySeatWind, a.m_bySeatWind);
    EXPECT_EQ(b.m_byHandWind, a.m_byHandWind);
    EXPECT_EQ(b.m_byStayCount, a.m_byStayCount);
    EXPECT_EQ(b.m_nListening, a.m_nListening);
    EXPECT_EQ(b.m_byFirstConcealed, a.m_byFirstConcealed);
    EXPECT_EQ(b.m_byLastConcealed, a.m_byLastConcealed);
    EXPECT_EQ(b.m_byFlowerCount, a.m_byFlowerCount);
    EXPECT_EQ(Melds(b), Melds(a));
    EXPECT_TRUE(std::equal(std::begin(a.m_byHand) + a.m_byFirstConcealed, std::end(a.m_byHand),
                           b.m_byHand + a.m_byFirstConcealed));
    EXPECT_TRUE(std::equal(std::begin(a.m_byFlowers), std::end(a.m_byFlowers), b.m_byFlowers));
    EXPECT_TRUE(
        std::equal(std::begin(a.m_byMeldKinds), std::end(a.m_byMeldKinds), b.m_byMeldKinds));
}

TEST_F(TwoPeopleEndToEnd, ALostConnectionMidHandComesBackToTheSameTable) {
    ASSERT_NO_FATAL_FAILURE(StartWithBob());
    bob->holdAtPool = 14;
    ASSERT_TRUE(PumpUntil([&] { return bob->holding; }, 15000))
        << "hands " << Hands() << "; " << Faults();
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }));
    testsupport::PumpFor(300);
    ASSERT_TRUE(Settled());
    player->paused = true;
    TableState before;
    Capture(*Table(), before);
    ASSERT_EQ(before.pool.size(), bob->table->View().pool.size());
    int shown = 0; // melds and flowers: the comparison covers them
    for (const CQinvarUser& seat : before.seats)
        shown += seat.m_byFlowerCount + (seat.m_byMeldKinds[0] != kMeldNone);
    EXPECT_GT(shown, 0);
    const std::uint64_t acks = Sent(1521);

    ASSERT_EQ(DropProgramConnection(gamePort, {bob->Lobby().Fd()}), 1);
    player->paused = false; // it answers the box that tells of the loss
    ASSERT_NO_FATAL_FAILURE(LogInAgain("alice"));
    ASSERT_TRUE(PumpUntil([&] { return Table() && Sent(1521) > acks; }, 10000))
        << "screen " << dlg->CurrentScreen();
    player->paused = true;
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }));
    testsupport::PumpFor(200);
    ASSERT_TRUE(bob->holding) << "the game waited for bob all along";
    TableState after;
    Capture(*Table(), after);

    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        ExpectSeatRestored(seat, before.seats[seat], after.seats[seat]);
    }
    EXPECT_EQ(after.pool, before.pool);
    EXPECT_EQ(after.front, before.front);
    EXPECT_EQ(after.back, before.back);
    EXPECT_EQ(after.stacks, before.stacks);
    EXPECT_EQ(PictureDifferences(before, after, NotInSnapshot(before, after, Table()->Painter())),
              0);

    // The other seats' pictures: bob's own, the computers' cells by their user ids.
    for (int seat = 1; seat < 4; ++seat) {
        const CQinvarUser& s = after.seats[seat];
        if (!s.IsComputer()) continue;
        EXPECT_TRUE(PanelShowsCell(after.picture, seat, g_nIconCount + (s.m_wUserID - 0xFFF7)))
            << "seat " << seat << " user " << s.m_wUserID;
    }

    // bob discards at last: the program shows it and plays on; the server takes its moves.
    player->paused = false;
    const int discards = player->log.discards;
    ASSERT_TRUE(bob->Release());
    ASSERT_TRUE(PumpUntil([&] {
        return Table() && Table()->Painter().Pool().Count() > static_cast<int>(before.pool.size());
    }));
    ASSERT_TRUE(PumpUntil([&] { return player->log.discards > discards || Hands() > 0; }, 10000))
        << "the program's turn came; " << Faults();
    testsupport::PumpFor(200);
    EXPECT_EQ(Faults(), "");
    EXPECT_TRUE(bob->table->Errors().empty()) << bob->table->ErrorText();
}

// The program goes from the welcome screen straight to its table and never asks for the lobby:
// the friend list comes back with the login all the same, and the server knows the program as
// present again, so its edits are answered.
TEST_F(TwoPeopleEndToEnd, TheFriendListComesBackWithTheTable) {
    ASSERT_NO_FATAL_FAILURE(StartWithBob());
    const auto entry = [](const std::string& name) { return g_FriendList.FindEntry(name); };
    g_FriendList.AddFriend("bob");
    ASSERT_TRUE(PumpUntil([&] { return entry("bob") && entry("bob")->state == kFriendOnline; }));
    CTreeCtrlEx& tree = dlg->Friends().FriendTree();
    ASSERT_NE(tree.FindPlayer("bob"), nullptr);
    bob->holdAtPool = 1;
    ASSERT_TRUE(PumpUntil([&] { return bob->holding; }, 15000))
        << "hands " << Hands() << "; " << Faults();

    ASSERT_EQ(DropProgramConnection(gamePort, {bob->Lobby().Fd()}), 1);
    ASSERT_TRUE(PumpUntil([&] { return Welcome() != nullptr; }));
    ASSERT_EQ(tree.FindPlayer("bob"), nullptr) << "the welcome screen empties the tree";
    ASSERT_NO_FATAL_FAILURE(LogInAgain("alice"));
    ASSERT_TRUE(PumpUntil([&] { return Table() != nullptr; }, 10000))
        << "screen " << dlg->CurrentScreen();
    ASSERT_TRUE(PumpUntil([&] { return tree.FindPlayer("bob") != nullptr; }, 3000))
        << "the friend list came with the login";
    const std::string friends = dlg->Friends().FriendGroupKey(1);
    EXPECT_EQ(tree.GetNodeText(tree.FindGroup(friends)->node), friends + " [1]");
    EXPECT_EQ(entry("bob")->state, kFriendOnline);
    EXPECT_EQ(entry("bob")->third, std::to_string(kTable)) << "the table bob sits at";

    g_FriendList.AddBlackList("carol");
    EXPECT_TRUE(PumpUntil([&] {
        return entry("carol") && entry("carol")->state == kFriendBlackList;
    })) << "the server answers the program's edits";
}

} // namespace
