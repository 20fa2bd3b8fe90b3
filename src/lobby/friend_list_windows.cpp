// The friend list's chat and history windows: opening or raising them by name (the key is
// the name with its ASCII letters lower-cased), their requests, and closing them.
#include "lobby/friend_list.h"
#include "lobby/history_dlg.h"
#include "lobby/hot_chat_dlg.h"
#include "platform/ui/window.h"
#include "room/seat_record.h"
#include "skin/system_message_dlg.h"

namespace {

// Only ShowChat asks this, and only before it makes a new window. A chat that is already open is
// still fed and raised, whatever the entry's state has become.
bool MayChat(std::uint8_t state) {
    return state != kFriendOffline && state != 8;
}

} // namespace

CHotChatDlg* CFriendList::FindChat(const std::string& name) const {
    const auto found = m_chats.find(CFriendListModel::Key(name));
    return found == m_chats.end() ? nullptr : found->second.get();
}

CHistoryDlg* CFriendList::FindHistory(const std::string& name) const {
    const auto found = m_histories.find(CFriendListModel::Key(name));
    return found == m_histories.end() ? nullptr : found->second.get();
}

// A request carries the number given out when its window was made, not a pointer. One that arrives
// after its window has left the map finds nothing here and is dropped.
CHotChatDlg* CFriendList::ChatBySerial(std::intptr_t serial) const {
    for (const auto& [key, chat] : m_chats)
        if (chat->Serial() == serial) return chat.get();
    return nullptr;
}

CHistoryDlg* CFriendList::HistoryBySerial(std::intptr_t serial) const {
    for (const auto& [key, history] : m_histories)
        if (history->Serial() == serial) return history.get();
    return nullptr;
}

// The map takes the window only once Create has succeeded; otherwise the window is destroyed here
// and the caller gets null. Callers look with FindChat first, because assigning over a used key
// would destroy the open window on the spot.
CHotChatDlg* CFriendList::MakeChat(const std::string& name, std::uint8_t state) {
    auto chat = std::make_unique<CHotChatDlg>(*this, name, state, m_nNextSerial++, WindowParent());
    if (!chat->Create()) return nullptr;
    chat->Show(true);
    CHotChatDlg* made = chat.get();
    m_chats[CFriendListModel::Key(name)] = std::move(chat);
    return made;
}

// An open chat takes the waiting messages through AddMessage, and only then is the tree item
// updated, so it follows the emptied entry. A new chat fetches them itself in its OnInitDialog.
void CFriendList::ShowChat(FriendEntry& entry, bool userOpened) {
    if (CHotChatDlg* open = FindChat(entry.name)) {
        open->AddMessage();
        open->Raise();
        if (m_pTree) m_pTree->UpdateFriendItem(entry);
        return;
    }
    // Played before the checks below, so it sounds even when no window may be opened.
    if (!userOpened && m_model.switches.soundEffect) Play(m_soundPopUp);
    if (!MayChat(entry.state)) return;
    if (CanChatWith(entry.name)) MakeChat(entry.name, entry.state);
    if (m_pTree) m_pTree->UpdateFriendItem(entry);
}

void CFriendList::OpenChat(const std::string& name) {
    if (!IsUsableFriendName(name)) return;
    if (FriendEntry* entry = m_model.Find(name)) {
        ShowChat(*entry, true);
        return;
    }
    if (CHotChatDlg* open = FindChat(name)) {
        open->Raise();
        return;
    }
    // A partner who is not in the list gets this state. It lets the chat send, and makes its Add
    // Friend button close the chat as well.
    if (CanChatWith(name)) MakeChat(name, kFriendOpenedChat);
}

void CFriendList::OpenHistory(const std::string& name) {
    if (!IsUsableFriendName(name)) return;
    if (CHistoryDlg* open = FindHistory(name)) {
        open->Raise();
        return;
    }
    auto history = std::make_unique<CHistoryDlg>(*this, name, m_nNextSerial++, WindowParent());
    if (!history->Create()) return;
    history->Show(true);
    m_histories[CFriendListModel::Key(name)] = std::move(history);
}

