// The table rebuilt from the server's snapshot after a reconnect: the seats, their tiles, the
// wall, the pool, flowers and listen marks, as if the hand had been played up to that point.
// The hand serial, the last discard, the turn mark and the prompt are not part of the snapshot:
// the server follows with the prompt that is due.
#include "foundation/error_log.h"
#include "net/network_client.h"
#include "net/packet_fields.h"
#include "room/friend_services.h"
#include "room/seat_record.h"
#include "room/wait_bodies.h"
#include "table/qinvar16_wnd.h"
#include "table/seat_lookup.h"
#include "table/table_painter.h"
#include "table/table_requests.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kIndicator = 12;
constexpr std::size_t kFrontTaken = 13;
constexpr std::size_t kBackCounter = 14;
constexpr std::size_t kTableValue = 16;
constexpr std::size_t kDice = 20;
constexpr std::size_t kPoolBlock = 23;

// Seat information block.
constexpr std::size_t kInfoAccount = 4;
constexpr std::size_t kInfoUser = 8;
constexpr std::size_t kInfoPoints = 16;
constexpr std::size_t kInfoIconType = 25;
constexpr std::size_t kInfoListening = 26;
constexpr std::size_t kInfoAutoPlay = 27;
constexpr std::size_t kInfoState = 28;
constexpr std::size_t kInfoHandWind = 32;
constexpr std::size_t kInfoSeatWind = 33;
constexpr std::size_t kInfoStays = 34;
constexpr std::size_t kInfoMaster = 35;
constexpr std::size_t kInfoText = 36;

// Seat tiles block.
constexpr std::size_t kTilesUser = 2;
constexpr std::size_t kTilesFirst = 4;
constexpr std::size_t kTilesLast = 5;
constexpr std::size_t kTilesHand = 6;
constexpr std::size_t kTilesFlowers = 7;
constexpr std::size_t kTilesMelds = 8;
constexpr std::size_t kTilesList = 9;

constexpr int kMaxPoolTiles = DiscardPool::kCapacity;
constexpr int kMaxFlowers = CQinvarUser::kFlowerSlots - 1;
constexpr int kMaxHandTiles = CQinvarUser::kHandSlots - 1;
constexpr std::uint8_t kFlaggedTile = 100;

void FillSeatInfo(CQinvarUser& seat, const PacketFields& fields, std::size_t at,
                  std::size_t length) {
    seat.m_llPoints = fields.Read<std::int64_t>(at + kInfoPoints);
    seat.m_byIconType = fields.Read<std::uint8_t>(at + kInfoIconType);
    seat.m_nListening = fields.Read<std::uint8_t>(at + kInfoListening);
    seat.m_nAutoPlay = fields.Read<std::uint8_t>(at + kInfoAutoPlay);
    for (std::size_t i = 0; i < 3; ++i)
        seat.m_byState[i] = fields.Read<std::uint8_t>(at + kInfoState + i);
    seat.m_byHandWind = fields.Read<std::uint8_t>(at + kInfoHandWind);
    seat.m_bySeatWind = fields.Read<std::uint8_t>(at + kInfoSeatWind);
    seat.m_byStayCount = fields.Read<std::uint8_t>(at + kInfoStays);
    seat.m_byMaster = fields.Read<std::uint8_t>(at + kInfoMaster);
    // The text ends with its block at the latest.
    const std::size_t room = length > kInfoText ? length - kInfoText : 0;
    SplitNameAndAvatar(fields.Text(at + kInfoText, room), seat.m_strName, seat.m_strAvatarCode);
    if (seat.IsComputer()) {
        seat.m_strName = kComputerPlayerName;
        seat.m_strAvatarCode.clear();
    }
}

// The seat a seat information block goes to: the own seat by its user id, else the first of
// seats 1-3 nobody holds yet; -1 for a block naming nobody, a user already seated, or no room.
int SeatForInfo(std::uint16_t userId) {
    if (userId == 0) return -1;
    if (userId == g_wUserID) return 0;
    if (SeatOfUser(g_Users, userId) >= 0) return -1;
    for (int seat = 1; seat <= 3; ++seat)
        if (g_Users[seat].m_wUserID == 0 && g_Users[seat].m_dwAccountID == 0) return seat;
    return -1;
}

