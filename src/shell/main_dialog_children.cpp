// The main dialog's modeless dialogs and its friend tree: what each dialog's end does
// (WM_APP_DIALOG_CLOSED with its template number), the openers of the profile dialogs, the
// friend tree's fill and updates, and its double-click and right-click.
#include "shell/main_dialog.h"

#include "foundation/app_globals.h"
#include "foundation/error_log.h"
#include "foundation/registry.h"
#include "net/network_client.h"
#include "shell/account_state.h"
#include "shell/friend_commands.h"
#include "shell/friend_menu_state.h"
#include "skin/attention_frame.h"
#include "skin/message_box_dlg.h"
#include "skin/skin_menu.h"
#include "texts/texts.h"

namespace {

// The lParam with which a dialog reports that the user confirmed; any other value is handled as a
// cancel.
constexpr std::intptr_t kResultOk = 1;
constexpr std::uint16_t kPopupKeyMask = 0xFFFF;
// The friend tree menu's side bar.
using texts::kFriendMenuTitle;
constexpr char kFriendListKey[] = "FriendList";
// These numbers index m_strGroupKeys. AddFriendItem uses 0 for "no group", so no group may take
// that number.
constexpr int kFriendsGroup = 1, kBlackListGroup = 2;
// Shares the tree's image numbering with the entry states, which are passed as images directly. It
// lies just below the friend states 5 to 8, so it cannot be mistaken for one of them.
constexpr int kUnreadImage = 4;

// Both ends count: 5 and 8 are friend states, 4 and 9 are not.
bool IsFriendState(int state) {
    return state >= 5 && state <= 8;
}

// Puts the account name in front of the value name, so accounts on one machine keep separate
// pictures: account "ann" with "_DNA" gives "ann_DNA". The result depends on g_strAccount at the
// time of the call.
std::string UserValue(const char* suffix) {
    return g_strAccount + suffix;
}

} // namespace

// ---- Modeless dialogs ----

void CQinvar16Dlg::OnChildDialogClosed(std::uintptr_t code, std::intptr_t lParam) {
    // Cases that may alter the user's own picture leave by break and reach the SendOwnAvatar check
    // at the end; the others return. A picture case copies the result, updates m_localPicture and
    // the registry, and only then destroys the dialog it read from.
    const bool ok = lParam == kResultOk;
    bool changed = false;
    LocalPicture& own = m_localPicture;
    switch (code) {
    case kFaceDIYDlg:
        if (ok && m_childDialogs[kFaceDIYDlg]) {
            const ChildDialogResult result = m_childDialogs[kFaceDIYDlg]->GetResult();
            // Compared before the assignments below overwrite the old values. Confirming the same
            // avatar code again while an avatar is already in use sends nothing.
            changed = own.iconType != kIconTypeAvatar || result.avatarCode != own.avatarCode;
            own.iconType = kIconTypeAvatar;
            own.avatarCode = result.avatarCode;
            g_Registry.WriteInt("User", UserValue("_IconType"), kIconTypeAvatar);
            g_Registry.WriteString("User", UserValue("_DNA"), own.avatarCode);
        }
        DestroyChild(kFaceDIYDlg);
        break;
    case kUploadPictureDlg:
        if (ok && m_childDialogs[kUploadPictureDlg]) {
            const ChildDialogResult result = m_childDialogs[kUploadPictureDlg]->GetResult();
            const int type = result.iconType;
            const bool picture = type == kIconTypeJpeg || type == kIconTypeGif;
            // For a JPEG or GIF the type alone may not show a change: going from JPEG to GIF
            // counts at once, while JPEG to JPEG counts only if pictureReplaced is set. Any other
            // type counts as changed without a comparison.
            changed = picture ? own.iconType != type : true;
            if (!changed) changed = result.pictureReplaced;
            own.iconType = type;
            own.picturePath = result.picturePath;
            g_Registry.WriteString("User", UserValue("_Picture"), own.picturePath);
            g_Registry.WriteInt("User", UserValue("_IconType"), type);
        }
        DestroyChild(kUploadPictureDlg);
        break;
    case CSystemMessageDlg::kTemplateId: {
        // The low 16 bits of lParam are the window's key, so 0x00012345 gives 0x2345. The dialog's
        // own popups are tried first; if none has the key, the window is taken to be one of
        // m_serverInfo's notices.
        const auto key = static_cast<std::uint16_t>(lParam & kPopupKeyMask);
        if (m_mapPopups.erase(key) == 0) m_serverInfo.CloseNoticeWindow(key);
        return;
    }
    case kSelectSayDlg:
        // A cancelled picker leaves what the user typed alone.
        if (ok && m_childDialogs[kSelectSayDlg]) {
            const ChildDialogResult result = m_childDialogs[kSelectSayDlg]->GetResult();
            m_editChat.SetText(result.phrase);
            // OnSendChat reads its text from the chat line, so the phrase has to be placed there
            // first. Its length check and choice of command therefore apply to picked phrases too.
            if (result.sendAtOnce) OnSendChat();
        }
        DestroyChild(kSelectSayDlg);
        return;
    case CMessageBoxDlg::kTemplateId:
        CloseServerMessageBox();
        return;
    case kDefineSayDlg:
        DestroyChild(kDefineSayDlg);
        return;
    case kSelectIconDlg:
        if (ok && m_childDialogs[kSelectIconDlg]) {
            own.iconType = m_childDialogs[kSelectIconDlg]->GetResult().iconType;
            changed = true;
            g_Registry.WriteInt("User", UserValue("_IconType"), own.iconType);
        }
        DestroyChild(kSelectIconDlg);
        break;
    case CAboutDlg::kTemplateId:
        m_pAboutDlg.reset();
        return;
    case CStatisticsDlg::kTemplateId:
        m_stats.CloseStatistics();
        return;
    default:
        return;
    }
    // Reached once m_localPicture and the registry both hold the new choice.
    if (changed) SendOwnAvatar();
}

