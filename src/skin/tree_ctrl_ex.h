// CTreeCtrlEx: a two-level tree of groups and players. Every node carries a TreeItem record;
// groups are found by their key and players by their name, both without regard to ASCII case.
// The players of a group stay sorted by image index, so players showing the same picture stand
// together (players with equal images keep the order they came in). A group shows its open
// image while expanded and its closed image while collapsed.
//
// The owner hears of a double-click and a right-click by a posted message of its choosing,
// with TREE_NOTIFY_DBLCLK or TREE_NOTIFY_RCLICK in wParam and the node in lParam (0 for none).
// The node, not the record, travels with the message: the record may be gone by the time the
// message arrives, and FindRecord(node) then says so.
//
// Names and keys are kept to 127 bytes and texts to 255, cut at a Big5 character boundary.
#pragma once

#include "platform/ui/tree_control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr std::uintptr_t TREE_NOTIFY_DBLCLK = 100;
constexpr std::uintptr_t TREE_NOTIFY_RCLICK = 101;

struct TreeItem {
    static constexpr std::size_t kMaxName = 127;
    static constexpr std::size_t kMaxText = 255;

    std::string name;     // empty for a group
    std::string groupKey; // a group's own key, a player's group
    std::string text;     // the caption shown
    std::uint8_t kind = 0;
    bool player = false;
    platform::TreeNode node = 0;
    // The owner's data: owned when the pointer frees it, shared with the owner otherwise
    // (NotOwned).
    std::shared_ptr<void> data;
    int image = 0, selectedImage = 0;   // a player's
    int openImage = 0, closedImage = 0; // a group's
};

// Data the tree carries but does not free.
inline std::shared_ptr<void> NotOwned(void* data) {
    return std::shared_ptr<void>(data, [](void*) {});
}

class CTreeCtrlEx : public platform::TreeControl {
public:
    CTreeCtrlEx();
    ~CTreeCtrlEx() override;

    void SetNotify(platform::Hwnd window, std::uint32_t message);

    bool AddGroup(const std::string& key, const std::string& caption, std::uint8_t kind,
                  int openImage, int closedImage);
    TreeItem* FindGroup(const std::string& key) const;
    bool SetGroupText(const std::string& key, const std::string& caption);
    bool SetGroupImage(const std::string& key, int image, int selectedImage);
    int GetGroupCount(const std::string& key) const;
    void ExpandGroup(const std::string& key);
    void CollapseGroup(const std::string& key);
    bool RemoveGroup(const std::string& key);

    // Null when the group key or the name is empty, the group is not in the tree, or a player
    // of that name is in it already.
    TreeItem* AddPlayer(const std::string& groupKey, const std::string& name,
                        const std::string& text, std::uint8_t kind, std::shared_ptr<void> data,
                        int image, int selectedImage);
    TreeItem* FindPlayer(const std::string& name) const;
    TreeItem* FindPlayerInGroup(const std::string& groupKey, const std::string& name) const;
    bool RemovePlayer(const std::string& name);
    bool SetPlayerImage(const std::string& name, int image, int selectedImage);
    bool SetPlayerText(const std::string& name, const std::string& text);
    void* GetPlayerData(const std::string& name) const;
    // Moves the player, with its data, text and images, to the end of another group.
    void MovePlayer(const std::string& name, const std::string& groupKey);
    void GetPlayerNames(std::vector<std::string>& names) const;

    TreeItem* GetSelectedData() const;
    // The record of a group or of a player in a group; null for a node that is gone.
    TreeItem* FindRecord(platform::TreeNode node) const;
    // Every player goes and every group is collapsed; the groups stay.
    void ClearGroups();
    void RemoveAll();
    void SortPlayers();

    std::intptr_t OnMessage(const platform::Message& message) override;

    // Hooks for a derived tree; they do nothing here.
    virtual void OnPlayerDblClick(const std::string& name, const std::string& groupKey);
    virtual void OnPlayerRClick(const std::string& name, const std::string& groupKey, int x, int y);

protected:
    void OnNodeExpanded(platform::TreeNode node, bool expanded) override;

private:
    struct Records;
    void SortGroup(platform::TreeNode group);
    void DeletePlayerNode(platform::TreeNode node);
    void Notify(std::uintptr_t code, platform::TreeNode node);

    std::unique_ptr<Records> records_;
    platform::Hwnd notifyWindow_;
    std::uint32_t notifyMessage_ = 0;
};
