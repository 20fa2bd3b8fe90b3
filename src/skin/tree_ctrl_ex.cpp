/*
 * Keeps a TreeItem record beside the nodes of a two-level tree control and finds it by node or by
 * lower-cased player name; group keys are searched among the top-level nodes. Adding makes the
 * node first and files its record after; deleting a player drops the name entry, then the record,
 * then the node. The setters write both the record and the node, and those for players re-sort,
 * because a new player's place is found by binary search in a group already ordered by image.
 * Mouse messages call the virtual hook first and then post the node to the chosen window.
 */
#include "skin/tree_ctrl_ex.h"

#include "platform/core/text.h"

#include <algorithm>
#include <map>
#include <unordered_map>

using namespace platform;

struct CTreeCtrlEx::Records {
    // A TreeItem pointer handed out stays valid until its entry here is erased; adding other
    // entries does not move the item.
    std::map<TreeNode, std::unique_ptr<TreeItem>> byNode;
    // Player names are unique without regard to case: the lower-cased name finds the node.
    std::unordered_map<std::string, TreeNode> playerByName;
};

namespace {

std::string Field(const std::string& value, std::size_t maxBytes) {
    return std::string(Big5Truncate(value, maxBytes));
}

bool SameKey(const std::string& a, const std::string& b) {
    return Big5EqualsIgnoreCase(a, b);
}

// The cut comes before the lower-casing, so a name looked up in full meets the one stored short.
// With 126 ASCII letters and then a two-byte character the key ends after the letters, as byte 127
// would split the character.
std::string NameKey(const std::string& name) {
    return Big5ToLowerAscii(Field(name, TreeItem::kMaxName));
}

} // namespace

CTreeCtrlEx::CTreeCtrlEx() : records_(std::make_unique<Records>()) {}

CTreeCtrlEx::~CTreeCtrlEx() = default;

void CTreeCtrlEx::SetNotify(Hwnd window, std::uint32_t message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
}

// A record whose node the control no longer has counts as gone, so callers get null rather than a
// stale entry.
TreeItem* CTreeCtrlEx::FindRecord(TreeNode node) const {
    const auto found = records_->byNode.find(node);
    return found == records_->byNode.end() || !Exists(node) ? nullptr : found->second.get();
}

bool CTreeCtrlEx::AddGroup(const std::string& key, const std::string& caption, std::uint8_t kind,
                           int openImage, int closedImage) {
    if (key.empty() || FindGroup(key)) return false;
    auto record = std::make_unique<TreeItem>();
    record->groupKey = Field(key, TreeItem::kMaxName);
    record->text = Field(caption, TreeItem::kMaxText);
    record->kind = kind;
    record->openImage = openImage;
    record->closedImage = closedImage;
    record->image = record->selectedImage = closedImage;
    // Zero as the parent makes a top-level node. The record is filed only once the node exists, so
    // a failed insert leaves nothing behind.
    const TreeNode node = InsertNode(0, record->text, closedImage, closedImage);
    if (!node) return false;
    record->node = node;
    records_->byNode[node] = std::move(record);
    return true;
}

// A linear search over the top-level nodes. The key is cut like the stored one first, otherwise a
// key over 127 bytes could not match.
TreeItem* CTreeCtrlEx::FindGroup(const std::string& key) const {
    if (key.empty()) return nullptr;
    const std::string field = Field(key, TreeItem::kMaxName);
    for (TreeNode node : Children(0)) {
        TreeItem* record = FindRecord(node);
        if (record && SameKey(record->groupKey, field)) return record;
    }
    return nullptr;
}

bool CTreeCtrlEx::SetGroupText(const std::string& key, const std::string& caption) {
    TreeItem* group = FindGroup(key);
    if (!group) return false;
    group->text = Field(caption, TreeItem::kMaxText);
    SetNodeText(group->node, group->text);
    return true;
}

// Changes the shown images only: openImage and closedImage stay, and the next expand or collapse
// reported to OnNodeExpanded puts one of them back.
bool CTreeCtrlEx::SetGroupImage(const std::string& key, int image, int selectedImage) {
    TreeItem* group = FindGroup(key);
    if (!group) return false;
    group->image = image;
    group->selectedImage = selectedImage;
    SetNodeImages(group->node, image, selectedImage);
    return true;
}

int CTreeCtrlEx::GetGroupCount(const std::string& key) const {
    TreeItem* group = FindGroup(key);
    return group ? static_cast<int>(Children(group->node).size()) : 0;
}

void CTreeCtrlEx::ExpandGroup(const std::string& key) {
    if (TreeItem* group = FindGroup(key)) Expand(group->node, true);
}

void CTreeCtrlEx::CollapseGroup(const std::string& key) {
    if (TreeItem* group = FindGroup(key)) Expand(group->node, false);
}

