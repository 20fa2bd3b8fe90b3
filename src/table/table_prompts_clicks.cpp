// The prompts' mouse buttons and popups: the table-information box, the player menu on a seat
// panel, the pass request, the tile drag's start, and the answers of the action bar and the
// claim choosers.
#include "table/table_prompts.h"

#include "foundation/crypt_ini_file.h"
#include "net/network_client.h"
#include "net/packet_fields.h"
#include "platform/ui/window.h"
#include "room/friend_services.h"
#include "room/lobby_state.h"
#include "room/player_menu.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/skin_menu.h"
#include "skin/stock_icons.h"
#include "table/hand_ops.h"
#include "table/qinvar16_wnd.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/table_requests.h"
#include "table/table_round.h"
#include "table/table_services.h"
#include "table/tile_drag.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using texts::kTableInfo;
// Turns mouse clicks on the table and the answers of its popups into prompt actions and requests
// to the server. A left click goes to the round indicator first and otherwise to
// HandlePromptClick; a right click tries the seat panels, then a tile drag, then a pass request.
// When the action bar ends, its choice goes out as a listen or claim reply, and the hold is
// lowered afterwards. The window may go while the player menu or a claim chooser is open, so
// IsClosing is tested before the work goes on.
constexpr int kDefaultPopupMenuMs = 5000;

// The claim options: +8 serial, +12 seconds, +14 entry count, from +15 entries of 11 bytes:
// +0 the action, +1 the number of ways n, +2 the ways (three tiles a chow run, one a kong).
constexpr std::size_t kOptionSeconds = 12, kOptionCount = 14, kOptionEntries = 15;
// One action byte, one count byte and nine tile bytes, which is room for three chow runs of three
// tiles.
constexpr std::size_t kOptionEntrySize = 11;
constexpr int kMaxChowRuns = 3, kMaxKongTiles = 4;

// The tiles of the chosen action as the claim options offer them; the choosers run when
// there is more than one way. The action becomes 0 after a Cancel and when a chow or kong
// ends with no tiles to name.
struct ClaimChoice {
    // A chow fills all three tiles, a kong just the first.
    std::uint8_t action = kClaimNone;
    TileCode tiles[3] = {};
};

} // namespace

// ---- Left button ----

void TablePrompts::OnLButtonDown(CPoint point) {
    // Tested ahead of the guards below, so the box can be opened while a prompt click is being
    // handled or the action bar is up. With the box already open, a click here goes on to the
    // prompt like any other.
    if (!m_window.IsInfoBoxOpen() && m_painter.Panels().IsRoundIndicatorShown() &&
        table_layout::kRoundIndicator.PtInRect(point)) {
        ShowTableInfo();
        return;
    }
    // While the action bar waits for its answer, a click must not answer a prompt as well.
    if (m_bClickReentry || m_window.Services().IsActionBarOpen()) return;
    HandlePromptClick(point);
}

void TablePrompts::ShowTableInfo() {
    char text[160];
    std::snprintf(text, sizeof text, kTableInfo, static_cast<int>(g_TableSettings.number),
                  static_cast<int>(g_TableSettings.base), static_cast<int>(g_TableSettings.tai),
                  m_round.m_nGames);
    auto box = std::make_unique<CMessageBoxDlg>(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kTextBody,
                                                m_table.TopLevel());
    box->m_strMessage = text;
    box->SetNotify(m_table.Handle(), WM_APP_TABLE_POPUP_DONE);
    // On failure the unique_ptr frees the box. On success release() hands it to the window, as the
    // box outlives this call and reports its end by message.
    if (!box->Create()) return;
    box->Show(true);
    m_window.KeepInfoBox(box.release());
}

// ---- Right button ----

