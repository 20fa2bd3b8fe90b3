// The turns: the commands that run a hand up to the claims (dice, the deal, flowers
// during play, the discard and draw prompts, discards and drawn tiles). Each keeps the seat
// records in step with the server and shows the change; true means it holds replay for the
// prompt it opened. A field that names no seat, no tile or an impossible change is refused:
// the command then releases having changed nothing.
#include "table/table_turns.h"
#include "net/packet_fields.h"
#include "skin/skin_button.h"
#include "table/hand_ops.h"
#include "table/own_seat.h"
#include "table/prompt_state.h"
#include "table/seat_lookup.h"
#include "table/table_animator.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/table_round.h"
#include "table/table_sounds.h"

namespace {

constexpr unsigned kHandSlotsUsed = CQinvarUser::kHandSlots - 1; // slots 1-23

// Three dice faces at `offset`; false when any lies outside 1-6.
bool ReadDice(const PacketFields& fields, std::size_t offset, int faces[3]) {
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
        faces[i] = fields.Read<std::uint8_t>(offset + i);
        valid = valid && faces[i] >= 1 && faces[i] <= 6;
    }
    return valid;
}

// Whether one more tile fits after the seat's last concealed slot.
bool HandCanGrow(const CQinvarUser& seat) {
    return seat.m_byLastConcealed < kHandSlotsUsed;
}

} // namespace

TableTurns::TableTurns(const TableCommandContext& context) : TableCommandFamily(context) {}

// 3004: the table master is asked to roll for the seat winds.
bool TableTurns::OnRollPrompt(const Packet& packet) {
    const PacketFields fields(packet);
    m_round.m_wHandSerial = fields.Read<std::uint16_t>(8);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    const int seconds = fields.Read<std::uint8_t>(12);
    const int seat = SeatOfUser(g_Users, userId);
    if (seat < 0) return false;
    const int placeholder[3] = {1, 1, 1};
    if (!m_animator.RollDice(seat, placeholder, 0, true, false)) return false;
    if (!IsOwnUser(userId)) return false;

    m_window.CloseDiceDialog();
    if (!m_host.IsOwnAutoPlay() && m_round.m_nLeaveMode == kLeaveNone) m_window.OpenDiceDialog();
    if (!m_host.Pause(100)) return false;
    m_window.StartCountdown(kPromptMasterDice, seconds);
    if (!m_host.IsOwnAutoPlay()) m_host.PlayTableSound(kSoundAssist, m_host.Sounds().masterDice);
    m_host.Pause(1000);
    return true;
}

// 3006: the seat winds: the dice that decided them, the tiles drawn for them, then every
// seat's wind and the seats placed by it.
bool TableTurns::OnDice(const Packet& packet) {
    const PacketFields fields(packet);
    TileCode row[6];
    for (int i = 0; i < 6; ++i) {
        const TileCode tile = fields.Read<std::uint8_t>(15 + i);
        row[i] = IsValidTile(tile) ? tile : kNoTile;
    }
    m_painter.Hands().ShowTileRow(row);
    if (!m_host.Pause(500)) return false;
    const int seat = SeatOfUser(g_Users, fields.Read<std::uint16_t>(10));
    if (seat < 0) return false;
    int faces[3];
    // Faces out of range are not rolled; the winds below do not depend on them.
    if (ReadDice(fields, 12, faces) &&
        !m_animator.RollDice(seat, faces, fields.Read<std::uint8_t>(40) * 1000u, true, true))
        return false;
    std::uint32_t winds[4];
    for (int i = 0; i < 4; ++i)
        winds[i] = fields.Read<std::uint32_t>(24 + 4 * i);
    if (!m_painter.Panels().SetSeatWinds(winds)) return false;
    ArrangeSeatsByWind(g_Users);
    m_painter.Panels().DrawSeatPanel(-1);
    return false;
}

