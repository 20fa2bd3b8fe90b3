// A QTreeWidget hosted as a child window. Each item carries its TreeNode in a data role, and
// a map finds the item of a node; pictures are QIcons whose Selected mode holds the selected
// image.
#include "platform/ui/tree_control.h"

#include "platform/core/text.h"
#include "platform/gfx/gdi_qt.h"
#include "platform/ui/window_widget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>

#include <unordered_map>

namespace platform {

namespace {

// The image roles keep the plain indices because a QIcon cannot tell which list entries it was
// built from.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// Mouse events are offered to the window's handlers first, and Qt sees them only when these did
// not consume them. Each override tests `owner` after that call, not before, so it sees the link
// as the handlers left it.
class TreeWidget : public QTreeWidget, public WindowLink {
public:
    TreeWidget() {
        setHeaderHidden(true);
        setColumnCount(1);
        setFrameShape(QFrame::NoFrame);
        setIconSize(QSize(TreeControl::kImageSize, TreeControl::kImageSize));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setExpandsOnDoubleClick(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    bool event(QEvent* e) override {
        LoopEntry entry;
        WindowAccess::WidgetEvent(this, e);
        return QTreeWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        // The right button's selection is the owner's own.
        if (e->button() == Qt::RightButton) return;
        QTreeWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QTreeWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QTreeWidget::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QTreeWidget::mouseMoveEvent(e);
    }
};

} // namespace

// `items` must mirror the widget's tree: InsertNode adds an entry, and Forget removes entries
// before their items are deleted. `next` starts at 1 because 0 stands for "no node", and it only
// counts up, so the number of a deleted node is not handed out again.
struct TreeControl::Data {
    std::vector<QPixmap> images;
    std::unordered_map<TreeNode, QTreeWidgetItem*> items;
    TreeNode next = 1;
};

struct TreeAccess {
    static TreeWidget* Widget(const TreeControl& tree) {
        return static_cast<TreeWidget*>(WindowAccess::Widget(tree));
    }
    static QTreeWidgetItem* Item(const TreeControl& tree, TreeNode node) {
        const auto found = tree.data_->items.find(node);
        return found == tree.data_->items.end() ? nullptr : found->second;
    }
    // Null gives 0, so callers can pass on Qt's null for a top-level item's parent or for a point
    // with no item under it.
    static TreeNode NodeOf(const QTreeWidgetItem* item) {
        return item ? item->data(0, kNodeRole).value<TreeNode>() : 0;
    }
    // An index outside the list adds no pixmap. With two images, (0, 5) gives an icon with a
    // normal picture only, and (-1, -1) gives an empty icon.
    static QIcon Icon(const TreeControl& tree, int image, int selectedImage) {
        const std::vector<QPixmap>& images = tree.data_->images;
        const auto valid = [&](int i) { return i >= 0 && i < static_cast<int>(images.size()); };
        QIcon icon;
        if (valid(image)) icon.addPixmap(images[static_cast<std::size_t>(image)], QIcon::Normal);
        if (valid(selectedImage))
            icon.addPixmap(images[static_cast<std::size_t>(selectedImage)], QIcon::Selected);
        return icon;
    }
    // Deleting a tree item deletes its children too, so the whole subtree leaves the map, or the
    // descendants' entries would point at freed items. It reads the items themselves and so must
    // run before the delete.
    static void Forget(TreeControl& tree, QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i)
            Forget(tree, item->child(i));
        tree.data_->items.erase(NodeOf(item));
    }
    static void Expanded(TreeControl& tree, QTreeWidgetItem* item, bool expanded) {
        tree.OnNodeExpanded(NodeOf(item), expanded);
    }
};

TreeControl::TreeControl() : data_(std::make_unique<Data>()) {}

TreeControl::~TreeControl() = default;

bool TreeControl::Create(Window& parent, const CRect& rect, int controlId) {
    auto* widget = new TreeWidget;
    if (!WindowAccess::CreateHostedChild(*this, parent, rect, controlId, widget)) return false;
    // Entries left from an earlier widget would point at that widget's items. `next` runs on, so
    // old node numbers find nothing in the new tree.
    data_->items.clear();
    // With the widget as context object, both connections end when it is destroyed. The captured
    // `this` is used only while the widget still has its owner.
    QObject::connect(widget, &QTreeWidget::itemExpanded, widget,
                     [this, widget](QTreeWidgetItem* i) {
                         LoopEntry entry;
                         if (widget->owner) TreeAccess::Expanded(*this, i, true);
                     });
    QObject::connect(widget, &QTreeWidget::itemCollapsed, widget,
                     [this, widget](QTreeWidgetItem* i) {
                         LoopEntry entry;
                         if (widget->owner) TreeAccess::Expanded(*this, i, false);
                     });
    return true;
}

// Cuts the strip from left to right into squares of kImageSize; a square's position is its image
// index. A strip two and a half squares wide gives images 0 and 1, and the rest is dropped. Nodes
// already in the tree keep the icons they have until SetNodeImages is called for them, so the list
// is best set before nodes are inserted.
void TreeControl::SetImageList(const PixelView& strip, COLORREF mask) {
    // Cleared before the check, so an invalid strip leaves the list empty.
    data_->images.clear();
    if (!strip.IsValid()) return;
    for (int left = 0; left + kImageSize <= strip.width; left += kImageSize) {
        QImage cell(kImageSize, kImageSize, QImage::Format_ARGB32);
        for (int y = 0; y < kImageSize && y < strip.height; ++y) {
            for (int x = 0; x < kImageSize; ++x) {
                const std::uint8_t* p = strip.At(left + x, y);
                // The pixels lie in memory as blue, green, red. With the mask RGB(255, 0, 255),
                // the bytes 255, 0, 255 become fully transparent and any other pixel is opaque.
                const COLORREF c = RGB(p[2], p[1], p[0]);
                cell.setPixel(x, y, c == mask ? qRgba(0, 0, 0, 0) : qRgb(p[2], p[1], p[0]));
            }
        }
        data_->images.push_back(QPixmap::fromImage(cell));
    }
}

int TreeControl::GetImageCount() const {
    return static_cast<int>(data_->images.size());
}

// The font goes straight to the widget and is not remembered here, so a call before Create has no
// effect. The same holds for SetColors.
void TreeControl::SetFont(const Font& font) {
    if (TreeWidget* widget = TreeAccess::Widget(*this)) widget->setFont(QtFontOf(font));
}

void TreeControl::SetColors(COLORREF text, COLORREF background, COLORREF selectedText,
                            COLORREF selectedBackground) {
    TreeWidget* widget = TreeAccess::Widget(*this);
    if (!widget) return;
    // Every colour group: a tree without the focus shows its selection in the same colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, ToQColor(text));
    palette.setColor(QPalette::Base, ToQColor(background));
    palette.setColor(QPalette::HighlightedText, ToQColor(selectedText));
    palette.setColor(QPalette::Highlight, ToQColor(selectedBackground));
    widget->setPalette(palette);
}

// Parent 0 inserts at the top level. An unknown parent gives 0 and inserts nothing, rather than
// falling back to the top level.
TreeNode TreeControl::InsertNode(TreeNode parent, std::string_view big5Text, int image,
                                 int selectedImage, int index) {
    TreeWidget* widget = TreeAccess::Widget(*this);
    if (!widget) return 0;
    QTreeWidgetItem* under = parent ? TreeAccess::Item(*this, parent) : nullptr;
    if (parent && !under) return 0;
    const TreeNode node = data_->next++;
    auto* item = new QTreeWidgetItem;
    item->setData(0, kNodeRole, QVariant::fromValue(node));
    item->setText(0, QString::fromStdString(Big5ToUtf8(big5Text)));
    // Entered in the map before the item joins the tree, so the node can be looked up from then
    // on; SetNodeImages below depends on it.
    data_->items[node] = item;
    LoopEntry entry;
    const int count = under ? under->childCount() : widget->topLevelItemCount();
    // With three children, index 1 makes the new node the second one, while -1, 3 and 7 all append
    // it.
    const int at = index < 0 || index > count ? count : index;
    if (under)
        under->insertChild(at, item);
    else
        widget->insertTopLevelItem(at, item);
    SetNodeImages(node, image, selectedImage);
    return node;
}

void TreeControl::DeleteNode(TreeNode node) {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    if (!item) return;
    // The map lets go first, so code that Qt's signals run during the delete finds the node
    // already gone. The delete itself takes the item out of the tree.
    TreeAccess::Forget(*this, item);
    LoopEntry entry;
    delete item;
}

bool TreeControl::Exists(TreeNode node) const {
    return TreeAccess::Item(*this, node) != nullptr;
}

void TreeControl::SetNodeText(TreeNode node, std::string_view big5Text) {
    if (QTreeWidgetItem* item = TreeAccess::Item(*this, node))
        item->setText(0, QString::fromStdString(Big5ToUtf8(big5Text)));
}

// An unknown node gives the same empty string as a node without text; Exists tells them apart.
std::string TreeControl::GetNodeText(TreeNode node) const {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    return item ? Utf8ToBig5(item->text(0).toStdString()) : std::string();
}

void TreeControl::SetNodeImages(TreeNode node, int image, int selectedImage) {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    if (!item) return;
    // The indices are stored unchecked, so the getters return what was passed even where the icon
    // stays empty.
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setIcon(0, TreeAccess::Icon(*this, image, selectedImage));
}

// -1 means an unknown node, but also a node that was given -1 as its image.
int TreeControl::GetNodeImage(TreeNode node) const {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    return item ? item->data(0, kImageRole).toInt() : -1;
}

int TreeControl::GetNodeSelectedImage(TreeNode node) const {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    return item ? item->data(0, kSelectedImageRole).toInt() : -1;
}

// Lists direct children only, in display order. An unknown parent gives an empty list, just as a
// node without children does.
std::vector<TreeNode> TreeControl::Children(TreeNode parent) const {
    std::vector<TreeNode> nodes;
    TreeWidget* widget = TreeAccess::Widget(*this);
    if (!widget) return nodes;
    if (parent == 0) {
        for (int i = 0; i < widget->topLevelItemCount(); ++i)
            nodes.push_back(TreeAccess::NodeOf(widget->topLevelItem(i)));
        return nodes;
    }
    if (QTreeWidgetItem* item = TreeAccess::Item(*this, parent)) {
        for (int i = 0; i < item->childCount(); ++i)
            nodes.push_back(TreeAccess::NodeOf(item->child(i)));
    }
    return nodes;
}

// 0 for a top-level node and for an unknown one alike.
TreeNode TreeControl::ParentOf(TreeNode node) const {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    return item ? TreeAccess::NodeOf(item->parent()) : 0;
}

// Node 0 has no item, so the top level cannot be reordered this way. With children 1, 2, 3 and the
// order {3, 1}, the result is 3, 1, 2.
void TreeControl::ReorderChildren(TreeNode parent, const std::vector<TreeNode>& order) {
    TreeWidget* widget = TreeAccess::Widget(*this);
    QTreeWidgetItem* under = TreeAccess::Item(*this, parent);
    if (!widget || !under) return;
    const std::vector<TreeNode> now = Children(parent);
    if (now == order) return;
    // The pointer stays good throughout, since takeChildren detaches the items without deleting
    // them. The current item and scroll position are noted now because taking the children out can
    // change both.
    QTreeWidgetItem* selected = widget->currentItem();
    const int scroll = widget->verticalScrollBar()->value();
    LoopEntry entry;
    // Keeps the widget's signals for the removal and return of the items from reaching
    // OnNodeExpanded or other listeners.
    const QSignalBlocker quiet(widget);
    // From here the items belong to this function until addChildren hands them back, so every one
    // of them must end up in `sorted`.
    const QList<QTreeWidgetItem*> taken = under->takeChildren();
    QList<QTreeWidgetItem*> sorted;
    for (TreeNode node : order) {
        // Unknown nodes and children of other parents are skipped; adding the latter would put an
        // item under two parents.
        if (QTreeWidgetItem* item = TreeAccess::Item(*this, node); item && taken.contains(item))
            sorted.push_back(item);
    }
    // A child the order left out keeps its place after the others.
    for (QTreeWidgetItem* item : taken) {
        if (!sorted.contains(item)) sorted.push_back(item);
    }
    under->addChildren(sorted);
    if (selected) widget->setCurrentItem(selected);
    // Restored last, because setting the current item may scroll the view to it.
    widget->verticalScrollBar()->setValue(scroll);
}

void TreeControl::Expand(TreeNode node, bool expand) {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    if (!item) return;
    LoopEntry entry;
    // A change of state emits the widget's signal, so OnNodeExpanded runs before this returns, as
    // it does for a user's click.
    item->setExpanded(expand);
}

bool TreeControl::IsExpanded(TreeNode node) const {
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    return item && item->isExpanded();
}

TreeNode TreeControl::GetSelection() const {
    TreeWidget* widget = TreeAccess::Widget(*this);
    if (!widget) return 0;
    // Single selection mode allows one item at most, so the first is the whole answer. The current
    // item is not asked, as it can be set without being selected.
    const QList<QTreeWidgetItem*> selected = widget->selectedItems();
    return selected.isEmpty() ? 0 : TreeAccess::NodeOf(selected.front());
}

// Node 0 or an unknown node clears the selection.
void TreeControl::Select(TreeNode node) {
    TreeWidget* widget = TreeAccess::Widget(*this);
    if (!widget) return;
    LoopEntry entry;
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    if (!item) {
        widget->clearSelection();
        // clearSelection leaves the current item in place, so it is reset separately.
        widget->setCurrentItem(nullptr);
        return;
    }
    widget->setCurrentItem(item);
    item->setSelected(true);
}

// The point is in the coordinates of the widget's viewport, the same ones NodeRect answers in, so
// it moves with scrolling.
TreeNode TreeControl::HitTest(CPoint point) const {
    TreeWidget* widget = TreeAccess::Widget(*this);
    return widget ? TreeAccess::NodeOf(widget->itemAt(point.x, point.y)) : 0;
}

CRect TreeControl::NodeRect(TreeNode node) const {
    TreeWidget* widget = TreeAccess::Widget(*this);
    QTreeWidgetItem* item = TreeAccess::Item(*this, node);
    if (!widget || !item) return CRect();
    const QRect r = widget->visualItemRect(item);
    // QRect's right and bottom are the last pixels inside, while CRect's lie just past them: left
    // 0 and width 100 give right() 99 and so 100 here. The null rectangle Qt gives for an item
    // under a collapsed parent becomes 0, 0, 0, 0.
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// Called from within the widget's expand and collapse signals, so Qt is still at work on the item
// when it runs.
void TreeControl::OnNodeExpanded(TreeNode, bool) {}

} // namespace platform
