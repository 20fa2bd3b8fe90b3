// The lobby window: creation and its controls, the message map, painting, the chat area and
// the labels, the boxes it shows, and its end.
#include "lobby/lobby_wnd.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "lobby/input_password_dlg.h"
#include "lobby/lobby_wnd_texts.h"
#include "lobby/progress_dlg.h"
#include "media/dc.h"
#include "media/image_cache.h"
#include "net/packet.h"
#include "room/seat_record.h"
#include "room/wait_session_dlg.h"
#include "skin/dialog_button_skin.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/wait_dlg.h"

namespace {

constexpr char kLobbySection[] = "LobbyScreen";
// What shows where the background picture is missing.
constexpr COLORREF kBackgroundColour = RGB(0x1E, 0x5A, 0x36);

} // namespace

CLobbyWnd::CLobbyWnd() = default;

CLobbyWnd::~CLobbyWnd() {
    // What the window's end releases beyond this object (an open box, the session's wait) goes with
    // the object too.
    if (IsCreated()) OnDestroy();
}

// Returns false only when the child window itself cannot be made. Failed controls and pictures are
// reported and kept in m_failures, and the screen opens without them.
bool CLobbyWnd::CreateScreen(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    // Holds back RedrawTable, which draws nothing while this is false.
    m_bDataReady = false;
    m_nIdleCounter = 99;
    m_grid.ForgetHoverFrame();
    m_grid.CreateCell();
    m_nRejoinWait = g_ConfigStore.GetInt("Timer", "ReJoin", 30);
    g_Users[0].m_llPoints = 0;

    // The face of the shell's default font, or of the platform's own when the shell has none.
    const std::string face =
        DefaultFont() ? DefaultFont()->Request().face : platform::Font().Request().face;
    // Must come before CreateControls, which hands the address of m_font13 to the labels. The
    // fonts are assigned in place, so that address stays good.
    m_font13 = platform::Font(face, 13, platform::FW_BOLD);
    m_font15 = platform::Font(face, 15, platform::FW_BOLD);

    m_failures = CreateControls();
    ReportCreateFailure("Lobby Screen", m_failures);
    // With a start parameter the screen fades in, and neither the controls nor the lobby request
    // are started here. Without one both start now; the request is posted, not called, so it runs
    // after this function has returned.
    if (m_nStartParameter != 0) {
        BeginFadeIn();
    } else {
        ShowControls(true);
        PostMessage(Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
    }
    return true;
}

std::uint32_t CLobbyWnd::CreateControls() {
    // The controls' bits and those of the pictures and the canvas share one mask, so each failure
    // below is added to it.
    std::uint32_t mask = m_controls.Create(*this, &m_font13);
    m_pStuff = theImageReader.GetImage(g_SkinIni.GetString(kLobbySection, "ImageStuff", ""));
    if (!m_pStuff) mask |= kFailStuff;
    m_pBackground = theImageReader.GetImage(g_SkinIni.GetString(kLobbySection, "LobbyBmp", ""));
    if (!m_pBackground) mask |= kFailBackground;
    // Passed on even when null, since the grid checks both pictures itself. It keeps the pointers
    // and makes no copies.
    m_grid.SetPictures(m_pBackground, m_pStuff);
    if (!m_canvas.Create(kWidth, kHeight)) mask |= kFailCanvas;
    // The background fills the canvas once; afterwards the grid restores each cell's piece from
    // the picture before it draws the cell.
    if (m_canvas.IsValid()) {
        if (m_pBackground)
            m_canvas.Paste(m_pBackground, 0, 0);
        else
            m_canvas.Fill(kBackgroundColour);
    }
    return mask;
}

void CLobbyWnd::ShowControls(bool show) {
    m_controls.Show(show);
    // Remembers what was asked for, even when some controls were not made.
    m_bControlsVisible = show;
}

// ---- Lookups, labels, chat ----

void CLobbyWnd::RedrawTable(int number) {
    // Table changes may arrive before the list is ready, and drawing then would show a half-filled
    // grid.
    if (m_bDataReady) m_grid.RedrawTable(number);
}

const LobbyTable* CLobbyWnd::FindTable(int number) const {
    return m_grid.FindTable(number);
}

const LobbyUser* CLobbyWnd::FindUser(std::uint16_t userId) const {
    return m_state.FindUser(userId);
}

void CLobbyWnd::UpdatePoints() {
    m_controls.ShowPoints(std::to_string(g_Users[0].m_llPoints));
}

void CLobbyWnd::AppendChatLine(const std::string& text, COLORREF colour) {
    // Coloured lines are set in italics and underlined; AppendText below writes plain black ones.
    m_controls.AppendChat(text, colour, false, true, true);
}

void CLobbyWnd::AppendText(const std::string& line) {
    m_controls.AppendChat(line, 0, false, false, false);
}

// ---- Boxes ----

int CLobbyWnd::ShowMessageBox(const std::string& title, const std::string& text, bool okCancel,
                              int autoCloseSeconds) {
    CMessageBoxDlg box((okCancel ? CMessageBoxDlg::kTwoButtons : CMessageBoxDlg::kOkOnly) |
                           CMessageBoxDlg::kPlainBody,
                       TopLevel());
    box.m_strTitle = title;
    box.m_strMessage = text;
    box.m_nAutoClose = autoCloseSeconds;
    // Remembered before the loop starts, so that CloseAll can cancel the box if the lobby ends
    // while it is open.
    m_boxes.ModalOpened(&box);
    // Runs its own message loop, so the lobby goes on handling messages meanwhile and may even be
    // destroyed before this returns.
    const int result = box.DoModal();
    // If the window ended during the loop, CloseAll has already dropped the pointer and there is
    // nothing left to unregister.
    if (!IsClosing()) m_boxes.ModalClosed(&box);
    return result;
}

bool CLobbyWnd::AskPassword(std::string& typed) {
    // The prompt lives on this stack frame, so the pointers that m_boxes keeps are good only until
    // the function returns.
    CInputPasswordDlg prompt(TopLevel());
    m_boxes.PromptOpened(&prompt);
    const int result = prompt.DoModal();
    // `typed` is left as it was when the lobby closed or the prompt was cancelled. An empty text
    // confirmed with OK still counts as an answer and returns true.
    if (IsClosing()) return false;
    m_boxes.PromptClosed(&prompt);
    if (result != platform::IDOK) return false;
    typed = prompt.m_strPassword;
    return true;
}

int CLobbyWnd::TrackPlayerMenu(CMenuXP& menu, CPoint at) {
    // `at` is in the lobby's client coordinates, while the menu is placed on the screen.
    // TPM_RETURNCMD makes the choice the return value instead of a WM_COMMAND message.
    const CPoint screen = ClientToScreen(at);
    return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, this);
}

