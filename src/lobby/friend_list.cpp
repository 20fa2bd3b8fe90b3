/*
 * Joins the friend model to the network, the friend tree and the chat windows. An incoming packet
 * goes through OnPacket to its handler, which has it decoded and hands it to m_model. For single
 * changes the model answers with a FriendUpdate, which Apply turns into tree items, windows and
 * sounds; a whole new list replaces everything instead. Requests to add or remove a name are only
 * sent to the server, and the model changes when the edit result comes back. LoadSettings
 * registers the object in g_pFriendServices and the destructor takes it out.
 */
#include "lobby/friend_list.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "lobby/history_dlg.h"
#include "lobby/hot_chat_dlg.h"
#include "net/network_client.h"
#include "platform/core/text.h"
#include "room/seat_record.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/sound_effect.h"
#include "skin/system_message_dlg.h"
#include "texts/texts.h"

#include <ctime>

namespace {

constexpr char kSwitchesKey[] = "FriendList";
constexpr char kWindowCaption[] = "[^_^]";
constexpr std::uint8_t kSoundVolume = 100;
constexpr int kCanChatBoxSeconds = 2;

using texts::kAddFailedTitle;
using texts::kErrorTitle;
using texts::kMessageTitle;
using texts::kNoChatAtTable;
using texts::kNoSuchBlackList;
using texts::kNoSuchFriend;

void ShowBox(const std::string& title, const std::string& text, int seconds) {
    CMessageBoxDlg box(CMessageBoxDlg::kOkOnly, g_pMainDlg);
    box.m_strTitle = title;
    box.m_strMessage = text;
    box.m_nAutoClose = seconds;
    box.DoModal();
}

// The null test comes first because the packet is asked for its length. Only a result of 1 from
// SendPacket counts as sent.
bool SendToServer(Packet* packet) {
    return packet && theNetworkClient.SendPacket(packet, packet->Length(), false) == 1;
}

} // namespace

CFriendList g_FriendList;

CFriendList::CFriendList() : m_history(g_UserStore), m_showMessage(ShowBox), m_send(SendToServer) {}

CFriendList::~CFriendList() {
    // Cleared only while it still points here, so that another object registered since then keeps
    // its place.
    if (g_pFriendServices == this) g_pFriendServices = nullptr;
    // At the process's end the stores may be gone: nothing is written from here.
    m_bShutDown = true;
}

// A value missing from the registry reads as 1, so each switch is on until it is stored as 0.
void CFriendList::ReadSwitches() {
    FriendSwitches& switches = m_model.switches;
    switches.autoPopUpFriend = g_Registry.GetInt(kSwitchesKey, "AutoPopUpFriend", 1) != 0;
    switches.autoPopUpOther = g_Registry.GetInt(kSwitchesKey, "AutoPopUpOther", 1) != 0;
    switches.soundEffect = g_Registry.GetInt(kSwitchesKey, "SoundEffect", 1) != 0;
}

// May be called again: switches, sound paths and notices are then read anew, while the window is
// created only once. Registration comes before the window, so it stands even when creation fails
// and false is returned.
bool CFriendList::LoadSettings(platform::Window& parent) {
    ReadSwitches();
    m_soundOnline = SkinSoundPath("FriendOnline");
    m_soundReceive = SkinSoundPath("FriendReceiveMessage");
    m_soundPopUp = SkinSoundPath("FriendPopUpMessage");
    LoadNotices();
    m_bShutDown = false;
    g_pFriendServices = this;
    if (IsCreated()) return true;
    if (!CreateChild(parent, CRect(), kControlId)) return false;
    SetTitle(kWindowCaption);
    return true;
}

// An explicitly set parent wins, then the main dialog, and this control's own parent is the last
// resort.
platform::Window* CFriendList::WindowParent() {
    if (m_pWindowParent) return m_pWindowParent;
    return g_pMainDlg ? g_pMainDlg : Parent();
}

void CFriendList::Play(const std::string& path) const {
    PlaySoundEffect(path, 0, false, false, kSoundVolume);
}

// ---- Packets ----

void CFriendList::OnPacket(const Packet& packet) {
    switch (packet.command) {
    case NET_FRIEND_LIST:
        OnFriendList(packet);
        break;
    case NET_FRIEND_EDIT_RESULT:
        OnEditResult(packet);
        break;
    case NET_FRIEND_STATE:
        OnStateChange(packet);
        break;
    case NET_PRIVATE_MSG:
        OnPrivateMessage(packet);
        break;
    default:
        break;
    }
}

// The order matters: entries are flushed and windows closed while the old entries still exist,
// then the model replaces them, and the tree is refreshed last from the new ones.
void CFriendList::OnFriendList(const Packet& packet) {
    FlushEntries();
    CloseAllWindows();
    m_model.ReplaceAll(ReadFriendList(packet));
    if (m_pTree) m_pTree->RefreshFriendTree(m_model.Entries());
}

