// CWaitDlg: the "連線中..." box shown while the client connects to a game server. It polls
// the connect-progress word (g_nConnectCancel) and closes itself once the attempt has ended;
// its Cancel button and Escape mark the attempt cancelled and close it. A tool window above
// the others, centred on the main dialog, with a single-bitmap skin, an animation and Cancel
// from section "Wait" of the skin description.
#pragma once

#include "media/gif_ex.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>

class CWaitDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kAnimationId = 1025;
    static constexpr std::uint32_t kPollTimer = 1009;
    static constexpr unsigned kPollMs = 200;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1;
    static constexpr std::uint32_t kFailCancel = 0x2;
    static constexpr std::uint32_t kFailAnimation = 0x4;

    explicit CWaitDlg(platform::Window* parent);
    ~CWaitDlg() override;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CGifEx& GetAnimation() { return m_animation; }
    CSkinButton& GetCancelButton() { return m_cancel; }

    // Does nothing: Enter does not close the box.
    void OnOK() override;
    // Marks the attempt cancelled (the low half of the progress word), then closes.
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

private:
    std::uint32_t CreateControls();

    CGifEx m_animation;
    CSkinButton m_cancel;
    std::uint32_t m_failures = 0;
};