// Keeps at most one dialog per template number; asking for one that is already open does nothing.
// The lookup with [] inserts an empty slot when there is none, which is why both failure paths
// erase it again.
void CQinvar16Dlg::OpenChildDialog(int templateId, const ChildDialogStart& start) {
    if (m_childDialogs[templateId]) return;
    std::unique_ptr<CChildDialog> dialog = MakeChildDialog(templateId, this);
    if (!dialog) {
        WriteErrorLog("Dialog " + std::to_string(templateId) + " is not part of this program yet");
        m_childDialogs.erase(templateId);
        return;
    }
    // The start values go in before Create, so they are already there when the window is built.
    dialog->SetStart(start);
    if (!dialog->Create()) {
        m_childDialogs.erase(templateId);
        return;
    }
    if (templateId == kSelectSayDlg) dialog->CenterWindow(this);
    dialog->Show(true);
    // From here the map owns the dialog, and OnChildDialogClosed can fetch its result and destroy
    // it.
    m_childDialogs[templateId] = std::move(dialog);
}

// Erasing the entry destroys the dialog, since the map holds the owning pointer. It also clears an
// empty slot left by a [] lookup, and does nothing if the number is absent.
void CQinvar16Dlg::DestroyChild(int templateId) {
    m_childDialogs.erase(templateId);
}

// The about dialog has its own pointer outside the map. The others are looked up with find, which
// adds no empty slot as [] would; the result is null when the dialog is not open, and the caller
// does not own it.
platform::Window* CQinvar16Dlg::ChildDialog(int templateId) const {
    if (templateId == CAboutDlg::kTemplateId) return m_pAboutDlg.get();
    const auto found = m_childDialogs.find(templateId);
    return found == m_childDialogs.end() ? nullptr : found->second.get();
}

void CQinvar16Dlg::OpenSelectIconDlg() {
    ChildDialogStart start;
    start.iconType = m_localPicture.iconType;
    OpenChildDialog(kSelectIconDlg, start);
}

void CQinvar16Dlg::OpenFaceDIYDlg() {
    ChildDialogStart start;
    start.avatarCode = m_localPicture.avatarCode;
    OpenChildDialog(kFaceDIYDlg, start);
}

void CQinvar16Dlg::OpenUploadPictureDlg() {
    ChildDialogStart start;
    start.iconType = m_localPicture.iconType;
    start.picturePath = m_localPicture.picturePath;
    OpenChildDialog(kUploadPictureDlg, start);
}

// A value outside the three listed opens nothing.
void CQinvar16Dlg::OpenPictureDialog(PictureDialog which) {
    switch (which) {
    case kStockIconPicker:
        OpenSelectIconDlg();
        return;
    case kAvatarEditor:
        OpenFaceDIYDlg();
        return;
    case kPictureUpload:
        OpenUploadPictureDlg();
        return;
    }
}

std::uint32_t CQinvar16Dlg::AccountId() const {
    return g_dwAccountID;
}

bool CQinvar16Dlg::CommunityAllowed() const {
    return g_bCommunityAllowed != 0;
}

std::uint64_t CQinvar16Dlg::AccountFlags() const {
    return g_qwAccountFlags;
}

// Goes through the separate holders one by one, because the popups, the template map, the about
// dialog, the server message box and the statistics each have their own owner. No results are
// read, so a choice not yet confirmed is dropped.
void CQinvar16Dlg::DestroyModelessDialogs() {
    m_mapPopups.clear();
    m_childDialogs.clear();
    m_pAboutDlg.reset();
    CloseServerMessageBox();
    m_stats.CloseStatistics();
}