// ---- Messages ----

std::intptr_t CLobbyWnd::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_CLOSE:
        // Swallowed, so a close request does not destroy the lobby.
        return 0;
    case platform::WM_DESTROY:
        OnDestroy();
        // Breaks instead of returning, so that the base class handles the destruction as well.
        break;
    case platform::WM_COMMAND:
        if (platform::LowWord(message.wParam) == kExitId &&
            platform::HighWord(message.wParam) == BN_CLICKED) {
            OnExit();
            return 0;
        }
        break;
    case WM_APP_ENUM_LOBBY:
        OnEnumLobby();
        return 0;
    case WM_APP_SLIDER_MOVING:
    case WM_APP_SLIDER_MOVED:
        // Both kinds of slider message end in the same call, which draws only when the row has
        // changed. The drag and its final position therefore cost one drawing for each new row.
        if (message.wParam == static_cast<std::uintptr_t>(kScrollBarId)) m_grid.RedrawTableGrid();
        return 0;
    case WM_APP_LOBBY_POPUP_DONE:
        // The message carries the template id of the box that ended, so other boxes' endings do
        // not take the note away.
        if (message.wParam == static_cast<std::uintptr_t>(CMessageBoxDlg::kTemplateId))
            m_boxes.DestroyNoteBox();
        return 0;
    default:
        break;
    }
    return CScreenWnd::OnMessage(message);
}

void CLobbyWnd::OnDestroy() {
    // A modal box still open ends as cancelled; its loop returns into a window that is gone.
    m_boxes.CloseAll();
    // Adds its bit and leaves the others in the shared flags as they are.
    g_nConnectCancel |= kConnectAttemptEnded;
    KillTimer(kTimerIdle);
    m_fade.Stop();
    KillTimer(kTimerProgressQuery);
    // Comes after the boxes and timers have been stopped. The tables and users are gone from here
    // on, and lookups by number or id find nothing.
    m_state.Clear();
}

void CLobbyWnd::OnTimer(std::uint32_t id) {
    switch (id) {
    case kTimerIdle:
        OnIdleTick();
        break;
    case kTimerFade:
        FadeStep();
        break;
    case kTimerProgressQuery:
        // The server never answered: another query may go out.
        KillTimer(kTimerProgressQuery);
        m_bProgressPending = false;
        break;
    default:
        break;
    }
}

void CLobbyWnd::OnMouse(const platform::MouseEvent& event) {
    using platform::MouseAction;
    using platform::MouseButton;
    switch (event.action) {
    case MouseAction::Move:
        OnMouseMove(event.point);
        break;
    case MouseAction::Wheel:
        OnMouseWheel(event.wheelDelta);
        break;
    case MouseAction::Leave:
        // The mouse has left the window, so no further move would come to take the frame off the
        // last cell.
        m_grid.ClearHover();
        break;
    case MouseAction::Down:
        if (event.button == MouseButton::Left) {
            // A press off the cells drags the main window.
            if (m_grid.HitTestTable(event.point).column < 0 && m_forwardMouse) {
                // The gaps between the cells count as off the cells too. The point is packed as
                // WM_LBUTTONDOWN carries it, still in the lobby's own coordinates.
                m_forwardMouse(*this, platform::WM_LBUTTONDOWN, event.keys,
                               platform::MakeLParam(event.point.x, event.point.y));
                return;
            }
            // Reached for a press on a cell, or for any left press when no forwarding function is
            // set.
            OnLButtonDown(event.point);
        } else if (event.button == MouseButton::Right) {
            OnRButtonDown(event.point);
        }
        break;
    case MouseAction::DoubleClick:
        if (event.button == MouseButton::Left) OnLButtonDblClk(event.point);
        break;
    default:
        break;
    }
}

void CLobbyWnd::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    // The canvas first, then the frame over it. As the canvas holds no frame, repainting an area
    // is all it takes to move or remove it.
    PaintCanvas(surface, dirty, m_canvas, kBackgroundColour);
    m_grid.PaintHoverFrame(surface, dirty);
}
