// The main dialog's friend tree and its side of the friend list: packets 1251-1499 go to the
// friend list, a switch to the welcome screen closes its windows, and the tree's commands are
// its requests.
#include "shell/dialog_friends.h"
#include "shell/main_dialog_services.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/registry.h"
#include "lobby/add_friend_dlg.h"
#include "media/picture_loader.h"
#include "shell/friend_menu_state.h"
#include "skin/highlight_colours.h"
#include "skin/shell_services.h"
#include "skin/skin_menu.h"
#include "texts/texts.h"

namespace {

// Magenta, which has the same value in COLORREF's blue-green-red order as in RGB. SetUpTree hands
// it over with the icon strip as the colour key.
constexpr COLORREF kFriendSkinKey = 0xFF00FF;
// The icon strip must hold at least this many images side by side; SetUpTree refuses a narrower
// one.
constexpr int kFriendIconCount = 11;
// The default group captions.
using texts::kBlackListCaption;
using texts::kFriendsCaption;
// The friend tree menu's side bar.
using texts::kFriendMenuTitle;
constexpr char kFriendListKey[] = "FriendList";
// Indexes into m_strGroupKeys. They start at 1 so that AddFriendItem can use 0 for "no group".
constexpr int kFriendsGroup = 1, kBlackListGroup = 2;
// The image UpdateFriendItem shows instead of the state's own while an entry has something
// pending.
constexpr int kUnreadImage = 4;

// The tree the friend list's updates go to now: the friend list is one for the program, its
// tree the one of the dialog that set it up last.
CDialogFriends* g_treeOwner = nullptr;

// States 5 to 8, both ends included, count as friends: AddFriendItem lists them under the friends
// group and a double-click on them starts a message.
bool IsFriendState(int state) {
    return state >= 5 && state <= 8;
}

} // namespace

CDialogFriends::~CDialogFriends() {
    // Another dialog may have set the list up since. Clearing the host then would cut off that
    // dialog's tree, so only the present owner does it.
    if (g_treeOwner != this) return;
    g_FriendList.SetTreeHost(nullptr);
    g_treeOwner = nullptr;
}

// ---- The friend list ----

bool CDialogFriends::SetUpFriendList() {
    // Cheap to call before each use of the list. The work is done again when another dialog has
    // taken the list over, or when its window does not exist, so an earlier failure is retried.
    if (g_FriendList.IsCreated() && g_treeOwner == this) return true;
    g_treeOwner = this;
    g_FriendList.SetTreeHost(this);
    return g_FriendList.LoadSettings(m_dialog);
}

void CDialogFriends::AskForName(bool friendMode) {
    CAddFriendDlg ask(friendMode, &m_dialog);
    // A cancelled box or an empty name leaves the list as it was.
    if (ask.DoModal() != platform::IDOK || ask.m_strName.empty()) return;
    if (friendMode)
        g_FriendList.AddFriend(ask.m_strName);
    else
        g_FriendList.AddBlackList(ask.m_strName);
}

void CDialogFriends::RunCommand(unsigned command, const std::string& name) {
    // A menu command may be the first thing that needs the friend list, so it is set up here and
    // not assumed to exist.
    SetUpFriendList();
    switch (command) {
    case kFriendMenuAddFriend:
        AskForName(true);
        break;
    case kFriendMenuAddBlackList:
        AskForName(false);
        break;
    // OnFriendTreeRClick has already written the flipped switch to the registry; the list only has
    // to read its switches again.
    case kFriendMenuAutoPopUpFriend:
    case kFriendMenuAutoPopUpOther:
    case kFriendMenuSoundEffect:
        g_FriendList.ReadSwitches();
        break;
    case kFriendMenuSendMessage:
        // The player may have left the list since the menu opened; a name that is no longer found
        // does nothing.
        if (FriendEntry* entry = g_FriendList.FindEntry(name)) g_FriendList.ShowChat(*entry, true);
        break;
    case kFriendMenuToBlackList:
        g_FriendList.AddBlackList(name);
        break;
    case kFriendMenuToFriends:
        g_FriendList.AddFriend(name);
        break;
    case kFriendMenuHistory:
        g_FriendList.OpenHistory(name);
        break;
    case kFriendMenuRemove:
        g_FriendList.RequestRemove(name);
        break;
    default:
        break;
    }
}

void CDialogFriends::OnFriendListPacket(Packet* packet) {
    SetUpFriendList();
    // A null packet still sets the list up but delivers nothing.
    if (packet) g_FriendList.OnPacket(*packet);
}

void CDialogFriends::CloseFriendWindows() {
    SetUpFriendList();
    g_FriendList.CloseAllWindows();
}

// ---- The tree ----