void TablePrompts::OnRButtonDown(CPoint point) {
    // Panels come before the auto-play and play-under-way tests, so the player menu opens at those
    // times too. Empty and computer seats have no menu, and a click on them falls through.
    for (int seat = 0; seat < 4; ++seat) {
        const CQinvarUser& user = g_Users[seat];
        if (m_painter.Panels().PanelRect(seat).PtInRect(point) && !user.IsEmpty() &&
            !user.IsComputer()) {
            OpenPlayerMenu(seat, point);
            return;
        }
    }
    if (m_host.IsOwnAutoPlay() || !m_round.m_bPlayUnderWay || m_window.Services().IsActionBarOpen())
        return;
    // With arranging on, a right click on a concealed tile drags it and asks for no pass; a click
    // beside the tiles goes on to the pass request.
    if (m_round.m_bArrangeCard) {
        const CQinvarUser& own = g_Users[0];
        for (int slot = own.m_byFirstConcealed;
             slot >= 1 && slot <= own.m_byLastConcealed && slot < CQinvarUser::kHandSlots; ++slot) {
            if (m_painter.Hands().SlotRect(0, slot).PtInRect(point)) {
                m_drag.Start(slot, point);
                return;
            }
        }
    }
    if (m_round.m_bNoMorePass || (m_wPrompt != kPromptDiscard && m_wPrompt != kPromptDraw)) return;
    m_window.SetPassWait(true);
    // Adding 100 marks the prompt as waiting for the pass answer. Further clicks then match no
    // prompt and no second request goes out. The countdown keeps running under the old id, and
    // OnCountdownExpired uses the same offset to bring the prompt back when time runs out.
    m_wPrompt = static_cast<std::uint16_t>(m_wPrompt + 100);
    m_window.SendPacket(MakeTableRequest(NET_T_PASS_REQ, 0, g_wUserID), 12);
}

void TablePrompts::OpenPlayerMenu(int seat, CPoint point) {
    if (seat < 0 || seat > 3) return;
    const CQinvarUser& user = g_Users[seat];
    const bool own = seat == 0;
    CScreenHost* host = ScreenHost();
    const bool community = host ? host->CommunityAllowed() : true;

    PlayerMenuLook look;
    // The statistics items are greyed on the own panel and when the host does not allow the
    // community; without a host they count as allowed.
    look.statsFlags = own || !community ? MF_GRAYED : 0u;
    look.ownPictureItems = own;
    const std::unique_ptr<CMenuXP> menu = MakePlayerMenu(user, look);

    // What the seat holds is copied: the player may leave while the menu is open.
    const std::uint16_t userId = user.m_wUserID;
    const std::string name = user.m_strName;
    const int delay = g_ConfigStore.GetInt("Timer", "PopUpMenu", kDefaultPopupMenuMs);
    // A configured delay of zero or less becomes 0, which sets no timer.
    const unsigned closeMs = delay > 0 ? static_cast<unsigned>(delay) : 0u;
    if (closeMs && m_table.IsCreated()) m_table.SetTimer(CQinvar16Wnd::kTimerPopupMenu, closeMs);
    const unsigned choice = static_cast<unsigned>(
        m_window.Services().TrackPlayerMenu(*menu, m_table.ClientToScreen(point), closeMs));
    if (m_window.IsClosing()) return;
    if (m_table.IsCreated()) m_table.KillTimer(CQinvar16Wnd::kTimerPopupMenu);
    ApplyPlayerMenuChoice(choice, userId, name, host,
                          [this](Packet* packet) { m_window.Services().SendRequest(packet); });
}

// ---- The action bar ----

void TablePrompts::OnActionBarDone(std::intptr_t context) {
    const std::uint8_t choice = m_window.Services().TakeActionBarChoice();
    if (context == NET_T_LISTEN_OFFER) {
        // Any choice but listen is sent as 0, so the server gets an answer to a refusal too.
        const std::uint8_t ready = choice == kClaimListen ? kClaimListen : 0;
        m_window.SendPacket(MakeListenReply(m_round.m_wHandSerial, g_wUserID, ready), 16);
    } else if (context == NET_T_CLAIM_OPTIONS) {
        SendClaimReply(choice);
        // The window went while a chooser was open, so the hold is left alone.
        if (m_window.IsClosing()) return;
    }
    m_window.LowerHold();
}

