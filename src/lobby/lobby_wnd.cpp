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

constexpr char kSection[] = "LobbyScreen";
// What shows where the background picture is missing.
constexpr COLORREF kBackgroundColour = RGB(0x1E, 0x5A, 0x36);
constexpr int kChatSize = 12;

CRect SkinRect(const char* key) {
    return g_SkinIni.GetRect(kSection, key, CRect());
}

COLORREF SkinColour(const char* key) {
    return g_SkinIni.GetColor(kSection, key, CLR_NO_COLOR);
}

std::string SkinFile(const char* key) {
    const std::string name = g_SkinIni.GetString(kSection, key, "");
    return name.empty() ? std::string() : g_Pack.GetFile(name);
}

} // namespace

CLobbyWnd::CLobbyWnd() = default;

CLobbyWnd::~CLobbyWnd() {
    // What the window's end releases beyond this object (an open box, the session's wait) goes with
    // the object too.
    if (IsCreated()) OnDestroy();
}

bool CLobbyWnd::CreateScreen(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    m_bDataReady = false;
    m_nIdleCounter = 99;
    m_hoverFrame = CRect();
    m_cell.Create(kCellSize, kCellSize);
    m_nRejoinWait = g_ConfigStore.GetInt("Timer", "ReJoin", 30);
    g_Users[0].m_llPoints = 0;

    const std::string face =
        DefaultFont() ? DefaultFont()->Request().face : platform::Font().Request().face;
    m_font13 = platform::Font(face, 13, platform::FW_BOLD);
    m_font15 = platform::Font(face, 15, platform::FW_BOLD);

    m_failures = CreateControls();
    ReportCreateFailure("Lobby Screen", m_failures);
    if (m_nStartParameter != 0) {
        BeginFadeIn();
    } else {
        ShowControls(true);
        PostMessage(Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
    }
    return true;
}

std::uint32_t CLobbyWnd::CreateControls() {
    std::uint32_t mask = 0;
    if (!m_btnExit.Create(*this, CRect(), kExitId)) {
        mask |= kFailExit;
    } else {
        if (SkinDialogButton(m_btnExit, kSection, "Exit") == DialogButtonSkin::Failed)
            mask |= kFailExit;
        m_btnExit.Show(false); // shown with the other controls
    }

    const CRect chat = SkinRect("ChatAreaPosition");
    if (!chat.IsRectEmpty() && !m_chat.Create(*this, chat, kChatId)) mask |= kFailChat;

    struct LabelSetup {
        CStaticEx& label;
        const char* position;
        const char* text;
        const char* back;
        int id;
    };
    const LabelSetup labels[] = {
        {m_stcServerName, "ServerNamePosition", "ServerNameTextColor", "ServerNameBackColor",
         kServerNameId},
        {m_stcUserCount, "UserCountPosition", "UserCountTextColor", "UserCountBackColor",
         kUserCountId},
        {m_stcPoints, "PointPosition", "PointTextColor", "PointBackColor", kPointsId},
    };
    for (const LabelSetup& l : labels) {
        const CRect place = SkinRect(l.position);
        if (place.IsRectEmpty()) continue;
        if (!l.label.Create(*this, place, l.id)) {
            mask |= kFailLabels;
            continue;
        }
        const COLORREF text = SkinColour(l.text);
        const COLORREF back = SkinColour(l.back);
        l.label.SetTextColor(text, text, text);
        if (back < CLR_NO_COLOR)
            l.label.SetBackColor(back, back, back);
        else
            l.label.SetTransparent(true);
        l.label.SetTextFont(&m_font13);
        l.label.SetMessageHook(&CStaticEx::ForwardLeftButtonDown);
    }
    if (m_stcServerName.IsCreated())
        m_stcServerName.SetText(ScreenHost() ? ScreenHost()->ServerName() : std::string());

    const CRect bar = SkinRect("ScrollbarPosition");
    if (!bar.IsRectEmpty()) {
        if (!m_slider.Create(*this, bar, kScrollBarId)) {
            mask |= kFailScrollBar;
        } else {
            m_slider.SetVertical(true);
            const bool channel =
                m_slider.SetBitmapChannel(SkinFile("ScrollbarBackBmp"), "", true, CLR_SKIN_KEY);
            const bool thumb =
                m_slider.SetBitmapThumb(SkinFile("ScrollbarThumbailBmp"), "", true, CLR_SKIN_KEY);
            if (!channel || !thumb) mask |= kFailScrollBar;
            m_slider.SetRange(0, 0);
            m_slider.SetPos(0);
            m_slider.SetPageSize(1);
            m_slider.Enable(false);
        }
    }

    m_pStuff = theImageReader.GetImage(g_SkinIni.GetString(kSection, "ImageStuff", ""));
    if (!m_pStuff) mask |= kFailStuff;
    m_pBackground = theImageReader.GetImage(g_SkinIni.GetString(kSection, "LobbyBmp", ""));
    if (!m_pBackground) mask |= kFailBackground;
    if (!m_canvas.Create(kWidth, kHeight)) mask |= kFailCanvas;
    if (m_canvas.IsValid()) {
        if (m_pBackground)
            m_canvas.Paste(m_pBackground, 0, 0);
        else
            m_canvas.Fill(kBackgroundColour);
    }
    return mask;
}

void CLobbyWnd::ShowControls(bool show) {
    platform::Window* controls[] = {&m_btnExit,   &m_stcServerName, &m_stcUserCount,
                                    &m_stcPoints, &m_chat,          &m_slider};
    for (platform::Window* control : controls)
        if (control->IsCreated()) control->Show(show);
    m_bControlsVisible = show;
}

// ---- Lookups, labels, chat ----

const LobbyTable* CLobbyWnd::FindTable(int number) const {
    if (number <= 0 || number > 0xFFFF) return nullptr;
    return m_state.FindTable(static_cast<std::uint16_t>(number));
}

const LobbyUser* CLobbyWnd::FindUser(std::uint16_t userId) const {
    return m_state.FindUser(userId);
}

void CLobbyWnd::UpdatePoints() {
    if (m_stcPoints.IsCreated()) m_stcPoints.SetText(std::to_string(g_Users[0].m_llPoints));
}

void CLobbyWnd::AppendChatLine(const std::string& text, COLORREF colour) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(text, colour, false, true, true, false, CChatRichEdit::kDefaultFace,
                      kChatSize, true);
}

