// The lobby window's mouse: joining a table (re-join guard, password prompt, waiting box), the
// join result, double clicks (statistics, a table's progress), the player menu, hovering and
// the mouse wheel.
#include "lobby/lobby_wnd.h"

#include "foundation/wait_with_messages.h"
#include "lobby/lobby_wnd_texts.h"
#include "lobby/rejoin_guard.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/core/text.h"
#include "room/friend_services.h"
#include "room/wait_session_dlg.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "skin/skin_menu.h"

#include <algorithm>
#include <cstdio>

namespace {

// The re-join notice closes by itself after this many seconds.
constexpr int kRejoinBoxSeconds = 5;
// The pause after a join result before the lobby acts on it.
constexpr std::uint32_t kJoinResultPauseMs = 500;
// The player menu's commands and their icons in the skin's icon list.
constexpr unsigned kMenuAddFriend = 2, kMenuAddBlackList = 3, kMenuSendMessage = 4;
constexpr int kIconAddFriend = 20, kIconAddBlackList = 21, kIconSendMessage = 23;

// A null request is dropped here, so callers can pass on the result of a packet maker without
// testing it.
void SendRequest(Packet* request) {
    if (request) theNetworkClient.SendPacket(request, request->Length(), false);
}

// The inner rectangle is relative to the cell's top left corner: with a cell at left 100, an inner
// span of 10 to 30 is tested as 110 to 130.
bool InRect(const CRect& inner, const CRect& cell, CPoint point) {
    return CRect(cell.left + inner.left, cell.top + inner.top, cell.left + inner.right,
                 cell.top + inner.bottom)
        .PtInRect(point);
}

} // namespace

// ---- Clicks ----

void CLobbyWnd::OnLButtonDown(CPoint point) {
    // A click passes its tests in order: cell, table number, game running, seat taken, note icon,
    // re-join guard, seat, password. The first that fails or handles it ends the click, and only
    // one that passes them all reaches SendJoin.
    const LobbyTableGrid::CellHit hit = m_grid.HitTestTable(point);
    if (hit.column < 0 || m_bBusy) return;
    const int number = m_grid.TableAt(hit.column, hit.row);
    if (number == 0) return; // past the highest table
    const int seat = m_grid.HitTestSeat(point, hit.rect);

    // A number without an entry is an empty table: it has no game, note or password to check, so a
    // click on one of its seats goes straight to the join request.
    if (const LobbyTable* table = FindTable(number)) {
        if (table->inPlay) return;
        if (seat >= 0 && table->seats[seat] != 0 && FindUser(table->seats[seat])) return;
        if (!table->note.empty() && InRect(LobbyTableGrid::kNoteIconRect, hit.rect, point)) {
            m_boxes.ShowNote(TopLevel(), table->note, Handle(), WM_APP_LOBBY_POPUP_DONE);
            return;
        }
        // Tested before the seat, so a click anywhere else in a guarded table's cell brings up the
        // notice too.
        if (RejoinGuardBlocks(number)) return;
    }
    if (seat < 0) return;

    const LobbyTable* table = FindTable(number);
    if (table && !table->password.empty()) {
        // The prompt's table is noted so that ApplyEffects can close the prompt when a change to
        // that table calls for it; -1 afterwards means no prompt is open.
        m_boxes.SetPromptTable(number);
        std::string typed;
        const bool confirmed = AskPassword(typed);
        if (IsClosing()) return;
        m_boxes.SetPromptTable(-1);
        // Packets are handled while the prompt is up, so the window may have become busy since the
        // test at the top.
        if (!confirmed || m_bBusy) return;
        // The table may have closed, started or changed its password while the prompt was up.
        table = FindTable(number);
        if (!table || table->inPlay) return;
        // The typed text is held against the password as it is now, without regard to case. A
        // table whose password was removed meanwhile accepts whatever was typed.
        if (!table->password.empty() && !platform::Big5EqualsIgnoreCase(typed, table->password))
            return;
    }
    SendJoin(number, seat);
}

