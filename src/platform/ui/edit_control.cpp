// A QLineEdit hosted as a child window. The byte limit is a validator: it sees the whole new
// text after each edit and keeps only as much of the inserted part as fits, so a paste, a
// typed character and an input-method commit are all cut the same way.
#include "platform/ui/edit_control.h"
#include "platform/gfx/gdi_qt.h"

#include "platform/core/text.h"
#include "platform/ui/window_widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace platform {

struct EditControl::Data {
    std::size_t limit = 0;
    bool password = false;
    char mask = '*';
    bool readOnly = false;
    bool colours = false;
    COLORREF text = 0;
    COLORREF background = 0;
    std::optional<Font> font;
    bool frame = false;
    bool wantReturn = false;
    bool contextMenu = true;
    bool centred = false;
};

namespace {

std::size_t Big5Bytes(const QString& text) {
    return Utf8ToBig5(text.toStdString()).size();
}

std::size_t Big5Bytes(char32_t codePoint) {
    if (codePoint < 0x80) return 1;
    return Utf8ToBig5(QString::fromUcs4(&codePoint, 1).toStdString()).size();
}

// The longest start of the text whose Big5 form has at most `bytes` bytes.
QString CutToBytes(const QString& text, std::size_t bytes) {
    std::size_t used = 0;
    int end = 0;
    for (int i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::size_t n = Big5Bytes(text.mid(i, units).toUcs4().value(0));
        if (used + n > bytes) break;
        used += n;
        i += units;
        end = i;
    }
    return text.left(end);
}

// Offset in UTF-16 units of the character holding Big5 byte offset `byte` (the end when past).
int UnitsForBytes(const QString& text, int byte) {
    if (byte < 0) return static_cast<int>(text.size());
    std::size_t used = 0;
    for (int i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::size_t n = Big5Bytes(text.mid(i, units).toUcs4().value(0));
        if (used + n > static_cast<std::size_t>(byte)) return i;
        used += n;
        i += units;
    }
    return static_cast<int>(text.size());
}

class MaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // A typed character equal to the mask is kept like any other: the mask changes only
        // what is shown.
        if (hint == SH_LineEdit_PasswordCharacter) return mask;
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int mask = '*';
};

class EditWidget;

class ByteLimitValidator : public QValidator {
public:
    explicit ByteLimitValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;

    std::size_t limit = 0;
    QString previous; // the text last taken
};

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const {
    // Only the newly typed part is cut and the caret stays after what went in: cutting the
    // whole text would lose what was typed before.
    if (limit == 0 || Big5Bytes(input) <= limit) return Acceptable;
    // The text after the caret is what stood after the inserted part.
    const int size = static_cast<int>(input.size());
    int suffix = size - std::clamp(pos, 0, size);
    if (suffix > previous.size() || !previous.endsWith(input.right(suffix))) {
        suffix = 0;
        while (suffix < size && suffix < previous.size() &&
               input.at(size - 1 - suffix) == previous.at(previous.size() - 1 - suffix)) {
            ++suffix;
        }
    }
    int prefix = 0;
    while (prefix < size - suffix && prefix < previous.size() &&
           input.at(prefix) == previous.at(prefix)) {
        ++prefix;
    }
    const QString head = input.left(prefix);
    const QString tail = input.right(suffix);
    const std::size_t kept = Big5Bytes(head + tail);
    if (kept > limit) {
        input = CutToBytes(input, limit);
        pos = static_cast<int>(input.size());
        return Acceptable;
    }
    const QString fit = CutToBytes(input.mid(prefix, size - suffix - prefix), limit - kept);
    input = head + fit + tail;
    pos = static_cast<int>(head.size() + fit.size());
    return Acceptable;
}

class EditWidget : public QLineEdit, public WindowLink {
public:
    EditWidget() {
        style_ = new MaskStyle;
        style_->setParent(this);
        setStyle(style_);
        validator_ = new ByteLimitValidator(this);
        setValidator(validator_);
        setFrame(false);
        setFocusPolicy(Qt::StrongFocus);
        setMaxLength(32767);
        QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            LoopEntry entry;
            validator_->previous = text;
            if (owner) WindowAccess::NotifyParent(*owner, EN_CHANGE);
        });
        QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
            LoopEntry entry;
            if (owner && Settings().wantReturn) WindowAccess::NotifyParent(*owner, EN_RETURN);
        });
    }

    void SetMask(char mask) {
        style_->mask = static_cast<unsigned char>(mask);
        QEvent change(QEvent::StyleChange);
        QApplication::sendEvent(this, &change);
    }

    ByteLimitValidator& Validator() { return *validator_; }

protected:
    bool event(QEvent* e) override {
        LoopEntry entry;
        WindowAccess::WidgetEvent(this, e);
        return QLineEdit::event(e);
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        if (e->button() == Qt::RightButton && !Settings().contextMenu) return;
        QLineEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QLineEdit::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QLineEdit::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (WindowAccess::MouseMessage(this, e) || !owner) return;
        QLineEdit::mouseMoveEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!owner || !Settings().contextMenu) return;
        QLineEdit::contextMenuEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        QLineEdit::keyPressEvent(e);
        // Keys go to the focused window only, never on to its parent.
        e->accept();
    }
    // An input method asks the field whether it takes text before it sends any, and QLineEdit
    // says yes even when read-only or masked, and then takes what is committed: the edit's own
    // setting (the widget attribute) answers and decides instead.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
        return QLineEdit::inputMethodQuery(query);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (!testAttribute(Qt::WA_InputMethodEnabled)) {
            e->ignore();
            return;
        }
        QLineEdit::inputMethodEvent(e);
    }

private:
    const EditControl::Data& Settings() const;

    MaskStyle* style_;
    ByteLimitValidator* validator_;
};

} // namespace

