#include "platform/image_window.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace platform {

class ImageWindowWidget : public QWidget {
public:
    ImageWindowWidget(ImageWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int w = width(), h = height();
        if (w <= 0 || h <= 0) return;
        const int stride = PixelView::RowBytes(w);
        surface_.assign(static_cast<std::size_t>(stride) * h, 0);
        const PixelView view{surface_.data(), w, h, stride};
        owner_->OnPaint(view);
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = view.At(0, y);
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
        }
        QPainter(this).drawImage(0, 0, image);
    }

    void closeEvent(QCloseEvent* event) override {
        // Whether the window goes is the owner's decision, taken in its WM_CLOSE handler.
        event->ignore();
        Deliver(WM_CLOSE, 0, 0);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) DeliverMouse(WM_LBUTTONDOWN, event);
        if (event->button() == Qt::RightButton) DeliverMouse(WM_RBUTTONDOWN, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) DeliverMouse(WM_LBUTTONUP, event);
        if (event->button() == Qt::RightButton) DeliverMouse(WM_RBUTTONUP, event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) DeliverMouse(WM_LBUTTONDBLCLK, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { DeliverMouse(WM_MOUSEMOVE, event); }

private:
    void DeliverMouse(std::uint32_t id, const QMouseEvent* event) {
        std::uintptr_t keys = 0;
        if (event->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
        if (event->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
        if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
        if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
        const QPoint p = event->position().toPoint();
        Deliver(id, keys, MakeLParam(p.x(), p.y()));
    }

    void Deliver(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
        Message message;
        message.id = id;
        message.wParam = wParam;
        message.lParam = lParam;
        SendMessage(owner_->Handle(), message);
    }

    ImageWindow* owner_;
    std::vector<std::uint8_t> surface_;
};

struct ImageWindow::Impl {
    QPointer<ImageWindowWidget> widget;
};

ImageWindow::ImageWindow() : impl_(std::make_unique<Impl>()) {}

ImageWindow::~ImageWindow() {
    delete impl_->widget.data();
}

bool ImageWindow::Create(const CRect& rect, ImageWindow* parent) {
    if (impl_->widget) return false;
    QWidget* parentWidget = nullptr;
    if (parent) {
        parentWidget = parent->impl_->widget.data();
        if (!parentWidget) return false;
    }
    auto* widget = new ImageWindowWidget(this, parentWidget);
    widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    widget->hide();
    impl_->widget = widget;
    return true;
}

bool ImageWindow::IsCreated() const {
    return !impl_->widget.isNull();
}

void ImageWindow::Show(bool visible) {
    if (impl_->widget) impl_->widget->setVisible(visible);
}

bool ImageWindow::IsVisible() const {
    return impl_->widget && impl_->widget->isVisible();
}

void ImageWindow::Move(const CRect& rect) {
    if (!impl_->widget) return;
    impl_->widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0),
                               std::max(rect.Height(), 0));
}

CRect ImageWindow::GetClientRect() const {
    if (!impl_->widget) return CRect();
    return CRect(0, 0, impl_->widget->width(), impl_->widget->height());
}

void ImageWindow::Invalidate() {
    if (impl_->widget) impl_->widget->update();
}

WindowPicture ImageWindow::Grab() const {
    WindowPicture picture;
    if (!impl_->widget) return picture;
    const QImage image = impl_->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(RGB(static_cast<std::uint8_t>(qRed(row[x])),
                                         static_cast<std::uint8_t>(qGreen(row[x])),
                                         static_cast<std::uint8_t>(qBlue(row[x]))));
        }
    }
    return picture;
}

std::intptr_t ImageWindow::OnMessage(const Message& message) {
    if (message.id == WM_CLOSE) Show(false);
    return 0;
}

void ImageWindow::OnPaint(const PixelView&) {}

} // namespace platform
