// The waiting room: creation, its controls, drawing and the messages it takes.
#include "lobby/wait_wnd.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "media/dc.h"
#include "media/image_cache.h"
#include "net/packet.h"
#include "room/option_dlg.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wait_bodies.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

// Sets up the waiting room's screen and sorts the messages it receives. CreateScreen makes the
// window, then controls, canvas and first picture, and only then tells the server that the user
// has entered and starts the idle timer. Drawing goes through m_seats into m_canvas, from which
// OnPaint fills the window. Clicks on the buttons arrive as WM_COMMAND and go through OnCommand to
// their handlers.
CWaitWnd::CWaitWnd() = default;

CWaitWnd::~CWaitWnd() {
    // What the window's end releases beyond this object (an open box, the shared option dialog)
    // goes with the object too.
    if (IsCreated()) OnDestroy();
}

// ---- Creation ----

bool CWaitWnd::CreateScreen(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    m_nIdleCounter = kIdleStart;
    m_bForcedExit = false;
    // Before CreateControls, whose DrawTitle call already makes the wallpaper from these colours.
    m_seats.PickColours();

    m_failures = CreateControls();
    ReportCreateFailure("Wait Screen", m_failures);
    if (IsClosing()) return true; // the warning's own loop saw the screen go

    // Sent last, when canvas and controls are there to show what the server answers.
    SendRequest(MakeWaitEnter());
    SetTimer(kTimerIdle, kIdleIntervalMs);
    return true;
}

std::uint32_t CWaitWnd::CreateControls() {
    std::uint32_t mask = m_controls.Create(*this, IsMaster(), DefaultFont());
    // A failed canvas only sets its bit: the drawing methods of WaitSeats check IsValid and
    // return.
    if (!m_canvas.Create(kWidth, kHeight)) mask |= kFailCanvas;
    const std::string stuff = g_SkinIni.GetString(kSkinSection, "ImageStuff", "");
    // An unnamed picture and one that can't be loaded both end as null and set the same bit; the
    // room is then drawn without frames, table picture and marks.
    const CImage* picture = stuff.empty() ? nullptr : theImageReader.GetImage(stuff);
    if (!picture) mask |= kFailImageStuff;
    m_seats.SetStuff(picture);

    // Needs both the canvas and the picture set above, or the first drawing would lack them.
    m_seats.DrawTitle();
    return mask;
}

bool CWaitWnd::IsMaster() const {
    return g_Users[0].m_byMaster != 0;
}

// ---- Drawing ----

void CWaitWnd::UpdatePoints() {
    m_seats.DrawOwnPoints();
}

// ---- Chat ----

void CWaitWnd::AppendChatLine(const std::string& text, COLORREF colour) {
    m_controls.AppendChat(text, colour, false, true, true);
}

void CWaitWnd::AppendText(const std::string& line) {
    m_controls.AppendChat(line, 0, false, false, false);
}

// ---- Messages ----

std::intptr_t CWaitWnd::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_CLOSE:
        // Answered here without the base class, so a close request doesn't end the screen.
        return 0;
    case platform::WM_DESTROY:
        OnDestroy();
        // Breaks instead of returning, so the base class gets the message too.
        break;
    case platform::WM_COMMAND: {
        const unsigned id = platform::LowWord(message.wParam);
        const unsigned code = platform::HighWord(message.wParam);
        // The range 2000 to 2005 also takes in the labels' ids 2003 and 2004; OnCommand ignores
        // those.
        if (code == BN_CLICKED && id >= kExitId && id <= kMasterId) {
            OnCommand(static_cast<int>(id));
            return 0;
        }
        break;
    }
    case WM_APP_WAIT_POPUP_DONE:
        OnOptionClosed(message.wParam);
        return 0;
    default:
        break;
    }
    return CScreenWnd::OnMessage(message);
}

void CWaitWnd::OnCommand(int id) {
    switch (id) {
    case kExitId:
        OnExit();
        break;
    case kOptionId:
        OnOption();
        break;
    case kStartId:
        OnStart();
        break;
    case kMasterId:
        OnMaster();
        break;
    default:
        break;
    }
}

void CWaitWnd::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    PaintCanvas(surface, dirty, m_canvas, WaitSeats::kNoCanvasColour);
}

void CWaitWnd::OnMouse(const platform::MouseEvent& event) {
    if (event.action == platform::MouseAction::Move) {
        // Each move sets the count back to the table's own limit; kIdleStart counts only until the
        // first move.
        m_nIdleCounter = g_TableSettings.idleLimit;
        return;
    }
    if (event.action != platform::MouseAction::Down) return;
    if (event.button == platform::MouseButton::Right) {
        OnRightButtonDown(event.point);
        return;
    }
    // The forwarder is optional, so it is tested before the call. The point is packed as in a
    // Windows mouse message, x in the low word and y in the high one.
    if (event.button == platform::MouseButton::Left && m_forwardMouse)
        m_forwardMouse(*this, platform::WM_LBUTTONDOWN, event.keys,
                       platform::MakeLParam(event.point.x, event.point.y));
}