bool CTreeCtrlEx::RemoveGroup(const std::string& key) {
    TreeItem* group = FindGroup(key);
    if (!group) return false;
    // The node is copied because the group pointer dies with the erase below, before DeleteNode
    // needs it.
    const TreeNode node = group->node;
    for (TreeNode player : Children(node))
        DeletePlayerNode(player);
    records_->byNode.erase(node);
    DeleteNode(node);
    return true;
}

TreeItem* CTreeCtrlEx::AddPlayer(const std::string& groupKey, const std::string& name,
                                 const std::string& text, std::uint8_t kind,
                                 std::shared_ptr<void> data, int image, int selectedImage) {
    if (groupKey.empty() || name.empty()) return nullptr;
    // Names decide duplicates: a caption may differ from the name (a remark in brackets).
    if (FindPlayer(name)) return nullptr;
    TreeItem* group = FindGroup(groupKey);
    if (!group) return nullptr;
    auto record = std::make_unique<TreeItem>();
    record->name = Field(name, TreeItem::kMaxName);
    record->groupKey = group->groupKey;
    record->text = Field(text, TreeItem::kMaxText);
    record->kind = kind;
    record->player = true;
    record->data = std::move(data);
    record->image = image;
    record->selectedImage = selectedImage;
    // The group is kept sorted, so the new player's place is after every player whose image is
    // not larger: where a stable sort of the group with the player appended puts it.
    const std::vector<TreeNode> players = Children(group->node);
    // Finds the first player with a larger image, or the end. With images 1, 2, 2, 5 and a new 2
    // the place is index 3, before the 5. This holds only while the group is sorted, and a node
    // without a record counts as image 0 here as in SortGroup.
    const auto place =
        std::upper_bound(players.begin(), players.end(), image, [this](int value, TreeNode node) {
            const TreeItem* other = FindRecord(node);
            return value < (other ? other->image : 0);
        });
    const TreeNode node = InsertNode(group->node, record->text, image, selectedImage,
                                     static_cast<int>(place - players.begin()));
    if (!node) return nullptr;
    record->node = node;
    TreeItem* added = record.get();
    records_->playerByName[NameKey(added->name)] = node;
    records_->byNode[node] = std::move(record);
    return added;
}

TreeItem* CTreeCtrlEx::FindPlayerInGroup(const std::string& groupKey,
                                         const std::string& name) const {
    if (groupKey.empty()) return nullptr;
    TreeItem* player = FindPlayer(name);
    TreeItem* group = FindGroup(groupKey);
    // An exact comparison is enough: a player's groupKey is a copy of the group's stored key, and
    // FindGroup has already settled the case of the one asked for.
    return player && group && player->groupKey == group->groupKey ? player : nullptr;
}

TreeItem* CTreeCtrlEx::FindPlayer(const std::string& name) const {
    if (name.empty()) return nullptr;
    const auto found = records_->playerByName.find(NameKey(name));
    return found == records_->playerByName.end() ? nullptr : FindRecord(found->second);
}

// The order matters: the name entry is found through the record, and FindRecord needs the node
// still in the control. TreeItem pointers to this player are dead afterwards.
void CTreeCtrlEx::DeletePlayerNode(TreeNode node) {
    // The record goes before the node, as a notification already posted names the node only.
    if (const TreeItem* record = FindRecord(node))
        records_->playerByName.erase(NameKey(record->name));
    records_->byNode.erase(node);
    DeleteNode(node);
}

bool CTreeCtrlEx::RemovePlayer(const std::string& name) {
    TreeItem* player = FindPlayer(name);
    if (!player) {
        SortPlayers();
        return false;
    }
    const TreeNode group = ParentOf(player->node);
    // Fewer than two children means the group is about to become empty, so it takes its closed
    // image now.
    if (Children(group).size() < 2) {
        if (TreeItem* record = FindRecord(group))
            SetNodeImages(group, record->closedImage, record->closedImage);
    }
    DeletePlayerNode(player->node);
    return true;
}

bool CTreeCtrlEx::SetPlayerImage(const std::string& name, int image, int selectedImage) {
    TreeItem* player = FindPlayer(name);
    if (!player) return false;
    player->image = image;
    player->selectedImage = selectedImage;
    SetNodeImages(player->node, image, selectedImage);
    SortPlayers();
    return true;
}

bool CTreeCtrlEx::SetPlayerText(const std::string& name, const std::string& text) {
    TreeItem* player = FindPlayer(name);
    if (!player) return false;
    player->text = Field(text, TreeItem::kMaxText);
    SetNodeText(player->node, player->text);
    SortPlayers();
    return true;
}

void* CTreeCtrlEx::GetPlayerData(const std::string& name) const {
    TreeItem* player = FindPlayer(name);
    return player ? player->data.get() : nullptr;
}

