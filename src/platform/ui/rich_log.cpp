// A QTextEdit hosted as a child window. Each picture is one image resource of the document,
// named by its number, so inserting it again adds one object character and no pixels.
#include "platform/ui/rich_log.h"

#include "platform/core/text.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/gdi_qt.h"
#include "platform/ui/window_widget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include <map>
#include <optional>
#include <set>

namespace platform {

struct RichLog::Data {
    COLORREF background = CLR_NO_COLOR;
    std::set<int> pictures;
    std::map<std::string, QString> families; // face -> Qt family, resolved once a face
    std::optional<QTextCursor> batch;        // between BeginAppend and EndAppend
};

namespace {

QUrl PictureName(int number) {
    return QUrl(QStringLiteral("picture:%1").arg(number));
}

// The number of a picture resource, or -1 for any other name.
int PictureNumber(const QString& name) {
    if (!name.startsWith(QStringLiteral("picture:"))) return -1;
    bool ok = false;
    const int number = name.mid(8).toInt(&ok);
    return ok ? number : -1;
}

COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue()));
}

class LogWidget : public QTextEdit, public WindowLink {
public:
    LogWidget() {
        setReadOnly(true);
        setUndoRedoEnabled(false);
        setAcceptDrops(false);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        document()->setDocumentMargin(2);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    bool event(QEvent* e) override {
        LoopEntry entry;
        WindowAccess::WidgetEvent(this, e);
        return QTextEdit::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QTextEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QTextEdit::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Enter and Escape belong to the dialog the log is in.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
            e->ignore();
            return;
        }
        QTextEdit::keyPressEvent(e);
        e->accept();
    }
};

LogWidget* WidgetOf(const RichLog& log) {
    return static_cast<LogWidget*>(WindowAccess::Widget(log));
}

// Drops the oldest lines once kTrimLines more than kMaxLines are held, or kTrimTextLength
// more characters than kMaxTextLength. Lines removed from the top make the document lay every
// line out again, so they go many at a time, not one a line.
void TrimOldLines(QTextDocument& document) {
    // Counted with the line about to start.
    const int excess = document.blockCount() + 1 - RichLog::kMaxLines;
    int left = document.characterCount();
    const bool tooManyLines = excess > RichLog::kTrimLines;
    if (!tooManyLines && left <= RichLog::kMaxTextLength + RichLog::kTrimTextLength) return;
    int drop = 0;
    // The last line stays: the next line's text joins it until the break that starts a new one.
    for (QTextBlock block = document.begin(); block.isValid() && block != document.lastBlock();
         block = block.next()) {
        if ((!tooManyLines || drop >= excess) && left <= RichLog::kMaxTextLength) break;
        left -= block.length();
        ++drop;
    }
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, drop);
    cursor.removeSelectedText();
}

QTextCursor EndCursor(LogWidget& widget) {
    QTextCursor cursor(widget.document());
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

} // namespace

RichLog::RichLog() : data_(std::make_unique<Data>()) {}

RichLog::~RichLog() = default;

bool RichLog::Create(Window& parent, const CRect& rect, int controlId) {
    if (!WindowAccess::CreateHostedChild(*this, parent, rect, controlId, new LogWidget))
        return false;
    data_->pictures.clear();
    SetBackgroundColor(data_->background);
    return true;
}

std::size_t RichLog::TextLength() const {
    LogWidget* widget = WidgetOf(*this);
    // The document always holds one closing paragraph mark of its own.
    return widget ? static_cast<std::size_t>(widget->document()->characterCount() - 1) : 0;
}

void RichLog::AppendLineBreak() {
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return;
    TrimOldLines(*widget->document());
    QTextCursor cursor = EndCursor(*widget);
    cursor.insertBlock();
}

void RichLog::AppendText(std::string_view big5, const RichTextFormat& format) {
    LogWidget* widget = WidgetOf(*this);
    if (!widget || big5.empty()) return;
    QTextCharFormat chars;
    chars.setForeground(ToQColor(format.colour));
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    chars.setFontStrikeOut(format.strikeout);
    if (format.points > 0) chars.setFontPointSize(format.points);
    if (!format.face.empty()) {
        auto found = data_->families.find(format.face);
        if (found == data_->families.end()) {
            found = data_->families
                        .emplace(format.face, QString::fromStdString(MapFontFace(format.face)))
                        .first;
        }
        chars.setFontFamilies(QStringList{found->second});
    }
    QTextCursor cursor = EndCursor(*widget);
    cursor.insertText(QString::fromStdString(Big5ToUtf8(big5)), chars);
}

