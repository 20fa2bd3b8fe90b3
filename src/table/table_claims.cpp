// The claims: the offers made to the own seat (to declare ready, to claim a discard or
// a kong) and every seat's claim, kong, ready declaration and win as the server announces it.
// A claim the seat's hand cannot take (a sixth meld, a hand past its last slot, a tile the own
// hand does not hold) changes nothing: the pool, the wall and the hands stay as they were.
#include "table/table_claims.h"
#include "net/packet_fields.h"
#include "skin/screen_host.h"
#include "table/hand_ops.h"
#include "table/own_seat.h"
#include "table/prompt_state.h"
#include "table/seat_lookup.h"
#include "table/table_animator.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_painter.h"
#include "table/table_requests.h"
#include "table/table_round.h"
#include "table/table_sounds.h"

namespace {

constexpr std::uint8_t kListenMask = kClaimListen;
constexpr unsigned kShakeMs = 1000;
constexpr unsigned kShakeOwnDiscard = 5;
constexpr unsigned kShakeOther = 10;

// Kinds of the action frame.
enum ClaimFrame { kFrameChow, kFramePong, kFrameKong, kFrameListen, kFrameWin, kFrameSelfDrawn };

void Shake(unsigned amplitude) {
    if (CScreenHost* host = ScreenHost()) host->ShakeMainWindow(kShakeMs, amplitude);
}

// Whether `apply` would succeed on the seat's tiles, tried on a copy.
template <typename Apply>
bool WouldApply(const CQinvarUser& seat, Apply apply) {
    CQinvarUser trial = seat;
    return apply(trial);
}

} // namespace

TableClaims::TableClaims(const TableCommandContext& context) : TableCommandFamily(context) {}

// The claim of one NET_T_ACTION, read once.
struct TableClaims::Claim {
    std::uint16_t userId = 0;
    std::uint16_t otherId = 0;
    std::uint8_t action = kClaimNone;
    std::uint8_t detail[3] = {};
};

// 3018: the own seat may declare itself ready; answered through the action bar as an offer
// whose only choice is the declaration.
bool TableClaims::OnListenOffer(const Packet& packet) {
    return OnClaimOptions(packet);
}

// 3026 (and 3018): the own seat may claim the discard (or, after its draw, a kong or the win).
bool TableClaims::OnClaimOptions(const Packet& packet) {
    const PacketFields fields(packet);
    const bool listen = packet.command == NET_T_LISTEN_OFFER;
    m_round.m_bMayDiscard = false;
    const std::uint16_t serial = fields.Read<std::uint16_t>(8);
    if (!IsOwnUser(fields.Read<std::uint16_t>(10))) return false;
    if (m_host.IsOwnAutoPlay()) {
        m_window.SendPacket(MakeTableRequest(NET_T_AUTO_ACT, serial, g_wUserID), 12);
        return false;
    }
    if (!g_Users[0].m_nListening)
        m_host.PlayTableSound(kSoundAssist, m_host.Sounds().saySelectGetCard);
    m_round.m_wHandSerial = serial;
    if (!listen) m_round.m_claimOptions.reset(CopyPacket(packet.Bytes(), packet.Length()));
    const std::uint8_t mask = listen ? kListenMask : fields.Read<std::uint8_t>(13);
    if (m_window.OpenActionBar(fields.Read<std::uint8_t>(12), mask,
                               listen ? NET_T_LISTEN_OFFER : NET_T_CLAIM_OPTIONS))
        return true;
    // No bar to ask with: declined at once.
    const TileCode none[3] = {};
    if (listen)
        m_window.SendPacket(MakeListenReply(serial, g_wUserID, 0), 16);
    else
        m_window.SendPacket(MakeClaimReply(serial, g_wUserID, kClaimNone, none), 20);
    return false;
}

// 3028: a seat's claim, kong, ready declaration or win.
bool TableClaims::OnAction(const Packet& packet) {
    const PacketFields fields(packet);
    Claim claim;
    claim.userId = fields.Read<std::uint16_t>(10);
    claim.otherId = fields.Read<std::uint16_t>(12);
    claim.action = fields.Read<std::uint8_t>(14);
    for (int i = 0; i < 3; ++i)
        claim.detail[i] = fields.Read<std::uint8_t>(15 + i);
    if (claim.action == kClaimNone) return false;

    // Remembered before the panel is cleared: a ready declaration shows it again.
    const std::uint16_t lastDiscardUser = m_painter.Discards().LastDiscardUser();
    const TileCode lastDiscardTile = m_painter.Discards().LastDiscardTile();
    m_round.m_bMayDiscard = false;
    m_painter.Discards().ShowLastDiscard(0, kNoTile);
    m_painter.Panels().MarkTurnSeat(0);
    if (!m_host.Pause(50)) return false;
    const int seatIndex = SeatOfUser(g_Users, claim.userId);
    if (seatIndex < 0) return false;
    CQinvarUser& seat = g_Users[seatIndex];
    const std::uint16_t user = claim.userId;
    const bool own = IsOwnUser(user);

    switch (claim.action) {
    case kClaimChow:
    case kClaimPong:
    case kClaimKong:
        if (!ShowMeldClaim(claim, seat)) return false;
        // The hand shown with its new meld.
        m_painter.Hands().RedrawHand(user, true);
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().sortGetCard);
        m_host.PauseScaled(500);
        return false;
    case kClaimListen:
        m_animator.PlayVoice(user, 0, 4);
        m_animator.ShowPromptMark(false);
        if (!m_animator.PlayActionAnimation(user, kFrameListen, kNoTile)) return false;
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().listen);
        m_painter.Panels().MarkListening(user);
        if (!m_host.PauseScaled(500)) return false;
        if (own) {
            seat.m_nListening = 1;
            m_painter.Discards().ShowLastDiscard(lastDiscardUser, lastDiscardTile);
            m_host.PauseScaled(500);
        }
        return false;
    default:
        return ShowWinClaim(claim, seat);
    }
}