void CTreeCtrlEx::MovePlayer(const std::string& name, const std::string& groupKey) {
    TreeItem* target = FindGroup(groupKey);
    TreeItem* player = FindPlayer(name);
    if (!target || !player || player->groupKey == target->groupKey) return;
    // The data travels with the player: an owned pointer is kept alive by the copy taken here,
    // never freed with the old record.
    const TreeItem kept = *player;
    // After RemovePlayer only copies are used, since it destroys the record that player, and
    // perhaps the caller's name string, points into. The removal must come first, as AddPlayer
    // refuses a name still in the tree; AddPlayer then places the player by image, after those
    // with an equal one.
    const std::string targetKey = target->groupKey;
    RemovePlayer(name);
    AddPlayer(targetKey, kept.name, kept.text, 1, kept.data, kept.image, kept.selectedImage);
}

void CTreeCtrlEx::GetPlayerNames(std::vector<std::string>& names) const {
    names.clear();
    for (TreeNode group : Children(0)) {
        for (TreeNode node : Children(group)) {
            if (TreeItem* record = FindRecord(node)) names.push_back(record->name);
        }
    }
}

TreeItem* CTreeCtrlEx::GetSelectedData() const {
    const TreeNode node = GetSelection();
    return node ? FindRecord(node) : nullptr;
}

void CTreeCtrlEx::ClearGroups() {
    for (TreeNode group : Children(0)) {
        for (TreeNode node : Children(group))
            DeletePlayerNode(node);
        Expand(group, false);
        // A group without children is not reported as collapsed: it takes its closed image here.
        if (TreeItem* record = FindRecord(group))
            SetNodeImages(group, record->closedImage, record->closedImage);
    }
}

void CTreeCtrlEx::RemoveAll() {
    for (TreeNode group : Children(0)) {
        for (TreeNode node : Children(group))
            DeletePlayerNode(node);
    }
    for (TreeNode group : Children(0)) {
        records_->byNode.erase(group);
        DeleteNode(group);
    }
    // Also drops records and names whose nodes had already left the control, which the loops above
    // cannot reach.
    records_->byNode.clear();
    records_->playerByName.clear();
}

void CTreeCtrlEx::SortGroup(TreeNode group) {
    std::vector<TreeNode> order = Children(group);
    std::stable_sort(order.begin(), order.end(), [this](TreeNode a, TreeNode b) {
        const TreeItem* ra = FindRecord(a);
        const TreeItem* rb = FindRecord(b);
        return (ra ? ra->image : 0) < (rb ? rb->image : 0);
    });
    ReorderChildren(group, order);
}

void CTreeCtrlEx::SortPlayers() {
    for (TreeNode group : Children(0))
        SortGroup(group);
}

// Only groups change their picture here; a player's images are whatever AddPlayer or
// SetPlayerImage was given.
void CTreeCtrlEx::OnNodeExpanded(TreeNode node, bool expanded) {
    TreeItem* record = FindRecord(node);
    if (!record || record->player) return;
    const int image = expanded ? record->openImage : record->closedImage;
    SetNodeImages(node, image, image);
}

void CTreeCtrlEx::Notify(std::uintptr_t code, TreeNode node) {
    // Without a window or with message 0 nothing is posted; the hooks still run.
    if (notifyWindow_.IsNull() || notifyMessage_ == 0) return;
    PostMessage(notifyWindow_, Message{notifyMessage_, code, static_cast<std::intptr_t>(node)});
}

std::intptr_t CTreeCtrlEx::OnMessage(const Message& message) {
    if (message.id == WM_LBUTTONDBLCLK) {
        if (TreeItem* record = GetSelectedData()) {
            // The node is saved before the hook, which may remove the record; the message then
            // still has a value to carry. The target is the selection, not a hit test, and with
            // nothing selected neither hook nor message goes out.
            const TreeNode node = record->node;
            OnPlayerDblClick(record->name, record->groupKey);
            Notify(TREE_NOTIFY_DBLCLK, node);
        }
        return TreeControl::OnMessage(message);
    }
    if (message.id == WM_RBUTTONDOWN) {
        SetFocus();
        const CPoint at(GetXLParam(message.lParam), GetYLParam(message.lParam));
        const TreeNode hit = HitTest(at);
        // A click on empty space clears the selection, so below the hook gets empty strings and
        // the message node 0. On a group the hook gets an empty name with the group's key.
        if (!hit) {
            Select(0);
        } else if (hit != GetSelection()) {
            Select(hit);
            SetFocus();
        }
        const CPoint screen = ClientToScreen(at);
        TreeItem* record = GetSelectedData();
        const TreeNode node = record ? record->node : 0;
        if (record)
            OnPlayerRClick(record->name, record->groupKey, screen.x, screen.y);
        else
            OnPlayerRClick(std::string(), std::string(), screen.x, screen.y);
        Notify(TREE_NOTIFY_RCLICK, node);
        return TreeControl::OnMessage(message);
    }
    return TreeControl::OnMessage(message);
}

void CTreeCtrlEx::OnPlayerDblClick(const std::string&, const std::string&) {}

void CTreeCtrlEx::OnPlayerRClick(const std::string&, const std::string&, int, int) {}