// One seat tiles block into its seat's record; false (nothing changed) for a count or an index
// that does not fit the record or the block.
bool FillSeatTiles(CQinvarUser& seat, const PacketFields& fields, std::size_t at,
                   std::size_t length) {
    const int first = fields.Read<std::uint8_t>(at + kTilesFirst);
    const int last = fields.Read<std::uint8_t>(at + kTilesLast);
    const int hand = fields.Read<std::uint8_t>(at + kTilesHand);
    const int flowers = fields.Read<std::uint8_t>(at + kTilesFlowers);
    const int melds = fields.Read<std::uint8_t>(at + kTilesMelds);
    if (melds > CQinvarUser::kMeldSlots || flowers > kMaxFlowers || hand > kMaxHandTiles)
        return false;
    if (first < 1 || first > last + 1 || last + 1 > CQinvarUser::kHandSlots) return false;
    if (kTilesList + static_cast<std::size_t>(melds + flowers + hand) > length) return false;

    // Only the tiles: the winds, stay count and listen flag came with the seat information.
    std::fill(std::begin(seat.m_byHand), std::end(seat.m_byHand), kNoTile);
    std::fill(std::begin(seat.m_byFlowers), std::end(seat.m_byFlowers), kNoTile);
    std::fill(std::begin(seat.m_byMeldKinds), std::end(seat.m_byMeldKinds), 0);
    seat.m_byFlowerCount = 0;
    std::size_t item = at + kTilesList;
    for (int m = 0; m < melds; ++m)
        seat.m_byMeldKinds[m] = fields.Read<std::uint8_t>(item++);
    // The flowers wait in their slots for AddFlower, which counts them again.
    for (int f = 1; f <= flowers; ++f)
        seat.m_byFlowers[f] = fields.Read<std::uint8_t>(item++);
    for (int slot = 1; slot <= hand; ++slot) {
        const std::uint8_t tile = fields.Read<std::uint8_t>(item++);
        seat.m_byHand[slot] = tile > kFlaggedTile ? tile - kFlaggedTile : tile;
    }
    seat.m_byFirstConcealed = static_cast<std::uint8_t>(first);
    seat.m_byLastConcealed = static_cast<std::uint8_t>(last);
    return true;
}

// Where the discard pool's tiles stand in the snapshot, and whether they fit the pool.
struct PoolBlock {
    bool fits = false;
    std::size_t at = 0;
    int count = 0;
};

// The pool block; `at` moves past it to the seat information blocks.
PoolBlock ReadPoolBlock(const PacketFields& fields, std::size_t& at) {
    PoolBlock pool;
    const std::size_t poolLength = fields.Read<std::uint8_t>(at);
    pool.count = fields.Read<std::uint8_t>(at + 1);
    pool.fits =
        pool.count <= kMaxPoolTiles && 2 + static_cast<std::size_t>(pool.count) <= poolLength;
    if (!pool.fits) WriteErrorLog("table restore: discard pool block dropped");
    pool.at = at + 2;
    at += poolLength;
    return pool;
}

// The four seat information blocks, then the four seat tiles blocks, into the seat records;
// each block says where the next one starts.
void ReadSeatBlocks(const PacketFields& fields, std::size_t at) {
    for (int block = 0; block < 4; ++block) {
        const std::size_t length = fields.Read<std::uint8_t>(at);
        const std::uint16_t userId = fields.Read<std::uint16_t>(at + kInfoUser);
        const int seatIndex = SeatForInfo(userId);
        // The own seat takes its id too: a new login brings a new user id, which the seat
        // tiles block and every later command name.
        if (seatIndex >= 0) g_Users[seatIndex].m_wUserID = userId;
        if (seatIndex > 0)
            g_Users[seatIndex].m_dwAccountID = fields.Read<std::uint32_t>(at + kInfoAccount);
        if (seatIndex >= 0)
            FillSeatInfo(g_Users[seatIndex], fields, at, length);
        else if (userId != 0)
            WriteErrorLog("table restore: seat information block dropped");
        at += length;
    }

    for (int block = 0; block < 4; ++block) {
        const std::size_t length = fields.Read<std::uint8_t>(at);
        const int seatIndex = SeatOfUser(g_Users, fields.Read<std::uint16_t>(at + kTilesUser));
        if (seatIndex >= 0 && !FillSeatTiles(g_Users[seatIndex], fields, at, length))
            WriteErrorLog("table restore: seat tiles block dropped");
        at += length;
    }
}

