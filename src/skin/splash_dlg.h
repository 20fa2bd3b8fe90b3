// CSplashDlg: the splash window shown while the program starts: the splash picture built into
// the program, its animation at a fixed place over it, a tool window centred on the screen.
// Neither Enter nor Escape closes it; start-up ends it (splash_dlg_thread.h).
#pragma once

#include "media/gif_ex.h"
#include "skin/skin_dialog.h"

#include <cstdint>

class CSplashDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 162;
    static constexpr int kAnimationId = 1025;
    // The program's own pictures: bitmap 163 and the animation 164.
    static constexpr char kPictureName[] = "splash.bmp";
    static constexpr char kAnimationName[] = "splash.gif";
    static constexpr CRect kAnimationRect{82, 97, 264, 161};
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1;
    static constexpr std::uint32_t kFailAnimation = 0x2;

    CSplashDlg();
    ~CSplashDlg() override;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CGifEx& GetAnimation() { return m_animation; }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    CGifEx m_animation;
    std::uint32_t m_failures = 0;
};
