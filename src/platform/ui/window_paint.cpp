// Painting a window: the owner composes the damaged part of the surface, and the platform
// copies that part out, converting the surface's 24-bit rows straight into the 32-bit image
// Qt paints the window into (or, where that image is out of reach, through a copy of ours).
#include "platform/ui/window_impl.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Fills the part `area` of a transparent child's surface with its parent's last picture under
// it; black where the parent has none.
void FillFromParent(const Window::Impl& parent, const PixelView& view, QPoint offset,
                    const QRect& area) {
    const CSize size = parent.surfaceSize;
    const int stride = PixelView::RowBytes(size.cx);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::uint8_t* dst = view.At(area.left(), y);
        std::fill(dst, dst + area.width() * 3, 0);
        const int py = y + offset.y();
        if (parent.surface.empty() || py < 0 || py >= size.cy) continue;
        const int from = std::max(area.left(), -offset.x());
        const int to = std::min(area.right() + 1, size.cx - offset.x());
        if (from >= to) continue;
        const std::uint8_t* src = parent.surface.data() +
                                  static_cast<std::ptrdiff_t>(size.cy - 1 - py) * stride +
                                  (offset.x() + from) * 3;
        std::memcpy(view.At(from, y), src, static_cast<std::size_t>(to - from) * 3);
    }
}

// Blue, green, red bytes to opaque 0xAARRGGBB words, four pixels from three loads at a time.
void ConvertRowPortable(const std::uint8_t* src, std::uint32_t* dst, int count) {
    int x = 0;
    for (; x + 4 <= count; x += 4, src += 12, dst += 4) {
        std::uint32_t w[3];
        std::memcpy(w, src, sizeof w);
        dst[0] = 0xFF000000u | (w[0] & 0xFFFFFFu);
        dst[1] = 0xFF000000u | (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8);
        dst[2] = 0xFF000000u | (w[1] >> 16) | ((w[2] & 0xFFu) << 16);
        dst[3] = 0xFF000000u | (w[2] >> 8);
    }
    for (; x < count; ++x, src += 3, ++dst)
        *dst = 0xFF000000u | (static_cast<std::uint32_t>(src[2]) << 16) |
               (static_cast<std::uint32_t>(src[1]) << 8) | src[0];
}

#if defined(__x86_64__)
// The same with one byte shuffle per four pixels. A 16-byte load takes 12 bytes of pixels and
// reads 4 beyond them, so the vector part stops while at least six pixels remain.
__attribute__((target("ssse3"))) void ConvertRowSsse3(const std::uint8_t* src, std::uint32_t* dst,
                                                      int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 10 <= count; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_shuffle_epi8(a, spread), opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4),
                         _mm_or_si128(_mm_shuffle_epi8(b, spread), opaque));
    }
    ConvertRowPortable(src + 3 * x, dst + x, count - x);
}
#endif

void ConvertRow(const std::uint8_t* src, std::uint32_t* dst, int count) {
#if defined(__x86_64__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return ConvertRowSsse3(src, dst, count);
#endif
    ConvertRowPortable(src, dst, count);
}

// Copies `part` of the surface (client coordinates) to `image` at `at`.
void ConvertRect(const PixelView& view, const QRect& part, QImage& image, QPoint at) {
    for (int y = 0; y < part.height(); ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(at.y() + y)) + at.x();
        ConvertRow(view.At(part.left(), part.top() + y), dst, part.width());
    }
}

bool IsOpaque32(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Writes the damaged part straight into the image Qt paints the window into, within the clip
// Qt set for this paint (which leaves out the children painted over us). False where the
// painter does not paint into a plain 32-bit image at a plain offset.
bool CopyIntoPaintDevice(QPainter& painter, const PixelView& view, const QRegion& damage) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    const QTransform& transform = painter.deviceTransform();
    if (!IsOpaque32(image->format()) || image->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate)
        return false;
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    QRegion clip = damage.translated(offset) & image->rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) clip &= system;
    for (const QRect& r : clip)
        ConvertRect(view, r.translated(-offset), *image, r.topLeft());
    return true;
}

void CopyThroughImage(QPainter& painter, Window::Impl& impl, const PixelView& view,
                      const QRegion& damage) {
    const QSize size(view.width, view.height);
    if (impl.screenCopy.size() != size) impl.screenCopy = QImage(size, QImage::Format_RGB32);
    for (const QRect& r : damage) {
        ConvertRect(view, r, impl.screenCopy, r.topLeft());
        painter.drawImage(r.topLeft(), impl.screenCopy, r);
    }
}

// Moves the pixels of `area` by (dx, dy) inside it; what moves out of it is dropped, and the
// part uncovered keeps its old pixels until it is painted. Rows are visited so that none is
// overwritten before it has been read.
void MovePixels(const PixelView& view, const QRect& area, int dx, int dy) {
    const QRect to = area.translated(dx, dy) & area;
    const std::size_t bytes = static_cast<std::size_t>(to.width()) * 3;
    const auto move = [&](int y) {
        std::memmove(view.At(to.left(), y), view.At(to.left() - dx, y - dy), bytes);
    };
    if (dy > 0) {
        for (int y = to.bottom(); y >= to.top(); --y)
            move(y);
    } else {
        for (int y = to.top(); y <= to.bottom(); ++y)
            move(y);
    }
}