// A chow, pong or kong taken into the seat's melds; false when the hand cannot take it or the
// table went during the animation.
bool TableClaims::ShowMeldClaim(const Claim& claim, CQinvarUser& seat) {
    const std::uint16_t user = claim.userId;
    const bool own = IsOwnUser(user);
    switch (claim.action) {
    case kClaimChow: {
        const TileCode a = claim.detail[0], claimed = claim.detail[1], b = claim.detail[2];
        const auto apply = [&](CQinvarUser& s) { return ApplyChow(s, own, a, claimed, b); };
        if (!IsValidTile(a) || !IsValidTile(claimed) || !IsValidTile(b) || !WouldApply(seat, apply))
            return false;
        m_animator.PlayVoice(user, 0, 1);
        if (!m_animator.PlayActionAnimation(user, kFrameChow, claimed)) return false;
        m_painter.Discards().RemoveLastDiscard();
        apply(seat);
        if (own) m_painter.Forbidden() = ChowForbiddenTiles(a, claimed, b);
        return true;
    }
    case kClaimPong: {
        const TileCode tile = claim.detail[0];
        const auto apply = [&](CQinvarUser& s) { return ApplyPong(s, own, tile); };
        if (!IsValidTile(tile) || !WouldApply(seat, apply)) return false;
        m_animator.PlayVoice(user, 0, 2);
        if (!m_animator.PlayActionAnimation(user, kFramePong, tile)) return false;
        m_painter.Discards().RemoveLastDiscard();
        apply(seat);
        if (own) m_painter.Forbidden() = ChowForbidden{tile, kNoTile};
        return true;
    }
    case kClaimKong: {
        // 100 and above marks a concealed kong, 100 itself included.
        const bool concealed = claim.detail[0] >= kConcealedMark;
        const TileCode tile = WithoutConcealedMark(claim.detail[0]);
        const bool added = claim.detail[1] == 1;
        const bool onDiscard = claim.detail[2] == 2 && !concealed;
        const auto apply = [&](CQinvarUser& s) {
            return added ? ApplyAddedKong(s, own, tile) : ApplyKong(s, own, tile, concealed);
        };
        if (!IsValidTile(tile) || !WouldApply(seat, apply)) return false;
        m_animator.PlayVoice(user, 0, 3);
        if (!m_animator.PlayActionAnimation(user, kFrameKong, concealed ? kNoTile : tile))
            return false;
        if (onDiscard) m_painter.Discards().RemoveLastDiscard();
        apply(seat);
        return true;
    }
    default:
        return false;
    }
}

// A win on a discard, a self-drawn win or another winning hand: shown, then held for the
// result (true: replay holds until it is shown); false when the table went meanwhile.
bool TableClaims::ShowWinClaim(const Claim& claim, CQinvarUser& seat) {
    const std::uint16_t user = claim.userId;
    const bool own = IsOwnUser(user);
    switch (claim.action) {
    case kClaimWinOnDiscard: {
        const TileCode tile = IsValidTile(claim.detail[0]) ? claim.detail[0] : kNoTile;
        m_animator.PlayVoice(user, 0, 5);
        // The winning tile joins the hand as its newest; a hand already full only shows it.
        if (seat.m_byLastConcealed < CQinvarUser::kHandSlots - 1)
            AddDrawnTile(seat, own ? tile : kNoTile);
        m_painter.Hands().DrawNewestTile(user, tile, kTileStandingFull);
        if (!m_animator.PlayActionAnimation(user, kFrameWin, kNoTile)) return false;
        m_painter.Discards().RemoveLastDiscard();
        if (IsOwnUser(claim.otherId)) Shake(kShakeOwnDiscard);
        m_window.StartCountdown(kPromptWinShown, 1);
        return true;
    }
    case kClaimSelfDrawn:
    case kClaimEightFlowers:
        m_animator.PlayVoice(user, 0, 6);
        if (!m_animator.PlayActionAnimation(user, kFrameSelfDrawn, kNoTile)) return false;
        if (!own) Shake(kShakeOther);
        m_window.StartCountdown(kPromptWinShown, 1);
        return true;
    case kClaimSevenRobOne:
        m_animator.PlayVoice(user, 0, 5);
        if (!m_animator.PlayActionAnimation(user, kFrameWin, kNoTile)) return false;
        if (!IsOwnUser(claim.otherId)) Shake(kShakeOther);
        m_window.StartCountdown(kPromptWinShown, 1);
        return true;
    default:
        return false;
    }
}