bool CDialogFriends::SetUpTree(const CRect& rect) {
    // A second call keeps the control with its nodes and only moves and restyles it. Failing to
    // create it is the one early way out: missing pictures still leave a usable tree, though the
    // result is false.
    if (!m_treeFriends.IsCreated() && !m_treeFriends.Create(m_dialog, rect, kTreeControlId))
        return false;
    m_treeFriends.Move(rect);
    m_treeFriends.SetNotify(m_dialog.Handle(), kTreeNotify);
    if (const platform::Font* font = DefaultFont()) m_treeFriends.SetFont(*font);
    // The skin's list colours, as the other lists: a desktop theme's selection colours can
    // make the chosen name unreadable.
    m_treeFriends.SetColors(syscolors::kWindowText, syscolors::kWindow, syscolors::kHighlightText,
                            syscolors::kHighlight);
    bool complete = true;
    CDib strip;
    const std::string iconName = g_SkinIni.GetString("System", "FriendIcon", "");
    const std::string icons = iconName.empty() ? std::string() : g_Pack.GetFile(iconName);
    // Entries use their state number as image index, so a strip too narrow for all the images is
    // treated like a missing one.
    if (!icons.empty() && LoadPictureFile(icons, strip) &&
        strip.GetWidth() >= kFriendIconCount * platform::TreeControl::kImageSize)
        m_treeFriends.SetImageList(strip.View(), kFriendSkinKey);
    else
        complete = false;

    m_strGroupKeys[0].clear();
    m_strGroupKeys[1] = g_ConfigStore.GetString("Friend", "Friend", kFriendsCaption);
    m_strGroupKeys[2] = g_ConfigStore.GetString("Friend", "BadList", kBlackListCaption);
    for (int group = 1; group <= 2; ++group) {
        // The groups survive a repeated set-up, so each is added only when its key is not in the
        // tree yet.
        if (!m_treeFriends.FindGroup(m_strGroupKeys[group]))
            m_treeFriends.AddGroup(m_strGroupKeys[group], m_strGroupKeys[group], 1, 1, 0);
    }
    RefreshGroupCaptions();
    m_treeFriends.Show(true);
    return complete;
}

void CDialogFriends::OnTreeNotify(std::uintptr_t code, platform::TreeNode node) {
    if (code == TREE_NOTIFY_DBLCLK) OnFriendTreeDblClk(node);
    if (code == TREE_NOTIFY_RCLICK) OnFriendTreeRClick(node);
}

void CDialogFriends::EnableFriendTree(bool enable) {
    if (m_treeFriends.IsCreated()) m_treeFriends.Enable(enable);
}

void CDialogFriends::ClearFriendTree() {
    if (m_treeFriends.IsCreated()) m_treeFriends.ClearGroups();
    RefreshGroupCaptions();
}

void CDialogFriends::RemoveAllFriends() {
    // The groups go too, so there are no captions to refresh. The next SetUpTree adds them again.
    if (m_treeFriends.IsCreated()) m_treeFriends.RemoveAll();
}

std::string CDialogFriends::FriendItemText(const FriendEntry& entry, const std::string& ownServer) {
    // With own server "East", a friend "Ann" with remark "West" shows as "Ann [West]"; with remark
    // "East" or none, just "Ann".
    if (entry.remark.empty() || entry.remark == ownServer) return entry.name;
    return entry.name + " [" + entry.remark + "]";
}

// Every caption at once: a node that moves changes the count of the group it left as well as
// of the one it went to.
void CDialogFriends::RefreshGroupCaptions() {
    if (!m_treeFriends.IsCreated()) return;
    for (int group = kFriendsGroup; group <= kBlackListGroup; ++group) {
        const std::string& key = m_strGroupKeys[group];
        // The keys are empty until SetUpTree has read them.
        if (key.empty()) continue;
        // The caption is built from the bare key each time, not from the text shown, so a count
        // replaces the last one: "Friends [2]" becomes "Friends [3]".
        m_treeFriends.SetGroupText(key, key + " [" +
                                            std::to_string(m_treeFriends.GetGroupCount(key)) + "]");
    }
}

void CDialogFriends::RefreshFriendTree(const std::vector<FriendEntry*>& entries) {
    if (!m_treeFriends.IsCreated()) return;
    m_treeFriends.ClearGroups();
    for (FriendEntry* entry : entries) {
        if (!entry) continue;
        const bool black = entry->state == kFriendBlackList;
        // The node holds a pointer to the entry without owning it, and the click handlers read
        // through it. An entry must therefore stay alive until its node is removed.
        m_treeFriends.AddPlayer(m_strGroupKeys[black ? kBlackListGroup : kFriendsGroup],
                                entry->name, FriendItemText(*entry, m_login.serverName), 1,
                                NotOwned(entry), entry->state, entry->state);
    }
    RefreshGroupCaptions();
    m_treeFriends.ExpandGroup(m_strGroupKeys[kFriendsGroup]);
}