bool CLobbyWnd::RejoinGuardBlocks(int number) {
    const int left = RejoinSecondsLeft(*m_rejoinGuard, static_cast<std::uint16_t>(number),
                                       std::time(nullptr), m_nRejoinWait);
    // Zero or less means that no wait is left and the click may go on. Otherwise the box runs a
    // nested wait, after which no member is touched and the caller returns at once.
    if (left <= 0) return false;
    char text[128];
    std::snprintf(text, sizeof text, lobbytext::kRejoinWait, left);
    ShowMessageBox(lobbytext::kMessageTitle, text, false, kRejoinBoxSeconds);
    return true;
}

void CLobbyWnd::SendJoin(int number, int seat) {
    // Set before the request goes out, so that a second click cannot send another join. A refusal
    // clears it in OnJoinResult, and newly read contents clear it too.
    m_bBusy = true;
    m_grid.ClearHover();
    m_boxes.OpenWaitSession(g_pMainDlg ? g_pMainDlg : TopLevel(), this);
    SendRequest(
        MakeJoinRequest(static_cast<std::uint16_t>(number), static_cast<std::uint8_t>(seat)));
}

// ---- The join result ----

void CLobbyWnd::OnJoinResult(const Packet& packet) {
    JoinResultBody result;
    if (!ReadJoinResult(packet, result)) return;

    // On a refusal the window stays busy through the pause and the box, and takes clicks again
    // only once the player has closed the box.
    if (result.code != kJoinOk) {
        m_boxes.DestroyWaitSession();
        WaitWithMessages(kJoinResultPauseMs);
        if (IsClosing()) return;
        ShowMessageBox(lobbytext::kErrorTitle, JoinRefusalText(result.code, result.value), false,
                       0);
        if (IsClosing()) return;
        m_bBusy = false;
        return;
    }

    CScreenHost* host = ScreenHost();
    ApplyJoinAccepted(result, g_wUserID, host ? host->AccountId() : 0,
                      host ? host->AccountName() : std::string());
    WaitWithMessages(kJoinResultPauseMs);
    if (IsClosing()) return;

    // The list is shared with later lobbies, so the entry made here still counts when the player
    // comes back from the table.
    RecordRejoinGuard(*m_rejoinGuard, result.table, result.master == 1, std::time(nullptr),
                      m_nRejoinWait);

    if (result.value != kJoinNextWaitingRoom) return; // stays busy until the screen changes
    m_boxes.DestroyWaitSession();
    // The host is asked for again, since messages were handled during the pause.
    if (CScreenHost* h = ScreenHost()) h->RequestScreen(kScreenWait, 0);
}

// ---- Double clicks and the player menu ----

void CLobbyWnd::OnLButtonDblClk(CPoint point) {
    if (m_bBusy) return;
    const LobbyTableGrid::CellHit hit = m_grid.HitTestTable(point);
    if (hit.column < 0) return;
    const LobbyTable* table = FindTable(m_grid.TableAt(hit.column, hit.row));
    if (!table) return;
    const int seat = m_grid.HitTestSeat(point, hit.rect);
    // A seat takes precedence over the table's picture: a double click on one ends here, even when
    // the seat is empty.
    if (seat >= 0) {
        const std::uint16_t userId = table->seats[seat];
        if (userId != 0 && FindUser(userId)) SendRequest(MakeStatsRequest(userId));
        return;
    }
    // One progress query at a time: the flag stays set until OnTableProgress reads the answer and
    // stops the timer, or the time-out passes.
    if (!InRect(LobbyTableGrid::kTablePictureRect, hit.rect, point) || m_bProgressPending) return;
    m_bProgressPending = true;
    // An unanswered query must not block the next one for the lobby's life.
    SetTimer(kTimerProgressQuery, m_nProgressTimeoutMs);
    SendRequest(MakeTableProgressRequest(table->number));
}