// Looks up the chosen action in the stored claim options to find its tiles, asking the player when
// there are several ways, and sends one reply. Without options the current hand serial is used,
// and a chow or kong, having no tiles, goes out as kClaimNone.
void TablePrompts::SendClaimReply(std::uint8_t choice) {
    // The copy is freed however the reply ends.
    const PacketPtr options = std::move(m_round.m_claimOptions);
    std::uint16_t serial = m_round.m_wHandSerial;
    ClaimChoice reply;
    reply.action = choice;
    if (options) {
        const PacketFields fields(*options);
        serial = fields.Read<std::uint16_t>(8);
        const int seconds = fields.Read<std::uint8_t>(kOptionSeconds);
        // Counts the whole entries the packet really holds: 40 bytes give (40 - 15) / 11 = 2, so a
        // count byte of 3 is cut to 2. Testing the length first keeps the subtraction from going
        // below zero.
        const std::size_t room = fields.Length() > kOptionEntries
                                     ? (fields.Length() - kOptionEntries) / kOptionEntrySize
                                     : 0;
        const std::size_t count =
            std::min<std::size_t>(fields.Read<std::uint8_t>(kOptionCount), room);
        for (std::size_t e = 0; e < count; ++e) {
            const std::size_t at = kOptionEntries + e * kOptionEntrySize;
            // The first entry with the chosen action decides; the break below ends the search.
            if (fields.Read<std::uint8_t>(at) != choice) continue;
            const int ways = fields.Read<std::uint8_t>(at + 1);
            if (choice == kClaimChow) {
                // The cap keeps the reads inside this entry and inside `offered`: a count of 5
                // still reads 9 bytes.
                const int runs = std::min(ways, kMaxChowRuns);
                TileCode offered[3 * kMaxChowRuns] = {};
                for (int i = 0; i < 3 * runs; ++i)
                    offered[i] = fields.Read<std::uint8_t>(at + 2 + static_cast<std::size_t>(i));
                // A single run needs no question and is copied as it stands; with none the tiles
                // stay unset and the check at the end drops the chow.
                if (runs > 1) {
                    const int answer =
                        m_window.Services().RunChowChooser(offered, runs, seconds, reply.tiles);
                    if (m_window.IsClosing()) return;
                    if (answer == 0) reply.action = kClaimNone;
                } else if (runs == 1) {
                    std::copy(offered, offered + 3, reply.tiles);
                }
            } else if (choice == kClaimKong) {
                // Each way of a kong is a single tile, so the number of ways is also the number of
                // bytes to read. The concealed mark is removed before the chooser or the reply
                // sees the code.
                const int tiles = std::min(ways, kMaxKongTiles);
                TileCode offered[kMaxKongTiles] = {};
                for (int i = 0; i < tiles; ++i)
                    offered[i] = WithoutConcealedMark(
                        fields.Read<std::uint8_t>(at + 2 + static_cast<std::size_t>(i)));
                if (tiles > 1) {
                    const int answer = m_window.Services().RunKongChooser(offered, tiles, seconds,
                                                                          &reply.tiles[0]);
                    if (m_window.IsClosing()) return;
                    if (answer == 0) reply.action = kClaimNone;
                } else if (tiles == 1) {
                    reply.tiles[0] = offered[0];
                }
            }
            break;
        }
    }
    // Worked out after the choosers, so a cancelled chow or kong counts as needing no tiles and
    // whatever was filled in is cleared. A chow must name three valid tiles and a kong one;
    // otherwise the reply becomes kClaimNone, but it is still sent.
    const bool needsTiles = reply.action == kClaimChow || reply.action == kClaimKong;
    const bool named = IsValidTile(reply.tiles[0]) &&
                       (reply.action != kClaimChow ||
                        (IsValidTile(reply.tiles[1]) && IsValidTile(reply.tiles[2])));
    if (!needsTiles || !named) std::fill(std::begin(reply.tiles), std::end(reply.tiles), kNoTile);
    if (needsTiles && !named) reply.action = kClaimNone;
    m_window.SendPacket(MakeClaimReply(serial, g_wUserID, reply.action, reply.tiles), 20);
}