void CLobbyWnd::AppendText(const std::string& line) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(line, 0, false, false, false, false, CChatRichEdit::kDefaultFace, kChatSize,
                      true);
}

void CLobbyWnd::ShowUserCount() {
    if (m_stcUserCount.IsCreated()) m_stcUserCount.SetText(std::to_string(m_state.UserCount()));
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
    m_pModalBox = &box;
    const int result = box.DoModal();
    if (!IsClosing() && m_pModalBox == &box) m_pModalBox = nullptr;
    return result;
}

bool CLobbyWnd::AskPassword(std::string& typed) {
    CInputPasswordDlg prompt(TopLevel());
    m_pModalBox = &prompt;
    m_pPrompt = &prompt;
    const int result = prompt.DoModal();
    if (IsClosing()) return false;
    if (m_pModalBox == &prompt) m_pModalBox = nullptr;
    m_pPrompt = nullptr;
    if (result != platform::IDOK) return false;
    typed = prompt.m_strPassword;
    return true;
}

int CLobbyWnd::TrackPlayerMenu(CMenuXP& menu, CPoint at) {
    const CPoint screen = ClientToScreen(at);
    return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, this);
}

// ---- Messages ----

std::intptr_t CLobbyWnd::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_CLOSE:
        return 0;
    case platform::WM_DESTROY:
        OnDestroy();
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
        if (message.wParam == static_cast<std::uintptr_t>(kScrollBarId)) RedrawTableGrid();
        return 0;
    case WM_APP_LOBBY_POPUP_DONE:
        if (message.wParam == static_cast<std::uintptr_t>(CMessageBoxDlg::kTemplateId) && m_noteBox)
            platform::DeleteWindowWhenIdle(m_noteBox.release());
        return 0;
    default:
        break;
    }
    return CScreenWnd::OnMessage(message);
}

void CLobbyWnd::OnDestroy() {
    // A modal box still open ends as cancelled; its loop returns into a window that is gone.
    if (m_pModalBox && m_pModalBox->IsCreated()) m_pModalBox->OnCancel();
    m_pModalBox = nullptr;
    m_pPrompt = nullptr;
    m_nPromptTable = -1;
    g_nConnectCancel |= kConnectAttemptEnded;
    DestroyWaitDlg();
    DestroyWaitSession();
    if (m_progressDlg) platform::DeleteWindowWhenIdle(m_progressDlg.release());
    if (m_noteBox) platform::DeleteWindowWhenIdle(m_noteBox.release());
    KillTimer(kTimerIdle);
    m_fade.Stop();
    KillTimer(kTimerProgressQuery);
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
        ClearHover();
        break;
    case MouseAction::Down:
        if (event.button == MouseButton::Left) {
            // A press off the cells drags the main window.
            if (HitTestTable(event.point).column < 0 && m_forwardMouse) {
                m_forwardMouse(*this, platform::WM_LBUTTONDOWN, event.keys,
                               platform::MakeLParam(event.point.x, event.point.y));
                return;
            }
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
    PaintCanvas(surface, dirty, m_canvas, kBackgroundColour);
    if (!m_hoverFrame.IsRectEmpty()) DrawHoverFrame(surface, dirty);
}