void CLobbyWnd::OnRButtonDown(CPoint point) {
    if (m_bBusy) return;
    const LobbyTableGrid::CellHit hit = m_grid.HitTestTable(point);
    if (hit.column < 0) return;
    const LobbyTable* table = FindTable(m_grid.TableAt(hit.column, hit.row));
    if (!table) return;
    const int seat = m_grid.HitTestSeat(point, hit.rect);
    if (seat < 0 || table->seats[seat] == 0) return;
    const LobbyUser* user = FindUser(table->seats[seat]);
    if (!user) return;
    // The player may leave while the menu is up: his name is kept.
    const std::string name = user->name;

    CScreenHost* host = ScreenHost();
    // Without a host the two list commands stay enabled. The same value is tested again after the
    // menu closes, so a greyed command does nothing even if it is returned.
    const unsigned community = (!host || host->CommunityAllowed()) ? 0 : MF_GRAYED;
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(lobbytext::kPlayerMenuTitle);
    menu->AppendODMenu(0,
                       std::make_unique<CMenuXPText>(kMenuSendMessage, lobbytext::kMenuSendMessage,
                                                     IconListPicture(kIconSendMessage)));
    menu->AppendODMenu(community,
                       std::make_unique<CMenuXPText>(kMenuAddFriend, lobbytext::kMenuAddFriend,
                                                     IconListPicture(kIconAddFriend)));
    menu->AppendODMenu(
        community, std::make_unique<CMenuXPText>(kMenuAddBlackList, lobbytext::kMenuAddBlackList,
                                                 IconListPicture(kIconAddBlackList)));
    // The menu is a nested wait as well; a menu closed without a choice gives 0 and falls through
    // to the default.
    const int command = TrackPlayerMenu(*menu, point);
    if (IsClosing()) return;
    switch (command) {
    case kMenuAddFriend:
        if (!community) FriendAddFriend(name);
        break;
    case kMenuAddBlackList:
        if (!community) FriendAddBlackList(name);
        break;
    case kMenuSendMessage:
        FriendOpenChat(name);
        break;
    default:
        break;
    }
}

// ---- Hovering and the wheel ----

void CLobbyWnd::OnMouseMove(CPoint point) {
    // Done before any test, so moves outside the grid or while busy also restart the countdown.
    // OnIdleTick acts once the counter was already below zero: with a limit of 60 that is the 62nd
    // tick after the last move.
    m_nIdleCounter = m_nIdleLimit;
    const LobbyTableGrid::CellHit hit = m_grid.HitTestTable(point);
    if (hit.column < 0 || m_bBusy) {
        m_grid.ClearHover();
        SetClassCursor(platform::Cursor::Arrow);
        return;
    }
    m_grid.SetHover(hit);
    // The seat mark is dropped first and set again below only over a taken seat, so it cannot
    // linger when the mouse moves on within the cell.
    m_grid.SetHoverSeat(-1, -1);
    const int number = m_grid.TableAt(hit.column, hit.row);
    // The hand appears only over a free seat: an empty one at a table without a running game, or
    // any seat of a table that has no entry.
    platform::Cursor cursor = platform::Cursor::Arrow;
    if (number != 0) {
        const int seat = m_grid.HitTestSeat(point, hit.rect);
        if (const LobbyTable* table = FindTable(number)) {
            m_grid.ShowTableStake(table->base, table->tai);
            if (seat >= 0) {
                // A seat counts as taken by its id alone: its player may be out of the lobby.
                if (table->seats[seat] != 0) {
                    m_grid.SetHoverSeat(seat, number);
                } else if (!table->inPlay) {
                    cursor = platform::Cursor::Hand;
                }
            }
        } else {
            // A table without an entry has no stake of its own, so the lobby's default is shown.
            m_grid.ShowTableStake(m_state.DefaultBase(), m_state.DefaultTai());
            if (seat >= 0) cursor = platform::Cursor::Hand;
        }
    }
    SetClassCursor(cursor);
}

void CLobbyWnd::OnMouseWheel(int delta) {
    if (delta == 0) return;
    // One row for each wheel message, whatever its size: a delta of 120 goes up one row, and -360
    // goes down one. Busy is not tested, so the grid can be scrolled while a join is pending.
    m_grid.ScrollTo(m_grid.ScrollRow() + (delta < 0 ? 1 : -1));
}