void CFriendList::OnEditResult(const Packet& packet) {
    FriendUpdate update = m_model.OnEditResult(ReadFriendEditResult(packet));
    // A negative failureKind means there was no failure. Any other value ends in a message box,
    // and Apply is not reached.
    if (update.failureKind >= 0) {
        const char* text = update.failureKind == kKindNoSuchFriend      ? kNoSuchFriend
                           : update.failureKind == kKindNoSuchBlackList ? kNoSuchBlackList
                                                                        : "";
        Tell(kErrorTitle, text, 0);
        return;
    }
    Apply(update);
}

void CFriendList::OnStateChange(const Packet& packet) {
    FriendUpdate update = m_model.OnStateChange(ReadFriendState(packet));
    Apply(update);
}

// The model gets this machine's clock as the arrival time, and a callback through which it can ask
// whether a chat window for a name is already open.
void CFriendList::OnPrivateMessage(const Packet& packet) {
    FriendUpdate update = m_model.OnPrivateMessage(
        ReadPrivateMessage(packet), static_cast<std::int64_t>(time(nullptr)),
        [this](const std::string& name) { return FindChat(name) != nullptr; });
    Apply(update);
}

// Carries out what the model decided, in the order the tree and the windows expect: the
// removed entry's item goes before the entry is freed; a new item is there before its
// picture changes.
void CFriendList::Apply(FriendUpdate& update) {
    if (update.evicted && m_pTree) m_pTree->DeleteFriendItem(*update.evicted);
    if (update.removed) {
        if (m_pTree) m_pTree->DeleteFriendItem(*update.removed);
        return;
    }
    FriendEntry* entry = update.entry;
    if (!entry) return;
    // Written before any window is shown or refreshed, under the name of the entry the lines
    // belong to.
    if (!update.overflow.empty()) WriteOverflow(entry->name, update.overflow);
    if (update.playOnline) Play(m_soundOnline);
    if (update.treeAdd && m_pTree) m_pTree->AddFriendItem(*entry);
    // Showing the chat ends the update: the receive sound and the tree item's update below are
    // skipped. An update with both treeAdd and showChat still gets its tree item first.
    if (update.showChat) {
        ShowChat(*entry, false);
        return;
    }
    if (update.refreshChat)
        if (CHotChatDlg* chat = FindChat(entry->name)) chat->AddMessage();
    if (update.playReceive) Play(m_soundReceive);
    if (update.treeUpdate && m_pTree) m_pTree->UpdateFriendItem(*entry);
}

// ---- Requests ----

void CFriendList::Tell(const std::string& title, const std::string& text, int seconds) const {
    if (m_showMessage) m_showMessage(title, text, seconds);
}

// The packet's ownership passes to this method. It is freed here only when no sender is set;
// otherwise it is left to the sender.
bool CFriendList::Send(Packet* packet) const {
    if (!packet) return false;
    if (m_send) return m_send(packet);
    FreePacket(packet);
    return false;
}

void CFriendList::RequestEdit(FriendEditAction action, const std::string& name) {
    Send(MakeFriendEditRequest(action, name));
}

// The limit is read from the configuration at each request. CheckAdd is not told the action, so
// friends and black list names pass the same check. The player's own name is dropped silently,
// while a full list is reported with the limit in the text.
void CFriendList::RequestAdd(FriendEditAction action, const std::string& name) {
    const int limit =
        g_ConfigStore.GetInt("Friend", "MaxFriend", CFriendListModel::kDefaultMaxFriend);
    switch (m_model.CheckAdd(name, g_strAccount, limit)) {
    case FriendAddCheck::kOwnName:
        return;
    case FriendAddCheck::kListFull: {
        char text[160];
        std::snprintf(text, sizeof text, texts::kFriendListFullFormat, limit);
        Tell(kAddFailedTitle, text, 0);
        return;
    }
    case FriendAddCheck::kSend:
        RequestEdit(action, name);
        return;
    }
}

void CFriendList::AddFriend(const std::string& name) {
    RequestAdd(kEditAddFriend, name);
}

void CFriendList::AddBlackList(const std::string& name) {
    RequestAdd(kEditAddBlackList, name);
}

void CFriendList::RequestRemove(const std::string& name) {
    // A Big5 trail byte can have the value of an ASCII letter, so a plain byte-by-byte comparison
    // ignoring case could take two different characters for the same one.
    if (platform::Big5EqualsIgnoreCase(name, g_strAccount)) return;
    RequestEdit(kEditRemove, name);
}

// The model's negative answer becomes 0, so a caller cannot tell that case from a real state of 0.
int CFriendList::GetEntryState(const std::string& name) const {
    const int state = m_model.EntryState(name);
    return state < 0 ? 0 : state;
}

// Refuses a partner who sits at the player's own table, comparing names without regard to case and
// passing over empty and computer seats. The refusal is shown here, so a caller that gets false
// need not report it again.
bool CFriendList::CanChatWith(const std::string& name) {
    for (const CQinvarUser& user : g_Users) {
        if (user.IsEmpty() || user.IsComputer()) continue;
        if (!platform::Big5EqualsIgnoreCase(user.m_strName, name)) continue;
        Tell(kMessageTitle, kNoChatAtTable, kCanChatBoxSeconds);
        return false;
    }
    return true;
}
