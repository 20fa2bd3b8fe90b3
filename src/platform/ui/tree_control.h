// The tree view: a native tree of text nodes with 16 by 16 pictures, as a child window. Nodes
// are named by TreeNode values that are never reused, so a node that is gone is simply not
// found. The owner gets the mouse as messages (WM_LBUTTONDBLCLK before the tree's own
// expand-or-collapse on a double-click, WM_RBUTTONDOWN instead of any handling of the tree's)
// and hears of a node expanded or collapsed by the user or the program through
// OnNodeExpanded.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/gfx/pixels.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using TreeNode = std::uint64_t; // 0 is no node

class TreeControl : public Window {
public:
    static constexpr int kImageSize = 16;

    TreeControl();
    ~TreeControl() override;

    bool Create(Window& parent, const CRect& rect, int controlId);

    // The pictures: the strip cut into 16 by 16 cells from the left, `mask` pixels transparent.
    void SetImageList(const PixelView& strip, COLORREF mask);
    int GetImageCount() const;
    void SetFont(const Font& font);
    // The colours of the rows and of the selected row, in place of the desktop theme's.
    void SetColors(COLORREF text, COLORREF background, COLORREF selectedText,
                   COLORREF selectedBackground);

    // Puts a node among the roots, or the parent's children, before the child at `index` (at
    // the end for -1 or an index past the end). 0 when the parent is not in the tree or there
    // is no window.
    TreeNode InsertNode(TreeNode parent, std::string_view big5Text, int image, int selectedImage,
                        int index = -1);
    void DeleteNode(TreeNode node); // with its children
    bool Exists(TreeNode node) const;
    void SetNodeText(TreeNode node, std::string_view big5Text);
    std::string GetNodeText(TreeNode node) const;
    void SetNodeImages(TreeNode node, int image, int selectedImage);
    // The image and selected image last set.
    int GetNodeImage(TreeNode node) const;
    int GetNodeSelectedImage(TreeNode node) const;

    // Children of a node in tree order (the roots for 0).
    std::vector<TreeNode> Children(TreeNode parent) const;
    TreeNode ParentOf(TreeNode node) const;
    // Puts the parent's children in this order (each given child once); the selection, the
    // expanded state and the scroll position stay.
    void ReorderChildren(TreeNode parent, const std::vector<TreeNode>& order);

    void Expand(TreeNode node, bool expand);
    bool IsExpanded(TreeNode node) const;

    TreeNode GetSelection() const;
    void Select(TreeNode node); // 0 clears the selection
    // The node at a client point, 0 for none; the node's row in client coordinates.
    TreeNode HitTest(CPoint point) const;
    CRect NodeRect(TreeNode node) const;

protected:
    // A node was expanded (true) or collapsed, by the user or the program.
    virtual void OnNodeExpanded(TreeNode node, bool expanded);

public:
    struct Data;

private:
    friend struct TreeAccess;
    std::unique_ptr<Data> data_;
};

} // namespace platform
