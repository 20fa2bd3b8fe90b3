/*
 * Drives and watches another program through the X server alone: windows and screen are read back,
 * pointer and key events are injected with XTEST. Open() must succeed first, since every other
 * public method checks the display pointer it sets and otherwise returns an empty result or does
 * nothing. Input calls end in Sync(), so the server has taken the events before the caller looks
 * at the screen again.
 */
#include "support/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdint>

namespace testsupport {

XSession::~XSession() {
    if (display_) XCloseDisplay(display_);
}

bool XSession::Open() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display_, &event, &error, &major, &minor)) return true;
    // Nulling the pointer as well makes the other methods see a closed session and keeps the
    // destructor from closing it twice.
    XCloseDisplay(display_);
    display_ = nullptr;
    return false;
}

QImage XSession::Grab() const {
    if (!display_) return {};
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes);
    return Grab(0, 0, attributes.width, attributes.height);
}

// Cuts the rectangle to the screen before asking for it: x = -10 with width 50 gives left 0 and
// width 40.
QImage XSession::Grab(int x, int y, int width, int height) const {
    if (!display_) return {};
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, root, &attributes);
    const int left = std::max(x, 0), top = std::max(y, 0);
    width = std::min(x + width, attributes.width) - left;
    height = std::min(y + height, attributes.height) - top;
    // XGetImage answers a rectangle off the screen with an X error, which by default ends the
    // process, so nothing is requested then.
    if (width <= 0 || height <= 0) return {};
    XImage* image = XGetImage(display_, root, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    attributes.width = width;
    attributes.height = height;
    QImage shot(attributes.width, attributes.height, QImage::Format_RGB32);
    // The usual 24-bit screen holds its pixels as RGB32 does: copied line by line.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst;
    for (int row = 0; direct && row < attributes.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(row));
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(image->data + row * image->bytes_per_line);
        // The top byte of a server pixel is undefined, while RGB32 expects it to be 0xFF.
        for (int column = 0; column < attributes.width; ++column)
            line[column] = 0xFF000000u | source[column];
    }
    for (int row = 0; !direct && row < attributes.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(row));
        for (int column = 0; column < attributes.width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            line[column] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16),
                                static_cast<int>((pixel & image->green_mask) >> 8),
                                static_cast<int>(pixel & image->blue_mask));
        }
    }
    // Frees the pixel data along with the structure; the picture holds its own copy.
    XDestroyImage(image);
    return shot;
}

std::vector<XTopLevel> XSession::MappedTopLevels() const {
    std::vector<XTopLevel> windows;
    if (!display_) return windows;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return windows;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
        // InputOnly windows can be mapped too but never show anything, so they are left out.
        if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
        windows.push_back(
            {children[i], attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (children) XFree(children);
    return windows;
}

void XSession::MoveTo(int x, int y) {
    if (!display_) return;
    // Screen -1 means the one the pointer is on, and CurrentTime here means no delay.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    Sync();
}

void XSession::Click(int x, int y, unsigned button) {
    if (!display_) return;
    MoveTo(x, y);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    Sync();
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    Sync();
}

// Stops at the first character without a key; those before it have been typed by then. No modifier
// is held.
bool XSession::Type(const std::string& text) {
    if (!display_) return false;
    for (char c : text) {
        const char name[2] = {c, 0};
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
        if (code == 0) return false;
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        Sync();
    }
    return true;
}

// Waits until the server has handled the requests, not until the watched program has reacted.
// False keeps queued events.
void XSession::Sync() {
    XSync(display_, False);
}

} // namespace testsupport
