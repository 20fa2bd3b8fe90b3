// The lobby window's controls: made from the skin, shown together, the labels and the chat.
#include "lobby/lobby_controls.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "lobby/lobby_wnd.h"
#include "skin/dialog_button_skin.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"

namespace {

constexpr char kSection[] = "LobbyScreen";
constexpr int kChatSize = 12;

// A key the skin lacks gives an empty rectangle, which Create takes to mean that the skin leaves
// that control out.
CRect SkinRect(const char* key) {
    return g_SkinIni.GetRect(kSection, key, CRect());
}

// A missing key gives CLR_NO_COLOR, which Create tests to choose a transparent label.
COLORREF SkinColour(const char* key) {
    return g_SkinIni.GetColor(kSection, key, CLR_NO_COLOR);
}

// Two steps: the skin names the file, then the pack is asked for it. Without a name the pack is
// not asked and the result is empty.
std::string SkinFile(const char* key) {
    const std::string name = g_SkinIni.GetString(kSection, key, "");
    return name.empty() ? std::string() : g_Pack.GetFile(name);
}

} // namespace

// A control that fails sets its bit and the work goes on with the next one, so one call reports
// every failure. A control whose position is missing from the skin is skipped and sets no bit.
std::uint32_t LobbyControls::Create(platform::Window& parent, const platform::Font* labelFont) {
    std::uint32_t mask = 0;
    // Made with an empty rectangle: the button's place is left to the skinning step below.
    if (!m_btnExit.Create(parent, CRect(), CLobbyWnd::kExitId)) {
        mask |= CLobbyWnd::kFailExit;
    } else {
        if (SkinDialogButton(m_btnExit, kSection, "Exit") == DialogButtonSkin::Failed)
            mask |= CLobbyWnd::kFailExit;
        m_btnExit.Show(false); // shown with the other controls
    }

    const CRect chat = SkinRect("ChatAreaPosition");
    if (!chat.IsRectEmpty() && !m_chat.Create(parent, chat, CLobbyWnd::kChatId))
        mask |= CLobbyWnd::kFailChat;

    // One row for each label: the control, its three skin keys and its id, so that the loop below
    // treats the three alike.
    struct LabelSetup {
        CStaticEx& label;
        const char* position;
        const char* text;
        const char* back;
        int id;
    };
    const LabelSetup labels[] = {
        {m_stcServerName, "ServerNamePosition", "ServerNameTextColor", "ServerNameBackColor",
         CLobbyWnd::kServerNameId},
        {m_stcUserCount, "UserCountPosition", "UserCountTextColor", "UserCountBackColor",
         CLobbyWnd::kUserCountId},
        {m_stcPoints, "PointPosition", "PointTextColor", "PointBackColor", CLobbyWnd::kPointsId},
    };
    for (const LabelSetup& l : labels) {
        const CRect place = SkinRect(l.position);
        // The label stays uncreated, which is why the methods that set a text or show the controls
        // ask IsCreated first.
        if (place.IsRectEmpty()) continue;
        if (!l.label.Create(parent, place, l.id)) {
            // The labels share one bit, so the mask does not tell which of them failed.
            mask |= CLobbyWnd::kFailLabels;
            continue;
        }
        const COLORREF text = SkinColour(l.text);
        const COLORREF back = SkinColour(l.back);
        l.label.SetTextColor(text, text, text);
        // Real colours lie below the CLR_NO_COLOR marker; the marker itself, the default for a
        // missing key, makes the label transparent.
        if (back < CLR_NO_COLOR)
            l.label.SetBackColor(back, back, back);
        else
            l.label.SetTransparent(true);
        l.label.SetTextFont(labelFont);
        l.label.SetMessageHook(&CStaticEx::ForwardLeftButtonDown);
    }
    // The server name is set once, here, and is empty when there is no screen host. The user count
    // and the points come later through their own methods.
    if (m_stcServerName.IsCreated())
        m_stcServerName.SetText(ScreenHost() ? ScreenHost()->ServerName() : std::string());

    const CRect bar = SkinRect("ScrollbarPosition");
    if (!bar.IsRectEmpty()) {
        if (!m_slider.Create(parent, bar, CLobbyWnd::kScrollBarId)) {
            mask |= CLobbyWnd::kFailScrollBar;
        } else {
            m_slider.SetVertical(true);
            // Both results are stored before they are tested, so the thumb gets its picture even
            // when the channel's failed.
            const bool channel =
                m_slider.SetBitmapChannel(SkinFile("ScrollbarBackBmp"), "", true, CLR_SKIN_KEY);
            const bool thumb =
                m_slider.SetBitmapThumb(SkinFile("ScrollbarThumbailBmp"), "", true, CLR_SKIN_KEY);
            if (!channel || !thumb) mask |= CLobbyWnd::kFailScrollBar;
            // Starts disabled on the single position 0. LobbyTableGrid::UpdateScrollRange sets the
            // real range and enables the bar once there are rows to scroll; one position stands
            // for one row of tables.
            m_slider.SetRange(0, 0);
            m_slider.SetPos(0);
            m_slider.SetPageSize(1);
            m_slider.Enable(false);
        }
    }
    return mask;
}

void LobbyControls::Show(bool show) {
    platform::Window* controls[] = {&m_btnExit,   &m_stcServerName, &m_stcUserCount,
                                    &m_stcPoints, &m_chat,          &m_slider};
    // Controls that the skin left out or that failed are passed over, so this may be called
    // whatever Create returned.
    for (platform::Window* control : controls)
        if (control->IsCreated()) control->Show(show);
}

void LobbyControls::ShowUserCount(std::size_t count) {
    if (m_stcUserCount.IsCreated()) m_stcUserCount.SetText(std::to_string(count));
}

void LobbyControls::ShowPoints(const std::string& text) {
    if (m_stcPoints.IsCreated()) m_stcPoints.SetText(text);
}

void LobbyControls::AppendChat(const std::string& text, COLORREF colour, bool bold, bool italic,
                               bool underline) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(text, colour, bold, italic, underline, false, CChatRichEdit::kDefaultFace,
                      kChatSize, true);
}