void CDialogFriends::AddFriendItem(FriendEntry& entry) {
    if (!m_treeFriends.IsCreated()) return;
    // Removing the old node first keeps a player from appearing twice, and takes the player out of
    // the tree when the new state belongs to no group.
    m_treeFriends.RemovePlayer(entry.name);
    int group = 0;
    std::string text = entry.name;
    if (IsFriendState(entry.state)) {
        group = kFriendsGroup;
        text = FriendItemText(entry, m_login.serverName);
    } else if (entry.state == kFriendBlackList) {
        group = kBlackListGroup;
    }
    // An entry in neither group, such as one in state 2, gets no node.
    if (group)
        m_treeFriends.AddPlayer(m_strGroupKeys[group], entry.name, text, 1, NotOwned(&entry),
                                entry.state, entry.state);
    RefreshGroupCaptions();
}

void CDialogFriends::UpdateFriendItem(FriendEntry& entry) {
    if (!m_treeFriends.IsCreated() || !m_treeFriends.FindPlayer(entry.name)) return;
    const bool black = entry.state == kFriendBlackList;
    // An entry in state 6 shows image 4 while something is pending and image 6 otherwise. A
    // black-listed entry keeps its state's image either way.
    const int image = !entry.pending.empty() && !black ? kUnreadImage : entry.state;
    m_treeFriends.SetPlayerImage(entry.name, image, image);
    m_treeFriends.MovePlayer(entry.name, m_strGroupKeys[black ? kBlackListGroup : kFriendsGroup]);
    RefreshGroupCaptions();
}

void CDialogFriends::RefreshFriendImage(const FriendEntry& entry) {
    // Shows the plain state image whatever is pending, so this also takes the unread image away.
    if (m_treeFriends.IsCreated())
        m_treeFriends.SetPlayerImage(entry.name, entry.state, entry.state);
}

void CDialogFriends::DeleteFriendItem(const FriendEntry& entry) {
    if (!m_treeFriends.IsCreated() || !m_treeFriends.RemovePlayer(entry.name)) return;
    RefreshGroupCaptions();
}

void CDialogFriends::OnFriendTreeDblClk(platform::TreeNode node) {
    const TreeItem* item = m_treeFriends.FindRecord(node);
    // Group nodes and nodes without an entry have nothing to open.
    if (!item || !item->player || !item->data) return;
    const auto* entry = static_cast<FriendEntry*>(item->data.get());
    if (entry->state == 2 || entry->state == 3)
        m_services.FriendListCommand(kFriendMenuRead, item->name);
    else if (IsFriendState(entry->state))
        m_services.FriendListCommand(kFriendMenuSendMessage, item->name);
}

void CDialogFriends::OnFriendTreeRClick(platform::TreeNode node) {
    // A click on no node still opens the menu, built with no player and state 0.
    const TreeItem* item = node ? m_treeFriends.FindRecord(node) : nullptr;
    const bool player = item && item->player && item->data;
    const int state = player ? static_cast<FriendEntry*>(item->data.get())->state : 0;
    // The name is copied because the menu waits for its command, and a list update in that time
    // may remove the node. Do not use `item` after TrackMenu.
    const std::string name = player ? item->name : std::string();
    FriendMenuSwitches switches;
    // A switch never stored counts as on.
    switches.autoPopUpFriend = g_Registry.GetInt(kFriendListKey, "AutoPopUpFriend", 1) != 0;
    switches.autoPopUpOther = g_Registry.GetInt(kFriendListKey, "AutoPopUpOther", 1) != 0;
    switches.soundEffect = g_Registry.GetInt(kFriendListKey, "SoundEffect", 1) != 0;

    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(kFriendMenuTitle);
    for (const FriendMenuEntry& entry : FriendMenuEntries(player, state, switches)) {
        // An entry with id 0 stands for a separator.
        if (!entry.id) {
            menu->AppendSeparator();
            continue;
        }
        menu->AppendODMenu(entry.checked ? MF_CHECKED : 0,
                           std::make_unique<CMenuXPText>(entry.id, entry.text));
    }
    const unsigned command = static_cast<unsigned>(
        m_services.TrackMenu(*menu, TPM_LEFTALIGN, platform::Window::GetCursorPos()));
    const char* switchName = command == kFriendMenuAutoPopUpFriend  ? "AutoPopUpFriend"
                             : command == kFriendMenuAutoPopUpOther ? "AutoPopUpOther"
                             : command == kFriendMenuSoundEffect    ? "SoundEffect"
                                                                    : nullptr;
    if (switchName) {
        // Read again after the menu has closed, so the value flipped is the current one. An absent
        // value reads as 1, so the first choice writes 0. The write must come before RunCommand,
        // which makes the list read the registry.
        const int now = g_Registry.GetInt(kFriendListKey, switchName, 1);
        g_Registry.WriteInt(kFriendListKey, switchName, now ? 0 : 1);
        RunCommand(command, name);
        return;
    }
    // Command 0 means the menu was closed without a choice.
    if (command != 0) m_services.FriendListCommand(command, name);
}
