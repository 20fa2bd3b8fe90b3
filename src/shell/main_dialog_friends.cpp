// The main dialog and the friend list: packets 1251-1499 go to it, a switch to the welcome
// screen closes its windows, and the friend tree's commands are its requests.
#include "lobby/add_friend_dlg.h"
#include "lobby/friend_list.h"
#include "shell/friend_commands.h"
#include "shell/friend_menu_state.h"
#include "shell/main_dialog.h"

namespace {

// The friend tree of the main dialog as the friend list sees it. Notices get no items: the
// tree has no group for them (they are opened from the friend list).
class MainDialogFriendTree : public CFriendList::TreeHost {
public:
    CQinvar16Dlg* dialog = nullptr;

    void RefreshFriendTree(const std::vector<FriendEntry*>& entries) override {
        if (dialog) dialog->RefreshFriendTree(entries);
    }
    void AddFriendItem(FriendEntry& entry) override {
        if (dialog) dialog->AddFriendItem(entry);
    }
    void UpdateFriendItem(FriendEntry& entry) override {
        if (dialog) dialog->UpdateFriendItem(entry);
    }
    void DeleteFriendItem(const FriendEntry& entry) override {
        if (dialog) dialog->DeleteFriendItem(entry);
    }
    void AddNoticeItems(const std::vector<FriendNotice*>&) override {}
};

MainDialogFriendTree g_friendTree;

void AskForName(CQinvar16Dlg& dialog, bool friendMode) {
    CAddFriendDlg ask(friendMode, &dialog);
    if (ask.DoModal() != platform::IDOK || ask.m_strName.empty()) return;
    if (friendMode)
        g_FriendList.AddFriend(ask.m_strName);
    else
        g_FriendList.AddBlackList(ask.m_strName);
}

} // namespace

bool SetUpFriendList(CQinvar16Dlg& dialog) {
    if (g_FriendList.IsCreated() && g_friendTree.dialog == &dialog) return true;
    g_friendTree.dialog = &dialog;
    g_FriendList.SetTreeHost(&g_friendTree);
    return g_FriendList.LoadSettings(dialog);
}

void RunFriendListCommand(CQinvar16Dlg& dialog, unsigned command, const std::string& name) {
    SetUpFriendList(dialog);
    switch (command) {
    case kFriendMenuAddFriend:
        AskForName(dialog, true);
        break;
    case kFriendMenuAddBlackList:
        AskForName(dialog, false);
        break;
    case kFriendMenuAutoPopUpFriend:
    case kFriendMenuAutoPopUpOther:
    case kFriendMenuSoundEffect:
        g_FriendList.ReadSwitches();
        break;
    case kFriendMenuSendMessage:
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

void CQinvar16Dlg::OnFriendListPacket(Packet* packet) {
    SetUpFriendList(*this);
    if (packet) g_FriendList.OnPacket(*packet);
}

void CQinvar16Dlg::CloseFriendWindows() {
    SetUpFriendList(*this);
    g_FriendList.CloseAllWindows();
}
