// CFaceDIYDlg: the avatar editor (template 130, modeless). The user steps each of seven face
// parts through its styles, nudges the selected part, or draws a random avatar; every change
// edits the code of the program's avatar composer in place and shows the composed picture in
// a 100 by 100 preview. OK hands the composer's final code to the main dialog, which stores
// and announces it; neither OK nor Cancel ends the dialog: both report (130, 1 or 2) to the
// main dialog, which destroys it. Skin section "FaceDIY".
#pragma once

#include "media/picture_window.h"
#include "profile/avatar_selection.h"
#include "profile/face_diy_buttons.h"
#include "skin/child_dialog.h"
#include "skin/skin_button.h"

#include <cstdint>
#include <string>
#include <vector>

class CFaceDIYDlg : public CChildDialog {
public:
    static constexpr int kTemplateId = 130;
    static constexpr int kPreviewId = 1500;
    // Failure bits of CreateControls beside the buttons' own (face_diy_buttons.h).
    static constexpr std::uint32_t kFailSkin = 0x1, kFailPreview = 0x40000000;

    explicit CFaceDIYDlg(platform::Window* parent);
    ~CFaceDIYDlg() override;

    // The opener's avatar code.
    void SetStart(const ChildDialogStart& start) override;
    ChildDialogResult GetResult() const override;

    const std::string& GetCode() const { return m_strCode; }
    int GetSelection() const { return m_selection.Get(); }
    std::uint32_t GetFailureMask() const { return m_failures; }
    // The button with that control id (face_diy_buttons.h), null for another id.
    CSkinButton* Button(int id);
    CShowImage& GetPreview() { return m_preview; }

    // Selects the parts of `flags`, checks their buttons and enables the moves when any is.
    void SetSelection(int flags);
    // Shows the composer's current avatar and takes its code; hides the preview when the
    // code cannot be drawn.
    void RefreshPreview();

    // Takes the composer's code and reports OK; a code that draws no avatar is reported as
    // a cancel, so that nothing undrawable is stored or sent.
    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();
    void CreatePreview(const std::vector<int>& place);
    void OnButton(const FaceDIYButton& button);
    void OnPreviewMessage(const platform::Message& message);

    CSkinButton m_buttons[kFaceDIYButtonCount];
    std::string m_strCode;
    CShowImage m_preview;
    AvatarSelection m_selection;
    std::uint32_t m_failures = 0;
};