bool RichLog::HasPicture(int number) const {
    return data_->pictures.count(number) != 0;
}

void RichLog::RegisterPicture(int number, const PixelView& pixels) {
    LogWidget* widget = WidgetOf(*this);
    if (!widget || !pixels.IsValid()) return;
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* p = pixels.At(0, y);
        for (int x = 0; x < pixels.width; ++x, p += 3)
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
    }
    widget->document()->addResource(QTextDocument::ImageResource, PictureName(number), image);
    data_->pictures.insert(number);
    widget->viewport()->update();
}

bool RichLog::AppendPicture(int number) {
    LogWidget* widget = WidgetOf(*this);
    if (!widget || !HasPicture(number)) return false;
    QTextImageFormat picture;
    picture.setName(PictureName(number).toString());
    // Centred on the text line rather than standing on its baseline, as small faces read best.
    picture.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    QTextCursor cursor = EndCursor(*widget);
    cursor.insertImage(picture);
    return true;
}

void RichLog::BeginAppend() {
    LogWidget* widget = WidgetOf(*this);
    if (!widget || data_->batch) return;
    // The document lays out nothing while an edit block of any of its cursors is open.
    data_->batch.emplace(widget->document());
    data_->batch->beginEditBlock();
}

void RichLog::EndAppend() {
    if (!data_->batch) return;
    data_->batch->endEditBlock();
    data_->batch.reset();
}

void RichLog::Clear() {
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return;
    // clear() would drop the document's resources too: remove the text only.
    QTextCursor cursor(widget->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
}

void RichLog::SetBackgroundColor(COLORREF colour) {
    data_->background = colour;
    // Pictures were drawn over the old background: each is drawn again when next inserted.
    data_->pictures.clear();
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour >= CLR_NO_COLOR
                                         ? QApplication::palette().color(QPalette::Base)
                                         : ToQColor(colour));
    widget->setPalette(palette);
    widget->viewport()->update();
}

COLORREF RichLog::GetBackgroundColor() const {
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return data_->background;
    return FromQColor(widget->palette().color(QPalette::Base));
}

bool RichLog::GetScrollState(ScrollState& state) const {
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return false;
    const QScrollBar* bar = widget->verticalScrollBar();
    state.maximum = bar->maximum();
    state.page = bar->pageStep();
    state.position = bar->value();
    return true;
}

void RichLog::ScrollToEnd() {
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return;
    QScrollBar* bar = widget->verticalScrollBar();
    bar->setValue(bar->maximum());
}

std::vector<RichLog::Item> RichLog::Items() const {
    std::vector<Item> items;
    LogWidget* widget = WidgetOf(*this);
    if (!widget) return items;
    for (QTextBlock block = widget->document()->begin(); block.isValid(); block = block.next()) {
        if (block != widget->document()->begin()) items.push_back(Item{false, -1, "\n", {}});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat chars = fragment.charFormat();
            if (chars.isImageFormat()) {
                // Equal pictures side by side share one fragment: one item per character.
                const int number = PictureNumber(chars.toImageFormat().name());
                for (int i = 0; i < fragment.length(); ++i)
                    items.push_back(Item{true, number, {}, {}});
                continue;
            }
            Item item;
            item.text = Utf8ToBig5(fragment.text().toStdString());
            item.format.colour = FromQColor(chars.foreground().color());
            item.format.bold = chars.fontWeight() >= QFont::Bold;
            item.format.italic = chars.fontItalic();
            item.format.underline = chars.fontUnderline();
            item.format.strikeout = chars.fontStrikeOut();
            const QStringList families = chars.fontFamilies().toStringList();
            item.format.face = families.isEmpty() ? std::string() : families.front().toStdString();
            item.format.points = chars.fontPointSize();
            items.push_back(std::move(item));
        }
    }
    return items;
}

} // namespace platform
