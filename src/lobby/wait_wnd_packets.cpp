// The waiting room: the server's commands and what they change in the seat records and on the
// screen.
#include "foundation/crypt_ini_file.h"
#include "lobby/wait_wnd.h"
#include "net/packet.h"
#include "room/friend_services.h"
#include "room/lobby_state.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/to_be_master_dlg.h"
#include "room/wait_bodies.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "skin/sound_effect.h"
#include "texts/texts.h"

namespace {

constexpr int kDefaultMasterWaitMs = 4000;
constexpr int kDefaultToBeMasterMs = 3000;
constexpr int kKickedBoxSeconds = 5;

using texts::kKickedByMaster;
using texts::kKickedTitle;

// The record of the entry's player among 1-3: matched by account id, or for a player without
// one (a computer player) by user id; -1 when none.
int FindSeated(std::uint32_t accountId, std::uint16_t userId) {
    // Record 0 is the user's own and is not searched, so callers handle the user separately.
    for (int record = 1; record <= 3; ++record) {
        const CQinvarUser& user = g_Users[record];
        // An empty record is skipped so that its zero ids cannot match a zero in the search.
        if (user.IsEmpty()) continue;
        // The user id counts only when accountId is 0. Callers that hold a real account id can
        // therefore pass 0 for the user id.
        if (accountId != 0 ? user.m_dwAccountID == accountId : user.m_wUserID == userId)
            return record;
    }
    return -1;
}

// Both ids must be zero for a record to be free: a computer player with account 0 and user id 7
// still holds its place. Gives -1 when records 1 to 3 are taken.
int FindFree() {
    for (int record = 1; record <= 3; ++record)
        if (g_Users[record].m_dwAccountID == 0 && g_Users[record].m_wUserID == 0) return record;
    return -1;
}

void Fill(CQinvarUser& user, const SeatEntryBody& entry) {
    // A player named again keeps his picture bytes while his icon type stays the same; the
    // seat entry itself carries none.
    const bool samePicture = user.m_wUserID == entry.userId && user.m_byIconType == entry.iconType;
    // Must run before the ids and icon type below are overwritten, since the comparison needs the
    // old values. In a free record the old user id is 0, so a newcomer never inherits a picture.
    if (!samePicture) user.SetPicture(nullptr, 0);
    user.m_dwAccountID = entry.accountId;
    user.m_wUserID = entry.userId;
    user.m_byChair = entry.chair;
    user.m_llPoints = entry.points;
    user.m_fValue1 = entry.value1;
    user.m_fValue2 = entry.value2;
    user.m_byIconType = entry.iconType;
    for (int i = 0; i < 3; ++i)
        user.m_byState[i] = entry.state[i];
    user.m_byMaster = entry.master;
    user.m_strName = entry.name;
    user.m_strAvatarCode = entry.avatarCode;
}

} // namespace

// The packet is only read here, and the result is 1 whether or not the command is known. Without a
// created window nothing is handled.
int CWaitWnd::OnPacket(Packet* packet) {
    if (!packet || !IsCreated()) return 1;
    switch (packet->command) {
    case NET_WAIT_SEAT_LIST:
        OnSeatList(*packet);
        break;
    case NET_WAIT_PLAYER_JOIN:
        OnPlayerJoin(*packet);
        break;
    case NET_WAIT_PLAYER_LEAVE:
        OnPlayerLeave(*packet);
        break;
    case NET_WAIT_MASTER_CHANGE:
        OnMasterChange(*packet);
        break;
    case NET_WAIT_TABLE_NOTE:
        OnTableNote(*packet);
        break;
    case NET_WAIT_TABLE_STAKE:
        OnTableStake(*packet);
        break;
    case NET_GAME_BEGIN:
        OnGameBegin();
        break;
    case NET_CHAT_LINE:
        OnChat(*packet);
        break;
    case NET_PLAYER_ICON:
        OnIconChange(*packet);
        break;
    case NET_KICKED:
        OnKicked(*packet);
        break;
    default:
        break;
    }
    return 1;
}