struct EditAccess {
    static const EditControl::Data& Of(const EditControl& edit) { return *edit.data_; }
};

namespace {

const EditControl::Data& EditWidget::Settings() const {
    return EditAccess::Of(*static_cast<EditControl*>(owner));
}

EditWidget* WidgetOf(const EditControl& edit) {
    return static_cast<EditWidget*>(WindowAccess::Widget(edit));
}

// As the edit the program was written for: no input method in a password field (passwords
// are typed as plain keys) nor in a read-only one.
void ApplyInputMethod(EditWidget& widget, const EditControl::Data& data) {
    widget.setAttribute(Qt::WA_InputMethodEnabled, !data.password && !data.readOnly);
}

// Smoothed, the skins' small faces (12 pixels) come out as thin strokes blended into the
// background: light grey, whatever the text colour. Unsmoothed, the font's own bitmaps for those
// sizes give whole pixels in the text colour.
void ApplyFont(EditWidget& widget, QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    widget.setFont(font);
}

} // namespace

EditControl::EditControl() : data_(std::make_unique<Data>()) {}

EditControl::~EditControl() = default;

bool EditControl::Create(Window& parent, const CRect& rect, int controlId) {
    if (!WindowAccess::CreateHostedChild(*this, parent, rect, controlId, new EditWidget))
        return false;
    SetClassCursor(Cursor::IBeam);
    const Data settings = *data_;
    SetLimit(settings.limit);
    SetPasswordMode(settings.password, settings.mask);
    SetReadOnly(settings.readOnly);
    if (settings.colours) SetColors(settings.text, settings.background);
    if (settings.font)
        SetFont(*settings.font);
    else
        ApplyFont(*WidgetOf(*this), WidgetOf(*this)->font());
    SetFrame(settings.frame);
    SetCentred(settings.centred);
    return true;
}

void EditControl::SetText(std::string_view big5) {
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    const std::string_view fit = data_->limit ? Big5Truncate(big5, data_->limit) : big5;
    LoopEntry entry;
    widget->setText(QString::fromStdString(Big5ToUtf8(fit)));
}

std::string EditControl::GetText() const {
    EditWidget* widget = WidgetOf(*this);
    return widget ? Utf8ToBig5(widget->text().toStdString()) : std::string();
}

void EditControl::SetLimit(std::size_t bytes) {
    data_->limit = bytes;
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    widget->Validator().limit = bytes;
    if (bytes == 0 || Big5Bytes(widget->text()) <= bytes) return;
    LoopEntry entry;
    widget->setText(CutToBytes(widget->text(), bytes));
    widget->end(false);
}

std::size_t EditControl::GetLimit() const {
    return data_->limit;
}

void EditControl::SetSel(int startByte, int endByte) {
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    const QString text = widget->text();
    const int start = UnitsForBytes(text, std::max(startByte, 0));
    const int end = UnitsForBytes(text, endByte);
    LoopEntry entry;
    if (start == end)
        widget->setCursorPosition(start);
    else
        widget->setSelection(start, end - start);
}

void EditControl::GetSel(int& startByte, int& endByte) const {
    startByte = endByte = 0;
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    const QString text = widget->text();
    int start = widget->cursorPosition(), end = start;
    if (widget->hasSelectedText()) {
        start = widget->selectionStart();
        end = start + static_cast<int>(widget->selectedText().size());
    }
    startByte = static_cast<int>(Big5Bytes(text.left(start)));
    endByte = static_cast<int>(Big5Bytes(text.left(end)));
}

void EditControl::SetPasswordMode(bool on, char mask) {
    data_->password = on;
    data_->mask = mask;
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    LoopEntry entry;
    widget->SetMask(mask);
    // The text already there is masked at once and GetText still returns it: a password typed
    // before the switch is neither shown in clear nor lost.
    widget->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    ApplyInputMethod(*widget, *data_);
}

bool EditControl::IsPasswordMode() const {
    return data_->password;
}

void EditControl::SetReadOnly(bool on) {
    data_->readOnly = on;
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    widget->setReadOnly(on);
    ApplyInputMethod(*widget, *data_);
}

void EditControl::SetColors(COLORREF text, COLORREF background) {
    data_->colours = true;
    data_->text = text;
    data_->background = background;
    EditWidget* widget = WidgetOf(*this);
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, ToQColor(text));
    const bool transparent = background >= CLR_NO_COLOR;
    palette.setColor(QPalette::Base, transparent ? QColor(Qt::transparent) : ToQColor(background));
    widget->setAutoFillBackground(false);
    widget->setPalette(palette);
}

void EditControl::SetFont(const Font& font) {
    data_->font = font;
    if (EditWidget* widget = WidgetOf(*this)) ApplyFont(*widget, QtFontOf(font));
}

void EditControl::SetFrame(bool on) {
    data_->frame = on;
    if (EditWidget* widget = WidgetOf(*this)) widget->setFrame(on);
}

void EditControl::SetCentred(bool on) {
    data_->centred = on;
    if (EditWidget* widget = WidgetOf(*this))
        widget->setAlignment((on ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void EditControl::SetWantReturn(bool on) {
    data_->wantReturn = on;
}

void EditControl::SetContextMenu(bool on) {
    data_->contextMenu = on;
}

std::intptr_t EditControl::OnMessage(const Message& message) {
    if (message.id == WM_SETFOCUS) WindowAccess::NotifyParent(*this, EN_SETFOCUS);
    if (message.id == WM_KILLFOCUS) WindowAccess::NotifyParent(*this, EN_KILLFOCUS);
    return Window::OnMessage(message);
}

bool EditControl::WantsDialogKey(unsigned vk) const {
    return vk == VK_RETURN && data_->wantReturn;
}

} // namespace platform
