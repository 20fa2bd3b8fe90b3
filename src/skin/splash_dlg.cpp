/*
 * Builds a small window from two pictures held in the program, a background bitmap and an
 * animation over it. A picture that cannot be used sets its bit in the failure mask, which is
 * reported, and the window opens all the same, so start-up does not depend on either.
 */
#include "skin/splash_dlg.h"

#include "skin/program_resources.h"
#include "skin/skin_failure.h"

CSplashDlg::CSplashDlg() : CSkinDialog(nullptr, CSize(346, 230)) {
    SetWindowStyle(platform::kWindowTool);
}

CSplashDlg::~CSplashDlg() = default;

bool CSplashDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_failures = CreateControls();
    ReportCreateFailure("Splash", m_failures);
    return true;
}

std::uint32_t CSplashDlg::CreateControls() {
    std::uint32_t mask = 0;
    CDib picture;
    // The skin step runs only on a bitmap that loaded; failing at either gives the same bit.
    if (!LoadProgramBitmap(kPictureName, picture) ||
        !SetSkinBitmapHandle(&picture, CLR_SKIN_KEY, true))
        mask |= kFailSkin;

    if (m_animation.CreateChild(*this, kAnimationRect, kAnimationId)) {
        const ProgramResource* gif = FindProgramResource(kAnimationName);
        if (gif && m_animation.LoadFromBuffer(gif->data, gif->size))
            m_animation.Draw();
        else
            mask |= kFailAnimation;
        m_animation.Move(kAnimationRect);
        m_animation.Show(true);
    }
    // It has no parent: the screen.
    CenterWindow();
    return mask;
}

void CSplashDlg::OnOK() {}

void CSplashDlg::OnCancel() {}