int CWaitWnd::FillRecord(const SeatEntryBody& entry) {
    // The user's own seat comes with the join result, never from these lists.
    if (entry.accountId != 0 && entry.accountId == g_Users[0].m_dwAccountID) return -1;
    // A record filled with user id 0 and account 0 would still look free to FindFree, and the next
    // player would overwrite it.
    if (entry.userId == 0) return -1; // names no player
    // Looks for the player before looking for a free record, so a player named twice is updated in
    // place. If account 50 sits in record 2, a second entry for it refills record 2 and takes no
    // other. With no match and no free record the entry is dropped with -1.
    int record = FindSeated(entry.accountId, entry.userId);
    if (record < 0) record = FindFree();
    if (record < 0) return -1;
    Fill(g_Users[record], entry);
    return record;
}

// Blocks the master's start button for a while after the table changes: a join, a departure, a new
// stake or a newly gained mastership. It does nothing for other players.
void CWaitWnd::HoldStart() {
    CSkinButton& start = m_controls.GetButton(kStartId);
    if (!IsMaster() || !start.IsCreated()) return;
    // A negative setting becomes 0 before the cast, as -1 would otherwise turn into 4294967295.
    start.DisableFor(static_cast<unsigned>(
        std::max(0, g_ConfigStore.GetInt("Timer", "MasterWait", kDefaultMasterWaitMs))));
}

void CWaitWnd::OnSeatList(const Packet& packet) {
    for (const SeatEntryBody& entry : ReadSeatList(packet)) {
        const int record = FillRecord(entry);
        // FillRecord gives -1 for an entry it refuses, such as the user's own, and nothing is
        // drawn for it.
        if (record > 0) m_seats.DrawRecord(record);
    }
    FriendCloseSeatedChats();
    // The acknowledgement goes out after the whole list is in the records, and not from a screen
    // that is closing.
    if (IsClosing()) return;
    SendRequest(MakeWaitSeatsAck());
}

void CWaitWnd::OnPlayerJoin(const Packet& packet) {
    SeatEntryBody entry;
    if (!ReadPlayerJoin(packet, entry)) return;
    const int record = FillRecord(entry);
    if (record > 0) m_seats.DrawRecord(record);
    // Runs even when the entry filled no record; the hold does not depend on who joined.
    HoldStart();
    FriendCloseSeatedChats();
}

void CWaitWnd::OnPlayerLeave(const Packet& packet) {
    std::uint32_t accountId = 0;
    // Account 0 is refused because FindSeated would then switch to comparing user ids.
    if (!ReadAccountId(packet, accountId) || accountId == 0) return;
    // Only records 1 to 3 are searched, so a packet that names the user finds nothing here and
    // changes nothing.
    const int record = FindSeated(accountId, 0);
    if (record < 0) return;
    const int position = WaitSeats::PositionOfRecord(record);
    g_Users[record].Reset(true);
    m_seats.ClearSeat(position);
    HoldStart();
}

void CWaitWnd::OnMasterChange(const Packet& packet) {
    std::uint32_t accountId = 0;
    if (!ReadAccountId(packet, accountId)) return;
    // The zero test keeps an unset account id from matching a packet that carries 0.
    const bool toUser = accountId != 0 && accountId == g_Users[0].m_dwAccountID;
    // One master at a time: whoever held the flag before loses it, and the seats show it.
    for (int record = 1; record <= 3; ++record) {
        CQinvarUser& user = g_Users[record];
        if (user.IsEmpty()) continue;
        const std::uint8_t master = !toUser && user.m_dwAccountID == accountId ? 1 : 0;
        // Seats whose flag stays the same are not redrawn. When the mastership moves from record 1
        // to record 3, those two are drawn and record 2 is left alone.
        if (user.m_byMaster == master) continue;
        user.m_byMaster = master;
        m_seats.DrawRecord(record);
    }
    if (!toUser) {
        // Asked before the flag is cleared, so the user's own seat is redrawn only if the
        // mastership was really lost.
        const bool was = IsMaster();
        g_Users[0].m_byMaster = 0;
        if (was) m_seats.DrawSeat(0, 0);
        m_controls.ShowMasterButtons(false);
        return;
    }
    // Set before HoldStart is called, which returns early for anyone who is not master.
    g_Users[0].m_byMaster = 1;
    m_seats.DrawTitle();
    m_seats.RedrawOtherSeats();
    m_controls.ShowMasterButtons(true);
    HoldStart();

    // The notice comes last because it runs modally: the flags, seats and buttons are already
    // right while it is up and other packets arrive.
    CToBeMasterDlg notice(TopLevel());
    notice.m_dwDuration = static_cast<std::uint32_t>(
        std::max(0, g_ConfigStore.GetInt("Timer", "ToBeMaster", kDefaultToBeMasterMs)));
    // Lets OnDestroy cancel the notice. If the screen closes meanwhile, OnDestroy clears the
    // pointer itself, hence the early return below.
    m_pModalBox = &notice;
    RunToBeMaster(notice);
    if (IsClosing()) return;
    m_pModalBox = nullptr;
}