// 3007: the dealer is asked to roll for the wall break.
bool TableTurns::OnRollAgain(const Packet& packet) {
    const PacketFields fields(packet);
    m_round.m_wHandSerial = fields.Read<std::uint16_t>(8);
    if (!IsOwnUser(fields.Read<std::uint16_t>(10))) return false;
    m_window.CloseDiceDialog();
    if (!m_host.IsOwnAutoPlay() && m_round.m_nLeaveMode == kLeaveNone) m_window.OpenDiceDialog();
    m_window.StartCountdown(kPromptDealerDice, fields.Read<std::uint8_t>(12));
    if (!m_host.IsOwnAutoPlay()) m_host.PlayTableSound(kSoundAssist, m_host.Sounds().homeDice);
    m_host.Pause(1000);
    return true;
}

// 3009: a new hand's wall-break dice and every seat's hand wind (0 the dealer).
bool TableTurns::OnNewDeal(const Packet& packet) {
    const PacketFields fields(packet);
    m_painter.Pool().Clear();
    g_Users[0].m_nListening = 0;
    m_painter.Forbidden() = ChowForbidden{};
    const int seat = SeatOfUser(g_Users, fields.Read<std::uint16_t>(10));
    if (seat < 0) return false;
    int faces[3];
    if (ReadDice(fields, 12, faces) &&
        !m_animator.RollDice(seat, faces, fields.Read<std::uint8_t>(32) * 1000u, false, true))
        return false;
    for (CQinvarUser& user : g_Users) {
        if (user.IsEmpty()) continue;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t value = fields.Read<std::uint32_t>(16 + 4 * i);
            if (value >> 16 != user.m_wUserID) continue;
            const std::uint8_t wind = value & 0xFF;
            user.m_byHandWind = wind < 4 ? wind : CQinvarUser::kUnknownWind;
            break;
        }
    }
    m_painter.Panels().DrawSeatPanel(-1);
    return false;
}

// 3011: the deal; the packet carries the own tiles, the other hands are shown as backs.
bool TableTurns::OnDeal(const Packet& packet) {
    const PacketFields fields(packet);
    m_round.m_bGameRunning = true;
    m_window.GetButton(TableCommandWindow::kExitId).Enable(true);
    if (!IsOwnUser(fields.Read<std::uint16_t>(10))) return false;
    int faces[3];
    // A wall cannot be broken where impossible dice say: the deal is not shown then.
    if (!ReadDice(fields, 12, faces)) return false;
    TileCode tiles[17];
    for (int i = 0; i < 17; ++i) {
        const TileCode tile = fields.Read<std::uint8_t>(15 + i);
        tiles[i] = IsValidTile(tile) ? tile : kNoTile;
    }
    if (!DealWall(faces[0], faces[1], faces[2])) return false;
    ShowOwnDeal(tiles);
    return false;
}

// 3012: the flowers of the deal replaced, seat after seat.
bool TableTurns::OnDealFlowers(const Packet& packet) {
    if (!m_animator.ShowCentrePicture(1)) return false;
    m_host.InvalidateTable(m_painter.RestoreBackground(table_layout::kRollAreaSmall));
    m_host.InvalidateTable(m_painter.RestoreBackground(541, 346, 46, 39));
    ReplaceDealFlowers(packet);
    return false;
}

// 3013: flowers drawn during play and replaced from the back of the wall. The tile that
// finally stays comes with the following 3023.
bool TableTurns::OnFlower(const Packet& packet) {
    if (!m_host.PauseScaled(200)) return false;
    m_painter.Discards().ShowLastDiscard(0, kNoTile);
    if (!ReplaceFlowers(packet)) return false;
    m_host.Pause(200);
    return false;
}

// 3014: a seat must discard; for the own seat the discard prompt opens.
bool TableTurns::OnDiscardPrompt(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    m_round.m_bMayDiscard = false;
    m_painter.Panels().MarkTurnSeat(userId);
    m_round.m_wHandSerial = fields.Read<std::uint16_t>(8);
    // Another seat's prompt is only shown: nothing here would ever release it.
    if (!IsOwnUser(userId)) return false;
    m_window.StartCountdown(kPromptDiscard, fields.Read<std::uint8_t>(12));
    // In auto-play the countdown has already discarded and closed the prompt.
    if (m_window.GetPrompt() != kPromptDiscard) return true;
    if (!m_host.IsOwnAutoPlay()) m_window.GetButton(TableCommandWindow::kTipsId).Enable(true);
    m_round.m_bNoMorePass = false;
    if (!g_Users[0].m_nListening && !m_host.IsOwnAutoPlay())
        m_host.PlayTableSound(kSoundAssist, m_host.Sounds().saySelectGetCard);
    m_round.m_bMayDiscard = true;
    return true;
}