// The window is released before the erase, so erasing the map entry does not destroy it. The
// pointer comparison leaves alone another window that is filed under the same name.
void CFriendList::OnChatClosed(CHotChatDlg* chat) {
    const auto found = m_chats.find(CFriendListModel::Key(chat->Partner()));
    if (found == m_chats.end() || found->second.get() != chat) return;
    CHotChatDlg* closing = found->second.release();
    m_chats.erase(found);
    platform::DeleteWindowWhenIdle(closing);
}

void CFriendList::OnHistoryClosed(CHistoryDlg* history) {
    // Copied, because the partner's name is still needed after the window has been handed over for
    // deletion.
    const std::string partner = history->Partner();
    const auto found = m_histories.find(CFriendListModel::Key(partner));
    if (found == m_histories.end() || found->second.get() != history) return;
    CHistoryDlg* closing = found->second.release();
    m_histories.erase(found);
    platform::DeleteWindowWhenIdle(closing);
    // The chat's History button follows what is stored now.
    if (CHotChatDlg* chat = FindChat(partner)) chat->AddMessage();
}

// OnChatClosed erases from m_chats while this loop walks g_Users, so the iteration is not
// disturbed.
void CFriendList::CloseSeatedChats() {
    for (const CQinvarUser& user : g_Users) {
        if (user.IsEmpty() || user.IsComputer()) continue;
        if (CHotChatDlg* chat = FindChat(user.m_strName)) OnChatClosed(chat);
    }
}

void CFriendList::CloseAllWindows() {
    // Taken out of the maps first: a window's destruction may post or call back.
    auto chats = std::move(m_chats);
    auto histories = std::move(m_histories);
    auto notices = std::move(m_noticeWindows);
    // A moved-from map is valid but not guaranteed to be empty, so the clearing makes sure that
    // later lookups find nothing.
    m_chats.clear();
    m_histories.clear();
    m_noticeWindows.clear();
    for (auto& [key, chat] : chats)
        platform::DeleteWindowWhenIdle(chat.release());
    for (auto& [key, history] : histories)
        platform::DeleteWindowWhenIdle(history.release());
    for (auto& [id, notice] : notices)
        platform::DeleteWindowWhenIdle(notice.release());
}

// For a closed notice the second value is the notice's 16-bit id, the key of m_noticeWindows; for
// the other requests it is a window's serial number. The notice is therefore handled before any
// search by serial.
void CFriendList::OnRequest(std::uintptr_t request, std::intptr_t serial) {
    if (request == kRequestNoticeClosed) {
        const auto found = m_noticeWindows.find(static_cast<std::uint16_t>(serial));
        if (found == m_noticeWindows.end()) return;
        CSystemMessageDlg* closing = found->second.release();
        m_noticeWindows.erase(found);
        platform::DeleteWindowWhenIdle(closing);
        return;
    }
    if (request == kRequestHistoryClosed) {
        if (CHistoryDlg* history = HistoryBySerial(serial)) OnHistoryClosed(history);
        return;
    }
    CHotChatDlg* chat = ChatBySerial(serial);
    if (!chat) return;
    // Copied: the chat may be closed by the request.
    const std::string partner = chat->Partner();
    switch (request) {
    case kRequestChatClosed:
        OnChatClosed(chat);
        break;
    case kRequestChatAddFriend:
        AddFriend(partner);
        break;
    case kRequestChatAddBlackList:
        AddBlackList(partner);
        break;
    case kRequestChatHistory:
        OpenHistory(partner);
        break;
    default:
        break;
    }
}

std::intptr_t CFriendList::OnMessage(const platform::Message& message) {
    if (message.id == WM_APP_FRIEND_LIST) {
        OnRequest(message.wParam, message.lParam);
        return 0;
    }
    // Shutdown does nothing if it has already run, so an earlier call and this one can both
    // happen.
    if (message.id == platform::WM_DESTROY) Shutdown();
    return platform::Window::OnMessage(message);
}
