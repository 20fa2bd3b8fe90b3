// CFriendList: the user's friend list and black list as the server reports them, the private
// messages received, and every private chat, history and friend-notice window. One object
// for the whole process (g_FriendList); it serves the screens through g_pFriendServices and
// the main dialog's friend tree through a TreeHost the main dialog gives it.
//
// Its window is a hidden child of the main dialog (LoadSettings makes it) that receives the
// requests of its child windows as WM_APP_FRIEND_LIST (wParam the request, lParam the
// window's serial number, so that a request from a window closed meanwhile finds nothing).
// WM_DESTROY writes the waiting messages into the history and the notices into the
// user-data store, and closes every window.
//
// The file is split by concern: friend_list.cpp (settings, packets, requests),
// friend_list_windows.cpp (chat and history windows), friend_list_notices.cpp (notices),
// friend_list_store.cpp (history flush and notice storage).
#pragma once

#include "lobby/chat_history.h"
#include "lobby/friend_list_model.h"
#include "platform/ui/window.h"
#include "room/friend_services.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHotChatDlg;
class CHistoryDlg;
class CSystemMessageDlg;

constexpr std::uint32_t WM_APP_FRIEND_LIST = platform::WM_APP + 15;

// Requests of WM_APP_FRIEND_LIST.
enum FriendListRequest : std::uintptr_t {
    kRequestNoticeClosed = 137,
    kRequestChatClosed = 257,
    kRequestHistoryClosed = 258,
    kRequestChatAddFriend = 259,
    kRequestChatAddBlackList = 260,
    kRequestChatHistory = 261,
};

// A notice kept in the user-data store, section FriendNotice.
struct FriendNotice {
    std::uint8_t state = 2; // 3 once opened
    std::uint16_t id = 0;
    std::uint8_t type = 0; // 1 text, 2 HTML
    std::string title;
    std::string message;
    std::uint32_t setting1 = 0, setting2 = 0;
};

class CFriendList : public platform::Window, public CFriendServices {
public:
    static constexpr int kControlId = 1112;

    // What the friend list asks of the friend tree.
    class TreeHost {
    public:
        virtual ~TreeHost() = default;
        virtual void RefreshFriendTree(const std::vector<FriendEntry*>& entries) = 0;
        virtual void AddFriendItem(FriendEntry& entry) = 0;
        virtual void UpdateFriendItem(FriendEntry& entry) = 0;
        virtual void DeleteFriendItem(const FriendEntry& entry) = 0;
        virtual void AddNoticeItems(const std::vector<FriendNotice*>& notices) = 0;
    };

    // Shows a one-button message box (title, text, seconds until it closes itself, 0 never).
    using MessageShower =
        std::function<void(const std::string& title, const std::string& text, int seconds)>;
    // Takes a request packet (and its ownership); false when it could not be sent.
    using PacketSender = std::function<bool(Packet* packet)>;

    CFriendList();
    ~CFriendList() override;

    // Reads the switches, the sounds and the notices, then makes the hidden window under
    // `parent`. False when the window could not be made.
    bool LoadSettings(platform::Window& parent);
    void SetTreeHost(TreeHost* host) { m_pTree = host; }
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }
    void SetPacketSender(PacketSender sender) { m_send = std::move(sender); }
    // The parent the windows are made under (the main dialog); null: the friend list's parent.
    void SetWindowParent(platform::Window* parent) { m_pWindowParent = parent; }

    // 1251-1499; 1251, 1253, 1254 and 1256 are handled, the rest ignored.
    void OnPacket(const Packet& packet);

    // CFriendServices (the screens). GetEntryState answers 0 for a name in no entry.
    int GetEntryState(const std::string& name) const override;
    void AddFriend(const std::string& name) override;
    void AddBlackList(const std::string& name) override;
    void OpenChat(const std::string& name) override;
    void CloseSeatedChats() override;

    void RequestRemove(const std::string& name);
    // What the windows use: a message box, and sending a request (false when not sent).
    void Tell(const std::string& title, const std::string& text, int seconds) const;
    bool Send(Packet* packet) const;
    void ShowChat(FriendEntry& entry, bool userOpened);
    void OpenHistory(const std::string& name);
    void ShowNotice(std::uint16_t id);
    int RemoveNotice(std::uint16_t id);
    int AddNotice(const FriendNotice& notice);
    void CloseAllWindows();
    // False, after telling the user, when a human at the user's table has that name.
    bool CanChatWith(const std::string& name);

    FriendEntry* FindEntry(const std::string& name) const { return m_model.Find(name); }
    CFriendListModel& Model() { return m_model; }
    FriendSwitches& Switches() { return m_model.switches; }
    // Re-reads the three switches from the registry (after the tree's menu changed one).
    void ReadSwitches();
    CChatHistory& History() { return m_history; }
    const std::vector<std::unique_ptr<FriendNotice>>& Notices() const { return m_notices; }

    CHotChatDlg* FindChat(const std::string& name) const;
    CHistoryDlg* FindHistory(const std::string& name) const;
    std::size_t ChatCount() const { return m_chats.size(); }
    std::size_t HistoryCount() const { return m_histories.size(); }

    // Writes the waiting messages of every entry into the history and empties the list
    // (1251 and shutdown do this).
    void FlushEntries();
    // Writes the notices into the user-data store.
    void SaveNotices();

    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    void OnFriendList(const Packet& packet);
    void OnEditResult(const Packet& packet);
    void OnStateChange(const Packet& packet);
    void OnPrivateMessage(const Packet& packet);
    void Apply(FriendUpdate& update);
    void RequestEdit(FriendEditAction action, const std::string& name);
    void RequestAdd(FriendEditAction action, const std::string& name);
    void WriteOverflow(const std::string& partner, const std::vector<FriendMessage>& messages);
    void LoadNotices();
    void OnRequest(std::uintptr_t request, std::intptr_t serial);
    void OnChatClosed(CHotChatDlg* chat);
    void OnHistoryClosed(CHistoryDlg* history);
    CHotChatDlg* MakeChat(const std::string& name, std::uint8_t state);
    CHotChatDlg* ChatBySerial(std::intptr_t serial) const;
    CHistoryDlg* HistoryBySerial(std::intptr_t serial) const;
    void Play(const std::string& path) const;
    void Shutdown();
    platform::Window* WindowParent();

    CFriendListModel m_model;
    CChatHistory m_history;
    std::map<std::string, std::unique_ptr<CHotChatDlg>> m_chats;
    std::map<std::string, std::unique_ptr<CHistoryDlg>> m_histories;
    std::map<std::uint16_t, std::unique_ptr<CSystemMessageDlg>> m_noticeWindows;
    std::vector<std::unique_ptr<FriendNotice>> m_notices;
    std::string m_soundOnline, m_soundReceive, m_soundPopUp;
    TreeHost* m_pTree = nullptr;
    MessageShower m_showMessage;
    PacketSender m_send;
    platform::Window* m_pWindowParent = nullptr;
    std::intptr_t m_nNextSerial = 1;
    // Set until LoadSettings and again after the shutdown: nothing to write back.
    bool m_bShutDown = true;
};

extern CFriendList g_FriendList;
