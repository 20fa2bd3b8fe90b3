// The friend list's part of the user-data store: waiting messages written into the history
// when the list is replaced or the program ends, and the friend notices read at start-up and
// written back at the end.
#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "lobby/friend_list.h"
#include "lobby/history_dlg.h"
#include "lobby/hot_chat_dlg.h"
#include "skin/system_message_dlg.h"

#include <algorithm>

namespace {

constexpr char kNoticeSection[] = "FriendNotice";
// A notice count beyond this (an edited file) reads as this many.
constexpr int kMaxNotices = 200;

ChatLine ReceivedLine(const FriendMessage& message) {
    return ChatLine{CChatHistory::FormatTime(message.time), message.sender, g_strAccount,
                    message.message};
}

std::string Numbered(const char* key, int number) {
    return key + std::to_string(number);
}

} // namespace

void CFriendList::FlushEntries() {
    FriendEntryList entries = m_model.TakeAll();
    const bool waiting = std::any_of(entries.begin(), entries.end(),
                                     [](const auto& entry) { return !entry->pending.empty(); });
    if (!waiting) return;
    m_history.BeginBatch();
    for (const auto& entry : entries) {
        std::vector<ChatLine> lines;
        lines.reserve(entry->pending.size());
        for (const FriendMessage& message : entry->pending)
            lines.push_back(ReceivedLine(message));
        if (!lines.empty()) m_history.AppendInBatch(entry->name, lines);
    }
    m_history.EndBatch();
}

void CFriendList::WriteOverflow(const std::string& partner,
                                const std::vector<FriendMessage>& messages) {
    std::vector<ChatLine> lines;
    lines.reserve(messages.size());
    for (const FriendMessage& message : messages)
        lines.push_back(ReceivedLine(message));
    m_history.Append(partner, lines);
}

void CFriendList::LoadNotices() {
    m_notices.clear();
    const int count = std::min(g_UserStore.GetInt(kNoticeSection, "Count", 0), kMaxNotices);
    for (int i = 1; i <= count; ++i) {
        auto notice = std::make_unique<FriendNotice>();
        notice->id =
            static_cast<std::uint16_t>(g_UserStore.GetInt(kNoticeSection, Numbered("UID", i), 0));
        notice->state =
            static_cast<std::uint8_t>(g_UserStore.GetInt(kNoticeSection, Numbered("State", i), 2));
        notice->type =
            static_cast<std::uint8_t>(g_UserStore.GetInt(kNoticeSection, Numbered("Type", i), 0));
        notice->title = g_UserStore.GetString(kNoticeSection, Numbered("Title", i), "");
        notice->message = g_UserStore.GetString(kNoticeSection, Numbered("Message", i), "");
        m_notices.push_back(std::move(notice));
    }
}

void CFriendList::SaveNotices() {
    // Nothing stored and nothing to store: the store is left as it is.
    if (m_notices.empty() && !g_UserStore.KeyExists(kNoticeSection, "Count")) return;
    g_UserStore.SetAutoSave(false);
    if (m_notices.empty()) {
        const int count = std::min(g_UserStore.GetInt(kNoticeSection, "Count", 0), kMaxNotices);
        for (int i = 1; i <= count; ++i)
            for (const char* key : {"UID", "State", "Type", "Title", "Message"})
                g_UserStore.DeleteKey(kNoticeSection, Numbered(key, i));
        g_UserStore.WriteInt(kNoticeSection, "Count", 0);
    } else {
        int i = 0;
        for (const auto& notice : m_notices) {
            ++i;
            g_UserStore.WriteInt(kNoticeSection, Numbered("UID", i), notice->id);
            g_UserStore.WriteInt(kNoticeSection, Numbered("State", i), notice->state);
            g_UserStore.WriteInt(kNoticeSection, Numbered("Type", i), notice->type);
            g_UserStore.WriteString(kNoticeSection, Numbered("Title", i), notice->title);
            g_UserStore.WriteString(kNoticeSection, Numbered("Message", i), notice->message);
        }
        g_UserStore.WriteInt(kNoticeSection, "Count", i);
    }
    g_UserStore.SetAutoSave(true);
}

// The end of the program: nothing waiting is lost, nothing stays open.
void CFriendList::Shutdown() {
    if (m_bShutDown) return;
    m_bShutDown = true;
    m_pTree = nullptr;
    FlushEntries();
    SaveNotices();
    m_notices.clear();
    CloseAllWindows();
    m_history.SaveNow(); // the lines written last wait for the file
    if (g_pFriendServices == this) g_pFriendServices = nullptr;
}