// True when a widget other than `widget` itself may show inside `area` (widget coordinates):
// a shown child of it, or a shown sibling stacked above it or above one of its ancestors.
bool IsOverlapped(const QWidget* widget, const QRect& area) {
    for (const QObject* object : widget->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible() && child->geometry().intersects(area))
            return true;
    }
    QRect part = area;
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        part.translate(w->pos());
        const QObjectList& siblings = w->parentWidget()->children();
        for (auto it = siblings.begin() + siblings.indexOf(w) + 1; it != siblings.end(); ++it) {
            const auto* sibling = qobject_cast<const QWidget*>(*it);
            if (sibling && !sibling->isWindow() && sibling->isVisible() &&
                sibling->geometry().intersects(part))
                return true;
        }
    }
    return false;
}

// The top-level's backing store when a scroll of `area` can go straight into it and to the
// screen, past Qt's repaint of the whole window: a raster window shown on the screen, the
// store of its size, and nothing over the area. Null otherwise.
QBackingStore* DirectStore(QWidget* widget, const QRect& area) {
    QWidget* top = widget->window();
    const QWindow* handle = top->windowHandle();
    QBackingStore* store = widget->backingStore();
    if (!handle || !store || !handle->isExposed() ||
        handle->surfaceType() != QSurface::RasterSurface || store->size() != top->size() ||
        IsOverlapped(widget, area))
        return nullptr;
    return store;
}

// The step of a moving strip as a marquee makes it 71 times a second: the store's pixels move
// (on the X server, inside its copy of the window), the uncovered part is composed and written
// into the store, and only the strip goes to the screen. Qt's own scroll would mark the strip,
// ask for a paint of the top-level and work out its whole paint and flush regions each step.
bool ScrollOnScreen(Window& window, int dx, int dy, const QRect& area) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    QWidget* widget = impl.widget;
    QBackingStore* store = DirectStore(widget, area);
    if (!store) return false;
    const QPoint offset = widget->mapTo(widget->window(), QPoint(0, 0));
    // The store moves the pixels of a source rectangle: those that stay inside the area.
    const QRect source = area.translated(-dx, -dy) & area;
    if (!store->scroll(QRegion(source.translated(offset)), dx, dy)) return false;
    const int w = impl.surfaceSize.cx, h = impl.surfaceSize.cy;
    const PixelView view{impl.surface.data(), w, h, PixelView::RowBytes(w)};
    MovePixels(view, area, dx, dy);
    const QRegion uncovered = QRegion(area) - QRegion(area.translated(dx, dy));
    PaintContext context{view, FromQRect(uncovered.boundingRect())};
    {
        LoopEntry entry;
        WindowAccess::Send(window, WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&context));
    }
    // The window may have gone, or changed size, in its own paint handler: Qt's next paint of
    // it then composes what the store shows.
    if (impl.widget != widget || impl.surface.data() != view.bits) {
        if (impl.widget) impl.widget->update(area);
        return true;
    }
    const QRegion uncoveredOnTop = uncovered.translated(offset);
    store->beginPaint(uncoveredOnTop);
    QPaintDevice* device = store->paintDevice();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (image && IsOpaque32(image->format()) && image->devicePixelRatio() == 1.0) {
        for (const QRect& r : uncovered)
            ConvertRect(view, r, *image, r.topLeft() + offset);
    } else {
        QPainter painter(device);
        painter.translate(offset);
        CopyThroughImage(painter, impl, view, uncovered);
    }
    store->endPaint();
    store->flush(QRegion(area.translated(offset)), widget->window()->windowHandle());
    return true;
}

} // namespace

void Window::Scroll(int dx, int dy, const CRect& rect) {
    QWidget* widget = impl_->widget;
    if (!widget || (dx == 0 && dy == 0)) return;
    const QRect area = ToQRect(rect) & widget->rect();
    if (area.isEmpty()) return;
    const bool shown = widget->isVisible() && !impl_->transparent &&
                       impl_->surfaceSize == CSize(widget->width(), widget->height()) &&
                       !impl_->invalid.intersects(area);
    if (!shown || std::abs(dx) >= area.width() || std::abs(dy) >= area.height()) {
        Invalidate(rect);
        return;
    }
    if (ScrollOnScreen(*this, dx, dy, area)) return;
    const int w = impl_->surfaceSize.cx, h = impl_->surfaceSize.cy;
    MovePixels(PixelView{impl_->surface.data(), w, h, PixelView::RowBytes(w)}, area, dx, dy);
    impl_->invalid += QRegion(area) - QRegion(area.translated(dx, dy));
    // Qt moves what it shows the same way and marks the uncovered part for the next paint;
    // where it cannot move it (another window over it), it marks the whole rectangle.
    LoopEntry entry;
    widget->scroll(dx, dy, area);
}

void WindowWidget::paintEvent(QPaintEvent* e) {
    Window* window = owner;
    if (!window) return;
    Window::Impl& impl = WindowAccess::ImplOf(*window);
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    const int stride = PixelView::RowBytes(w);
    if (impl.surfaceSize != CSize(w, h)) {
        impl.surface.assign(static_cast<std::size_t>(stride) * h, 0);
        impl.surfaceSize = CSize(w, h);
    }
    const QRegion damage = e->region() & rect();
    impl.invalid -= damage;
    if (damage.isEmpty()) return;
    const QRect bounds = damage.boundingRect();

    PaintContext context{PixelView{impl.surface.data(), w, h, stride}, FromQRect(bounds)};
    if (impl.transparent && impl.parent && !impl.topLevel)
        FillFromParent(WindowAccess::ImplOf(*impl.parent), context.surface, pos(), bounds);
    WindowAccess::Send(*window, WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&context));
    // The window may have gone, or changed size, in its own paint handler.
    if (!owner || WindowAccess::ImplOf(*owner).surface.data() != context.surface.bits) return;

    QPainter painter(this);
    if (!CopyIntoPaintDevice(painter, context.surface, damage))
        CopyThroughImage(painter, impl, context.surface, damage);
}

} // namespace platform
