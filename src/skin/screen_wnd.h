// CScreenWnd: the base of the four screens the main dialog shows one at a time as its child
// (the welcome screen, the lobby, the waiting room and the game table). The main dialog creates
// a screen through the maker registered for its number (screen_registry.h in the shell), hands
// it its start parameter and the mouse-forward callback, and calls the operations below on
// whichever screen is current; each screen overrides what it takes and leaves the rest.
#pragma once

#include "media/draw_image.h"
#include "platform/core/wintypes.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <functional>
#include <string>

struct Packet;

// The screens, by number. 0: none (before the first switch; no switch pending).
enum ScreenId : int {
    kScreenNone = 0,
    kScreenWelcome = 1,
    kScreenLobby = 2,
    kScreenWait = 3,
    kScreenTable = 4,
};

// Passes a mouse message on to the main dialog (a press on a screen's bare background drags
// the main window).
using MouseForwardCallback = std::function<void(platform::Window& from, std::uint32_t message,
                                                std::uintptr_t wParam, std::intptr_t lParam)>;

class CScreenWnd : public platform::Window {
public:
    ~CScreenWnd() override = default;

    // Set before Create: the switch's parameter (the welcome screen's fade-in flag, the
    // lobby's), the mouse-forward callback, and for the lobby whether it follows the welcome
    // screen.
    void SetStartParameter(int parameter) { m_nStartParameter = parameter; }
    void SetMouseForward(MouseForwardCallback callback) { m_forwardMouse = std::move(callback); }
    void SetFromWelcome(bool fromWelcome) { m_bFromWelcome = fromWelcome; }

    // Makes the screen's child window in `parent` at `rect` with `controlId`; false when it
    // cannot (the main dialog then ends the program).
    virtual bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) = 0;

    // A routed packet of this screen's range. Non-zero: the caller frees the packet; 0: the
    // screen keeps it (only the table does, in its own queue).
    virtual int OnPacket(Packet* packet) {
        (void)packet;
        return 1;
    }
    // A chat-area line in a colour (lobby, waiting room; the table's notice line).
    virtual void AppendChatLine(const std::string& text, COLORREF colour) {
        (void)text;
        (void)colour;
    }
    // The user's own chat line ("account : text"), shown before the server echoes other
    // players' lines (lobby and waiting room chat areas, the table's chat text).
    virtual void AppendText(const std::string& line) { (void)line; }
    // The local player's points changed.
    virtual void UpdatePoints() {}
    // Leaves the table in a leave mode (the table only).
    virtual void LeaveTable(int mode) { (void)mode; }
    // Whether the lobby has received its contents yet (the lobby only; other screens: yes).
    virtual bool HasLobbyContents() const { return true; }
    // The 16-bit user ids of the four seats (the table only; other screens: none).
    virtual int SeatUserIds(std::uint16_t ids[4]) const {
        (void)ids;
        return 0;
    }

protected:
    // Copies the dirty part of a screen's canvas to the window; `fallback` fills it while the
    // canvas is not made.
    static void PaintCanvas(const platform::PixelView& surface, const CRect& dirty,
                            const CDrawImage& canvas, COLORREF fallback);

    int m_nStartParameter = 0;
    bool m_bFromWelcome = false;
    MouseForwardCallback m_forwardMouse;
};
