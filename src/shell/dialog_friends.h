// The main dialog's friend tree and its side of the friend list: the tree control with its
// two groups (friends, black list), its fill and updates from the friend list, its
// double-click and right-click menu, and the friend list set up under the dialog the first
// time the dialog needs it (its window is a child of the dialog, its tree updates come here).
// The dialog owns one; it reaches back only to the dialog's window, the login record (the own
// server's name) and the dialog's hooks.
#pragma once

#include "lobby/friend_list.h"
#include "net/login_request.h"
#include "platform/ui/window.h"
#include "room/friend_entry.h"
#include "skin/tree_ctrl_ex.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MainDialogServices;
struct Packet;

class CDialogFriends : public CFriendList::TreeHost {
public:
    static constexpr int kTreeControlId = 1111;
    // The tree's notifications (TREE_NOTIFY_DBLCLK / TREE_NOTIFY_RCLICK, the node).
    static constexpr std::uint32_t kTreeNotify = platform::WM_APP + 15;

    CDialogFriends(platform::Window& dialog, const LoginRecord& login, MainDialogServices& services)
        : m_dialog(dialog), m_login(login), m_services(services) {}
    ~CDialogFriends() override;
    CDialogFriends(const CDialogFriends&) = delete;
    CDialogFriends& operator=(const CDialogFriends&) = delete;

    // Makes (or moves) the tree at `rect` with its pictures and groups; false when the tree or
    // its pictures could not be made.
    bool SetUpTree(const CRect& rect);
    // The tree's notification (kTreeNotify): a double-click or a right-click on `node`.
    void OnTreeNotify(std::uintptr_t code, platform::TreeNode node);

    // Sets the friend list up under the dialog unless it is already; false when its window
    // could not be made.
    bool SetUpFriendList();
    // A command of the friend tree's menu (friend_menu_state.h) for the player `name`.
    void RunCommand(unsigned command, const std::string& name);
    // A received friend or private-chat packet (1251-1499); the caller frees it.
    void OnFriendListPacket(Packet* packet);
    // Closes the friend list's windows.
    void CloseFriendWindows();

    // The tree on or off; ClearFriendTree removes its player items, keeping the groups.
    void EnableFriendTree(bool enable);
    void ClearFriendTree();
    // Removes every node of the tree.
    void RemoveAllFriends();

    // CFriendList::TreeHost. Notices get no items: the tree has no group for them (they are
    // opened from the friend list).
    void RefreshFriendTree(const std::vector<FriendEntry*>& entries) override;
    void AddFriendItem(FriendEntry& entry) override;
    void UpdateFriendItem(FriendEntry& entry) override;
    void DeleteFriendItem(const FriendEntry& entry) override;
    void AddNoticeItems(const std::vector<FriendNotice*>&) override {}
    void RefreshFriendImage(const FriendEntry& entry);

    // The text a friend's node shows: the name, or "name [server]" for a friend on another
    // game server than `ownServer`.
    static std::string FriendItemText(const FriendEntry& entry, const std::string& ownServer);
    const std::string& FriendGroupKey(int index) const { return m_strGroupKeys[index]; }
    CTreeCtrlEx& FriendTree() { return m_treeFriends; }

private:
    void OnFriendTreeDblClk(platform::TreeNode node);
    void OnFriendTreeRClick(platform::TreeNode node);
    void RefreshGroupCaptions();
    void AskForName(bool friendMode);

    platform::Window& m_dialog;
    const LoginRecord& m_login;
    MainDialogServices& m_services;
    CTreeCtrlEx m_treeFriends;
    // The group keys (also their captions): 0 unused, 1 friends, 2 black list.
    std::array<std::string, 3> m_strGroupKeys;
};