// ---- Controls the other parts of the dialog switch ----

void CQinvar16Dlg::OnScreenMouse(platform::Window& from, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam) {
    (void)from;
    ForwardClickToParent(this, message, wParam, lParam);
}

// The three buttons and the edit line are switched together, so that a phrase or emoticon cannot
// be picked while typing is off. Controls not created yet are skipped and do not pick up the state
// later.
void CQinvar16Dlg::EnableChatInput(bool enable) {
    for (int id : {IDC_SENDCHAT, IDC_SELECTSAY, IDC_SELECTICON})
        if (CSkinButton* button = Button(id); button && button->IsCreated()) button->Enable(enable);
    if (m_editChat.IsCreated()) m_editChat.Enable(enable);
}

void CQinvar16Dlg::ShowClock(const std::string& text) {
    if (m_stcClock.IsCreated()) m_stcClock.SetText(text);
}

// The attention frame around the buy-points button: five outlines two pixels apart, 30 ms
// each, twice.
void CQinvar16Dlg::ZoomBuyPointsButton() {
    if (CSkinButton* button = Button(IDC_BUYPOINT); button && button->IsCreated())
        ZoomWindowFrame(*button, 5, 2, 30, 2);
}

// ---- Friend tree ----

void CQinvar16Dlg::EnableFriendTree(bool enable) {
    if (m_treeFriends.IsCreated()) m_treeFriends.Enable(enable);
}

// The captions are rewritten afterwards because they contain the member counts, which have just
// changed.
void CQinvar16Dlg::ClearFriendTree() {
    if (m_treeFriends.IsCreated()) m_treeFriends.ClearGroups();
    RefreshGroupCaptions();
}

void CQinvar16Dlg::RemoveAllFriends() {
    if (m_treeFriends.IsCreated()) m_treeFriends.RemoveAll();
}

// The remark is shown only when it differs from the user's own server name. With own server
// "West", Ann with remark "East" becomes "Ann [East]", while remark "West" or an empty one gives
// "Ann".
std::string CQinvar16Dlg::FriendItemText(const FriendEntry& entry, const std::string& ownServer) {
    if (entry.remark.empty() || entry.remark == ownServer) return entry.name;
    return entry.name + " [" + entry.remark + "]";
}

// Every caption at once: a node that moves changes the count of the group it left as well as
// of the one it went to.
void CQinvar16Dlg::RefreshGroupCaptions() {
    if (!m_treeFriends.IsCreated()) return;
    for (int group = kFriendsGroup; group <= kBlackListGroup; ++group) {
        const std::string& key = m_strGroupKeys[group];
        // A group without a key has no node to name. Otherwise the key stays the group's identity
        // and only its text changes: key "Friends" with three members shows "Friends [3]".
        if (key.empty()) continue;
        m_treeFriends.SetGroupText(key, key + " [" +
                                            std::to_string(m_treeFriends.GetGroupCount(key)) + "]");
    }
}

// Rebuilds the tree from the whole list. Every entry that is not black-listed goes under friends
// whatever its state, unlike AddFriendItem, which checks the state. Null entries are skipped.
void CQinvar16Dlg::RefreshFriendTree(const std::vector<FriendEntry*>& entries) {
    if (!m_treeFriends.IsCreated()) return;
    m_treeFriends.ClearGroups();
    for (FriendEntry* entry : entries) {
        if (!entry) continue;
        const bool black = entry->state == kFriendBlackList;
        // The entry itself becomes the node's data, and the click handlers cast it back to
        // FriendEntry, so nothing of another type may be stored there.
        m_treeFriends.AddPlayer(m_strGroupKeys[black ? kBlackListGroup : kFriendsGroup],
                                entry->name, FriendItemText(*entry, m_loginRecord.serverName), 1,
                                NotOwned(entry), entry->state, entry->state);
    }
    RefreshGroupCaptions();
    m_treeFriends.ExpandGroup(m_strGroupKeys[kFriendsGroup]);
}

void CQinvar16Dlg::AddFriendItem(FriendEntry& entry) {
    if (!m_treeFriends.IsCreated()) return;
    // Removing first keeps one node per name when an entry is added again or has changed group. An
    // entry that is neither a friend nor black-listed keeps group 0 and so ends up without a node.
    m_treeFriends.RemovePlayer(entry.name);
    int group = 0;
    std::string text = entry.name;
    if (IsFriendState(entry.state)) {
        group = kFriendsGroup;
        text = FriendItemText(entry, m_loginRecord.serverName);
    } else if (entry.state == kFriendBlackList) {
        group = kBlackListGroup;
    }
    if (group)
        m_treeFriends.AddPlayer(m_strGroupKeys[group], entry.name, text, 1, NotOwned(&entry),
                                entry.state, entry.state);
    RefreshGroupCaptions();
}

