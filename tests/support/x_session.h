// A test's own connection to the X server another process draws on: the screen read back as
// a picture, the top-level windows with their places, and the pointer and keys moved and
// pressed through the XTEST extension as a person would, so a test can drive a separate
// program by what it shows. Open() is false without a display or without XTEST.
#pragma once

#include <QImage>

#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display, kept out of the header

namespace testsupport {

struct XTopLevel {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Connects to $DISPLAY; false when there is none or it lacks the XTEST extension.
    bool Open();

    // The whole screen as it is now (RGB32), or the part of it in a rectangle (cut to the
    // screen); a small part keeps the X server free for the program it watches.
    QImage Grab() const;
    QImage Grab(int x, int y, int width, int height) const;
    // The mapped children of the root window (the top-level windows without a window
    // manager), bottom to top, with their places on the screen.
    std::vector<XTopLevel> MappedTopLevels() const;

    void MoveTo(int x, int y);
    // Moves there, then presses and releases a button (1 left, 3 right).
    void Click(int x, int y, unsigned button = 1);
    // Presses and releases the key of each character (letters, digits); false for a
    // character the keyboard map has no key for.
    bool Type(const std::string& text);

private:
    void Sync();

    _XDisplay* display_ = nullptr;
};

} // namespace testsupport
