// The friend notices: kept from start-up to shutdown, each shown in a notice window of its
// own that reports its closing to the friend list.
#include "lobby/friend_list.h"
#include "lobby/history_dlg.h"
#include "lobby/hot_chat_dlg.h"
#include "skin/system_message_dlg.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kNoticeOpened = 3;

// Types other than 1 and 2, including the default 0, are shown as plain text.
std::uint16_t BodyMode(std::uint8_t type) {
    if (type == 1) return CSystemMessageDlg::kHtmlMode;
    if (type == 2) return CSystemMessageDlg::kWebMode;
    return CSystemMessageDlg::kTextMode;
}

} // namespace

// A notice has at most one window: a second request raises the open one, and an unknown id does
// nothing.
void CFriendList::ShowNotice(std::uint16_t id) {
    if (const auto open = m_noticeWindows.find(id); open != m_noticeWindows.end()) {
        open->second->Raise();
        return;
    }
    const auto found = std::find_if(m_notices.begin(), m_notices.end(),
                                    [id](const auto& notice) { return notice->id == id; });
    if (found == m_notices.end()) return;
    FriendNotice& notice = **found;
    // Set before the tree gets the list, so that the tree sees the notice as opened.
    notice.state = kNoticeOpened;
    if (m_pTree) {
        // The tree receives borrowed pointers; m_notices keeps the ownership, and RemoveNotice
        // ends their life.
        std::vector<FriendNotice*> list;
        for (const auto& item : m_notices)
            list.push_back(item.get());
        m_pTree->AddNoticeItems(list);
    }
    auto window = std::make_unique<CSystemMessageDlg>(BodyMode(notice.type), WindowParent());
    window->m_strTitle = notice.title;
    window->m_strMessage = notice.message;
    // The id is also the window's key in m_noticeWindows, which lets its closing be matched to the
    // right entry.
    window->SetNotify(Handle(), WM_APP_FRIEND_LIST, id);
    if (!window->Create()) return;
    window->Show(true);
    // Stored only once created; a window that failed is destroyed on the early return above.
    m_noticeWindows[id] = std::move(window);
}

int CFriendList::RemoveNotice(std::uint16_t id) {
    const auto found = std::find_if(m_notices.begin(), m_notices.end(),
                                    [id](const auto& notice) { return notice->id == id; });
    if (found == m_notices.end()) return 0;
    m_notices.erase(found);
    return 1;
}

// The first notice with an id wins: a repeat returns 0 and leaves the stored one unchanged.
int CFriendList::AddNotice(const FriendNotice& notice) {
    const auto same = std::find_if(m_notices.begin(), m_notices.end(),
                                   [&notice](const auto& item) { return item->id == notice.id; });
    if (same != m_notices.end()) return 0;
    m_notices.push_back(std::make_unique<FriendNotice>(notice));
    return 1;
}
