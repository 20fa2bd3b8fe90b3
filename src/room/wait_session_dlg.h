// CWaitSessionDlg: the box shown while a join request waits for the server's answer. Modeless;
// the lobby creates it, clears the cancel block, names itself as the window to notify, and
// destroys it (on the join result, a new enumeration or its own end). Cancel (the button or
// Escape) sends NET_JOIN_CANCEL once, then posts WM_APP_ENUM_LOBBY to the lobby; the box stays
// until the lobby destroys it, its Cancel disabled so a second press sends nothing. Enter does
// nothing and the box cannot be dragged. Skin section "WaitSession".
#pragma once

#include "media/gif_ex.h"
#include "platform/ui/window.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>

// Posted to the lobby to ask for its contents again (wParam 0, lParam 0).
constexpr std::uint32_t WM_APP_ENUM_LOBBY = platform::WM_APP + 8;

class CWaitSessionDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 135;
    static constexpr int kAnimationId = 1025;
    static constexpr std::uint32_t kFailSkin = 0x1, kFailAnimation = 0x2, kFailCancel = 0x4;

    explicit CWaitSessionDlg(platform::Window* parent);
    ~CWaitSessionDlg() override;

    // Set by the creator before Create.
    void SetCancelBlocked(bool blocked) { m_bCancelBlocked = blocked; }
    void SetLobbyWindow(platform::Window* lobby) { m_pLobby = lobby; }

    std::uint32_t GetFailureMask() const { return m_failures; }
    CSkinButton& GetCancelButton() { return m_cancel; }
    CGifEx& GetAnimation() { return m_animation; }

    void OnOK() override;     // nothing
    void OnCancel() override; // see above

protected:
    bool OnInitDialog() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    std::uint32_t CreateControls();

    CSkinButton m_cancel;
    CGifEx m_animation;
    bool m_bCancelBlocked = true;
    platform::Window* m_pLobby = nullptr;
    std::uint32_t m_failures = 0;
};