void CWaitWnd::OnTableNote(const Packet& packet) {
    std::string text;
    if (!ReadTableNote(packet, text)) return;
    // One text carries both the password and the note.
    g_TableSettings.SetPasswordAndNote(text);
    m_seats.DrawMarks(true);
}

void CWaitWnd::OnTableStake(const Packet& packet) {
    TableStakeBody stake;
    if (!ReadTableStake(packet, stake)) return;
    // Replaces what OnMaster stored when it sent its request, so the server's answer has the last
    // word on the stake.
    g_TableSettings.base = stake.base;
    g_TableSettings.tai = stake.tai;
    g_TableSettings.mode = stake.mode;
    m_seats.DrawTitle();
    m_seats.RedrawOtherSeats();
    m_controls.ShowStake(stake.base, stake.tai);
    HoldStart();
}

void CWaitWnd::OnChat(const Packet& packet) {
    ChatLineBody chat;
    // An unreadable or empty line adds nothing to the chat. The kind byte decides both the wording
    // and the colour.
    if (!ReadChatLine(packet, chat) || chat.text.empty()) return;
    const LobbyChatLine line = LobbyState::ChatLine(chat.kind, chat.text);
    m_controls.AppendChat(line.text, LobbyState::ChatKindColour(chat.kind), false, false, false);
}

void CWaitWnd::OnIconChange(const Packet& packet) {
    PlayerIconBody icon;
    if (!ReadPlayerIcon(packet, icon) || icon.accountId == 0) return;
    // For the user's own account the seat is just redrawn; the packet's icon data is not copied
    // into record 0.
    if (icon.accountId == g_Users[0].m_dwAccountID) {
        m_seats.DrawSeat(0, 0);
        return;
    }
    const int record = FindSeated(icon.accountId, 0);
    if (record < 0) return;
    CQinvarUser& user = g_Users[record];
    user.m_byIconType = icon.iconType;
    // Each icon type brings its own data: the avatar code is replaced for the avatar type, the
    // picture bytes for JPEG and GIF. Other types leave both as they were.
    if (icon.iconType == kIconTypeAvatar) user.m_strAvatarCode = icon.avatarCode;
    if (icon.iconType == kIconTypeJpeg || icon.iconType == kIconTypeGif)
        user.SetPicture(icon.picture.data(), icon.picture.size());
    m_seats.DrawRecord(record);
}

void CWaitWnd::OnGameBegin() {
    if (CScreenHost* host = ScreenHost()) host->RequestScreen(kScreenTable, 0);
}

void CWaitWnd::OnKicked(const Packet& packet) {
    std::uint8_t reason = 0;
    if (!ReadKicked(packet, reason)) return;
    // Reason 0 means the master removed the player and has its own sound and text; any other value
    // shows the text for a table closed by the system.
    if (reason == 0) PlayKindSound(kSoundAssist, SkinSoundPath("KickOut"));
    {
        // Unlike the box in OnExit, this one is not put in m_pModalBox, so OnDestroy does not
        // cancel it. The auto-close bounds how long it waits.
        CMessageBoxDlg box(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kPlainBody, g_pMainDlg);
        box.m_strTitle = kKickedTitle;
        box.m_strMessage = reason == 0 ? kKickedByMaster : texts::kTableClosedBySystem;
        box.m_nAutoClose = kKickedBoxSeconds;
        RunMessageBox(box);
    }
    // The screen went while the box was up: its switch is made already.
    if (IsClosing()) return;
    if (CScreenHost* host = ScreenHost()) host->RequestScreen(kScreenLobby, 0);
}