void CQinvar16Dlg::UpdateFriendItem(FriendEntry& entry) {
    // Only changes a node that exists; an entry missing from the tree is not added here.
    if (!m_treeFriends.IsCreated() || !m_treeFriends.FindPlayer(entry.name)) return;
    const bool black = entry.state == kFriendBlackList;
    // Waiting messages replace the state picture with the unread one, except for black-listed
    // people: state 6 with something pending shows image 4, and image 6 once nothing is pending.
    const int image = !entry.pending.empty() && !black ? kUnreadImage : entry.state;
    m_treeFriends.SetPlayerImage(entry.name, image, image);
    m_treeFriends.MovePlayer(entry.name, m_strGroupKeys[black ? kBlackListGroup : kFriendsGroup]);
    RefreshGroupCaptions();
}

// Puts the state picture back without looking at pending messages, so it also replaces the unread
// picture. The node stays in its group and the captions need no update.
void CQinvar16Dlg::RefreshFriendImage(const FriendEntry& entry) {
    if (m_treeFriends.IsCreated())
        m_treeFriends.SetPlayerImage(entry.name, entry.state, entry.state);
}

void CQinvar16Dlg::DeleteFriendItem(const FriendEntry& entry) {
    // If no node was removed the counts are unchanged, and the captions are left alone.
    if (!m_treeFriends.IsCreated() || !m_treeFriends.RemovePlayer(entry.name)) return;
    RefreshGroupCaptions();
}

void CQinvar16Dlg::OnFriendTreeDblClk(platform::TreeNode node) {
    const TreeItem* item = m_treeFriends.FindRecord(node);
    // Group nodes and nodes without an entry have nothing to open.
    if (!item || !item->player || !item->data) return;
    const auto* entry = static_cast<FriendEntry*>(item->data.get());
    // States 2 and 3 are read, friend states 5 to 8 open a message, and a double-click on any
    // other state does nothing.
    if (entry->state == 2 || entry->state == 3)
        m_services.FriendListCommand(kFriendMenuRead, item->name);
    else if (IsFriendState(entry->state))
        m_services.FriendListCommand(kFriendMenuSendMessage, item->name);
}

void CQinvar16Dlg::OnFriendTreeRClick(platform::TreeNode node) {
    // A click beside the nodes arrives as node 0. The menu still opens then, with player false,
    // state 0 and an empty name, so that commands which need no person remain within reach.
    const TreeItem* item = node ? m_treeFriends.FindRecord(node) : nullptr;
    const bool player = item && item->player && item->data;
    const int state = player ? static_cast<FriendEntry*>(item->data.get())->state : 0;
    const std::string name = player ? item->name : std::string();
    FriendMenuSwitches switches;
    // A switch that was never stored counts as on, here and where it is flipped below.
    switches.autoPopUpFriend = g_Registry.GetInt(kFriendListKey, "AutoPopUpFriend", 1) != 0;
    switches.autoPopUpOther = g_Registry.GetInt(kFriendListKey, "AutoPopUpOther", 1) != 0;
    switches.soundEffect = g_Registry.GetInt(kFriendListKey, "SoundEffect", 1) != 0;

    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(kFriendMenuTitle);
    for (const FriendMenuEntry& entry : FriendMenuEntries(player, state, switches)) {
        // An id of 0 marks a separator.
        if (!entry.id) {
            menu->AppendSeparator();
            continue;
        }
        menu->AppendODMenu(entry.checked ? MF_CHECKED : 0,
                           std::make_unique<CMenuXPText>(entry.id, entry.text));
    }
    const unsigned command =
        static_cast<unsigned>(m_services.TrackMenu(*menu, TPM_LEFTALIGN, GetCursorPos()));
    const char* switchName = command == kFriendMenuAutoPopUpFriend  ? "AutoPopUpFriend"
                             : command == kFriendMenuAutoPopUpOther ? "AutoPopUpOther"
                             : command == kFriendMenuSoundEffect    ? "SoundEffect"
                                                                    : nullptr;
    // The three switches are flipped here in the registry: 1 or any other non-zero value becomes
    // 0, and 0 becomes 1. The write must come before RunFriendListCommand, which makes the friend
    // list read its switches again.
    if (switchName) {
        const int now = g_Registry.GetInt(kFriendListKey, switchName, 1);
        g_Registry.WriteInt(kFriendListKey, switchName, now ? 0 : 1);
        RunFriendListCommand(*this, command, name);
        return;
    }
    // 0 means the menu was closed without a choice.
    if (command != 0) m_services.FriendListCommand(command, name);
}
