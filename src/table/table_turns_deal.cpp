// The deal's part of the turns: the wall broken and the four hands dealt in turns, the own
// dealt tiles shown, the flowers replaced during the deal and during play.
#include "net/packet_fields.h"
#include "skin/skin_button.h"
#include "table/hand_ops.h"
#include "table/own_seat.h"
#include "table/seat_lookup.h"
#include "table/table_animator.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_painter.h"
#include "table/table_round.h"
#include "table/table_sounds.h"
#include "table/table_turns.h"
#include "texts/texts.h"

#include <algorithm>

namespace {

constexpr int kDealtTiles = 64; // sixteen to each seat, four at a time
constexpr int kDealSlots = 17;  // the slots laid out for the deal
constexpr unsigned kDealStepMs = 88;
constexpr unsigned kOwnDealStepMs = 500;
constexpr int kMaxFlowers = 8;

// The spoken steps of the deal's flower replacement, codes 1-5.
const char* const kStepLabels[5] = {
    texts::kFlowerStepReplace, texts::kFlowerStepPlease, texts::kFlowerStepPass,
    texts::kFlowerStepAgain,   texts::kFlowerStepDone,
};
const char* const kFirstFlowerLabel = kStepLabels[0];
const char* const kNextFlowerLabel = kStepLabels[3];

void RestoreHandAreas(CTableHost& host, CTablePainter& painter) {
    for (int seat = 0; seat < 4; ++seat)
        host.InvalidateTable(painter.Hands().RestoreHandArea(seat));
}

// Every seat's hand redrawn, in play (hidden) or laid down (not hidden).
void RedrawAllHands(CTablePainter& painter, bool hidden, bool tumble) {
    for (const CQinvarUser& seat : g_Users)
        if (!seat.IsEmpty()) painter.Hands().RedrawHand(seat.m_wUserID, hidden, tumble);
}

void SetOwnTiles(const TileCode* tiles) {
    for (int i = 0; i < kDealSlots; ++i)
        g_Users[0].m_byHand[1 + i] = tiles ? tiles[i] : kNoTile;
}

} // namespace

// The wall broken where the dice say and the hands dealt from its front end, four tiles a
// turn starting with the dealer; the seat with a stay count takes a seventeenth tile.
bool TableTurns::DealWall(int d1, int d2, int d3) {
    const int dealer = DealerSeat(g_Users);
    if (dealer < 0 || !m_painter.Wall().Break(dealer, d1, d2, d3)) return false;
    m_painter.Pool().Clear();
    m_painter.DrawWall();

    // Every slot position of a full hand exists before the first tiles are drawn.
    ResetAllHands(g_Users);
    for (int seat = 0; seat < 4; ++seat) {
        g_Users[seat].m_byFirstConcealed = 1;
        g_Users[seat].m_byLastConcealed = kDealSlots;
        m_painter.Hands().LayoutHand(seat, false);
    }
    ResetAllHands(g_Users);

    for (int turn = 0; m_painter.Wall().FrontCounter() < kDealtTiles; ++turn) {
        const int seat = (dealer + turn) % 4;
        const int before = m_painter.Wall().FrontCounter();
        m_painter.TakeWallFront(2, true);
        if (m_painter.Wall().FrontCounter() % 4 != 0) m_painter.TakeWallFront(2, true);
        // A wall that gives nothing more would never end the deal.
        if (m_painter.Wall().FrontCounter() == before) return false;
        CQinvarUser& user = g_Users[seat];
        user.m_byLastConcealed += 3;
        m_painter.Hands().DrawHandRange(seat, user.m_byLastConcealed - 3);
        user.m_byLastConcealed += 1;
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().getCard);
        if (!m_host.Pause(kDealStepMs)) return false;
    }

    for (CQinvarUser& user : g_Users)
        user.m_byLastConcealed -= 1;
    const auto staying =
        std::find_if(std::begin(g_Users), std::end(g_Users),
                     [](const CQinvarUser& user) { return user.m_byStayCount != 0; });
    if (staying != std::end(g_Users)) {
        m_painter.TakeWallFront(1, true);
        staying->m_byLastConcealed += 1;
        m_painter.Hands().DrawNewestTile(staying->m_wUserID, kNoTile, kTileBackFull);
    }
    return true;
}

// The own dealt tiles: first jumbled as they came, then laid down, then sorted and stood up.
bool TableTurns::ShowOwnDeal(const TileCode tiles[17]) {
    SetOwnTiles(tiles);
    RestoreHandAreas(m_host, m_painter);
    RedrawAllHands(m_painter, true, true);
    m_host.PlayTableSound(kSoundEffect, m_host.Sounds().sortGetCard);
    if (!m_host.Pause(kOwnDealStepMs)) return false;

    SetOwnTiles(nullptr);
    RestoreHandAreas(m_host, m_painter);
    RedrawAllHands(m_painter, false, false);
    m_host.PlayTableSound(kSoundEffect, m_host.Sounds().sortPutCard);
    if (!m_host.Pause(kOwnDealStepMs)) return false;

    SetOwnTiles(tiles);
    RestoreHandAreas(m_host, m_painter);
    SortHand(g_Users[0]);
    RedrawAllHands(m_painter, true, false);
    m_host.PlayTableSound(kSoundEffect, m_host.Sounds().sortGetCard);
    return true;
}