// The wall, the round indicator and the pool as the snapshot has them.
void DrawRestoredWall(CTablePainter& painter, const PacketFields& fields, const PoolBlock& pool) {
    painter.Pool().Clear();
    painter.MakeTableBackground();
    const int front = fields.Read<std::uint8_t>(kFrontTaken);
    const int back = fields.Read<std::uint8_t>(kBackCounter);
    if (!painter.SetWall(DealerSeat(g_Users), fields.Read<std::uint8_t>(kDice),
                         fields.Read<std::uint8_t>(kDice + 1), fields.Read<std::uint8_t>(kDice + 2),
                         front, back)) {
        // Dice or counters that make no wall: a whole wall is shown rather than a wrong one.
        WriteErrorLog("table restore: wall break or counters out of range");
        painter.Wall().Reset();
        painter.DrawWall();
    }
    painter.Panels().ShowRoundIndicator(fields.Read<std::uint8_t>(kIndicator));
    if (pool.fits)
        for (int i = 0; i < pool.count; ++i)
            painter.Discards().AddToDiscardPool(fields.Read<std::uint8_t>(pool.at + i));
}

// Every seat's flowers, hand and listen mark, then the seat panels.
void DrawRestoredSeats(CTablePainter& painter) {
    for (CQinvarUser& seat : g_Users) {
        if (seat.IsEmpty()) continue;
        TileCode flowers[CQinvarUser::kFlowerSlots] = {};
        std::copy(std::begin(seat.m_byFlowers), std::end(seat.m_byFlowers), flowers);
        std::fill(std::begin(seat.m_byFlowers), std::end(seat.m_byFlowers), kNoTile);
        seat.m_byFlowerCount = 0;
        for (int slot = 1; slot <= kMaxFlowers; ++slot)
            if (flowers[slot] != kNoTile)
                painter.Discards().AddFlower(seat.m_wUserID, flowers[slot]);
        painter.Hands().RedrawHand(seat.m_wUserID, true);
        if (seat.m_nListening) painter.Panels().MarkListening(seat.m_wUserID);
    }
    painter.Panels().DrawSeatPanel(-1);
}

} // namespace

void CQinvar16Wnd::RestoreTable(const Packet& packet) {
    const PacketFields fields(packet);
    m_bGameRunning = true;
    m_buttons.WaitBox().Open(TopLevel());

    for (int seat = 1; seat <= 3; ++seat) {
        g_Users[seat].Reset(true);
        g_Users[seat].ResetTiles();
    }
    g_Users[0].ResetTiles();
    m_dwTableValue = fields.Read<std::uint32_t>(kTableValue);

    // The pool block, then four seat information blocks, then four seat tiles blocks.
    std::size_t at = kPoolBlock;
    const PoolBlock pool = ReadPoolBlock(fields, at);
    ReadSeatBlocks(fields, at);

    // The seats by wind first: the wall breaks in front of the dealer's place.
    ArrangeSeatsByWind(g_Users);
    DrawRestoredWall(*m_painter, fields, pool);
    DrawRestoredSeats(*m_painter);

    m_bPlayUnderWay = true;
    m_painter->Discards().ShowLastDiscard(0, kNoTile);
    m_painter->Panels().MarkTurnSeat(0);
    FriendCloseSeatedChats();
    if (IsClosing()) return;
    // The restored own state is the server's: the button shows it, and its next press turns
    // it the other way.
    m_buttons.Get(kAutoId).SetCheck(g_Users[0].m_nAutoPlay != 0);
    m_buttons.Get(kAutoId).Enable(false);
    InvalidateTable(CRect(0, 0, kWidth, kHeight));
    SendPacket(MakeSeatsAck(), kPacketHeadSize);
}