// 3016 (and 3017, which leaves the own hand as it is): a seat's discard.
bool TableTurns::OnDiscardShow(const Packet& packet, bool changeOwnHand) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    const TileCode tile = fields.Read<std::uint8_t>(12);
    const int seat = SeatOfUser(g_Users, userId);
    if (seat < 0 || !IsValidTile(tile)) return false;
    const bool own = IsOwnUser(userId);

    m_round.m_bMayDiscard = false;
    m_painter.Forbidden() = ChowForbidden{};
    m_animator.PlayVoice(userId, tile, 0);
    m_painter.Discards().AddToDiscardPool(tile);
    m_painter.Discards().ShowLastDiscard(userId, tile);
    m_painter.Panels().MarkTurnSeat(userId);
    if (own) {
        m_animator.StopTipsHint();
        m_window.GetButton(TableCommandWindow::kTipsId).Enable(false);
        if (changeOwnHand) {
            RemoveOwnDiscard(g_Users[seat], tile, m_window.TakeDiscardSlot());
            if (!m_round.m_bArrangeCard) SortHand(g_Users[seat]);
            m_painter.Hands().RedrawHand(userId, true);
        }
    } else {
        RemoveOtherDiscard(g_Users[seat]);
        m_painter.Hands().ClearNewestTile();
    }
    m_host.PauseScaled(300);
    return false;
}

// 3020: a seat must draw; for the own seat the draw prompt opens.
bool TableTurns::OnDrawPrompt(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    m_round.m_bMayDiscard = false;
    m_round.m_wHandSerial = fields.Read<std::uint16_t>(8);
    m_painter.Panels().MarkTurnSeat(userId);
    if (!IsOwnUser(userId)) return false;
    if (!g_Users[0].m_nListening && !m_host.IsOwnAutoPlay())
        m_host.PlayTableSound(kSoundAssist, m_host.Sounds().sayMoCard);
    m_animator.ShowPromptMark(true);
    m_window.GetButton(TableCommandWindow::kAutoId).Enable(true);
    m_window.StartCountdown(kPromptDraw, fields.Read<std::uint8_t>(12));
    m_round.m_bNoMorePass = false;
    return true;
}

// 3022: the server drew for the own seat; the draw is shown as the own click shows it.
bool TableTurns::OnRedraw(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    m_painter.Panels().MarkTurnSeat(userId);
    if (!IsOwnUser(userId)) return false;
    m_painter.TakeWallFront(1, true);
    if (!m_painter.Hands().ShowDrawSlot()) return false;
    m_painter.Discards().ShowLastDiscard(0, kNoTile);
    return false;
}

// 3023: the tile a seat drew. The own ordinary draw left the wall at the click (or 3022);
// a replacement (front flag 0) comes from the back end.
bool TableTurns::OnTileDrawn(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    const TileCode tile = fields.Read<std::uint8_t>(12);
    const bool fromFront = fields.Read<std::uint8_t>(13) != 0;
    const int seat = SeatOfUser(g_Users, userId);
    const bool own = IsOwnUser(userId);
    // A tile that would not fit the hand (or an own tile that is none) changes nothing, the
    // wall included.
    if (seat < 0 || !HandCanGrow(g_Users[seat]) || (own && !IsValidTile(tile))) return false;

    m_round.m_bMayDiscard = false;
    m_painter.Panels().MarkTurnSeat(userId);
    m_host.PlayTableSound(kSoundEffect, m_host.Sounds().putCard);
    if (own) {
        if (!fromFront) m_painter.TakeWallBack(true);
    } else {
        m_painter.Discards().ShowLastDiscard(0, kNoTile);
        if (fromFront)
            m_painter.TakeWallFront(1, true);
        else
            m_painter.TakeWallBack(true);
    }
    AddDrawnTile(g_Users[seat], own ? tile : kNoTile);
    m_painter.Hands().RedrawHand(userId, true);
    m_host.Pause(100);
    return false;
}