// 3012: +12 the entry count, from +16 the entries (user id << 16 | code << 8 | tile). Codes
// 1-5 are spoken steps; any other code is a flower and the tile its replacement. Only the
// entries the packet holds are read.
bool TableTurns::ReplaceDealFlowers(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint32_t room = fields.Length() > 16 ? (fields.Length() - 16) / 4 : 0;
    const std::uint32_t count = std::min(fields.Read<std::uint32_t>(12), room);
    std::uint16_t firstUser = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t entry = fields.Read<std::uint32_t>(16 + 4 * i);
        const auto userId = static_cast<std::uint16_t>(entry >> 16);
        const std::uint8_t code = (entry >> 8) & 0xFF;
        const TileCode tile = entry & 0xFF;
        if (i == 0) firstUser = userId;
        const int seat = SeatOfUser(g_Users, userId);
        if (seat < 0) continue;
        m_painter.Panels().MarkTurnSeat(userId);
        if (code >= 1 && code <= 5) {
            ShowLabel(kStepLabels[code - 1]);
            m_animator.PlayVoice(userId, kNoTile, code + 6);
            if (!m_host.PauseScaled(800)) return false;
            continue;
        }
        // A flower the seat cannot take (not a flower, or an eighth already there) takes no
        // replacement either.
        if (!IsFlowerTile(code) || g_Users[seat].m_byFlowerCount >= kMaxFlowers) continue;
        m_painter.TakeWallBack(true);
        m_painter.Discards().AddFlower(userId, code);
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().putCard);
        if (!m_host.Pause(50)) return false;
        if (IsOwnUser(userId) && IsValidTile(tile)) {
            const int slot = ReplaceOwnFlower(g_Users[0], code, tile);
            if (slot > 0) {
                const CPoint at = m_painter.Hands().SlotPosition(0, slot);
                m_host.InvalidateTable(m_painter.DrawTile(0, at.x, at.y, kTileStandingFull, tile));
            }
            if (!m_round.m_bArrangeCard) SortHand(g_Users[0]);
            m_painter.Hands().RedrawHand(userId, true);
        }
        if (!m_host.PauseScaled(200)) return false;
    }
    m_painter.Panels().MarkTurnSeat(firstUser);
    m_round.m_bPlayUnderWay = true;
    m_window.GetButton(TableCommandWindow::kAutoId).Enable(true);
    return true;
}

// 3013: +10 the user, +12 the entry count, from +14 the entries (flower << 8 | replacement).
// The hand keeps its tiles; the tile that stays comes with the next 3023. More entries than
// a seat can have flowers is no replacement the server could make: nothing is shown.
bool TableTurns::ReplaceFlowers(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    const int seat = SeatOfUser(g_Users, userId);
    const std::uint32_t room = fields.Length() > 14 ? (fields.Length() - 14) / 2 : 0;
    const std::uint32_t count = std::min<std::uint32_t>(fields.Read<std::uint16_t>(12), room);
    if (seat < 0 || count > kMaxFlowers) return true;
    CQinvarUser& user = g_Users[seat];
    const bool own = IsOwnUser(userId);
    // The newest-tile place shows each flower and replacement; a hand already at its last
    // slot has none, and the tiles are then shown without it.
    const bool widen = user.m_byLastConcealed < CQinvarUser::kHandSlots - 1;
    if (widen) {
        user.m_byLastConcealed += 1;
        m_painter.Hands().LayoutHand(seat, true);
    }
    bool alive = true;
    for (std::uint32_t i = 0; i < count && alive; ++i) {
        const std::uint16_t entry = fields.Read<std::uint16_t>(14 + 2 * i);
        const auto flower = static_cast<TileCode>(entry >> 8);
        const auto low = static_cast<TileCode>(entry & 0xFF);
        const TileCode replacement = IsValidTile(low) ? low : kNoTile;
        if (!IsFlowerTile(flower) || user.m_byFlowerCount >= kMaxFlowers) continue;
        const bool first = i == 0;
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().putCard);
        m_painter.Hands().DrawNewestTile(userId, own ? flower : kNoTile, kTileStandingFull);
        if (!m_host.PauseScaled(400)) return false;
        ShowLabel(first ? kFirstFlowerLabel : kNextFlowerLabel);
        m_painter.Discards().AddFlower(userId, flower);
        m_painter.Hands().ClearNewestTile();
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().putCard);
        if (!m_host.PauseScaled(400)) return false;
        m_animator.PlayVoice(userId, kNoTile, first ? 7 : 10);
        if (!m_host.PauseScaled(700)) return false;
        m_painter.TakeWallBack(true);
        m_painter.Hands().DrawNewestTile(userId, own ? replacement : kNoTile, kTileStandingFull);
    }
    if (widen) {
        user.m_byLastConcealed -= 1;
        m_painter.Hands().LayoutHand(seat, false);
    }
    return true;
}

// A step of the flower replacement is only spoken; the label itself is not drawn.
void TableTurns::ShowLabel(const std::string&) {}
