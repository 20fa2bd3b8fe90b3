// CInputPasswordDlg: asks for a table's password before the lobby sends a join request to a
// table that has one. Modal; the typed text is in m_strPassword after IDOK. The edit shows
// the text as typed (no mask). Skin section "InputPassword".
#pragma once

#include "skin/edit_ex.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>
#include <string>

class CInputPasswordDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kPasswordId = 1024;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailCancel = 0x4;

    explicit CInputPasswordDlg(platform::Window* parent);
    ~CInputPasswordDlg() override;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CEditEx& GetEdit() { return m_edit; }

    // Takes the edit's text into m_strPassword and ends with IDOK.
    void OnOK() override;

    std::string m_strPassword;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    CSkinButton m_ok, m_cancel;
    CEditEx m_edit;
    std::uint32_t m_failures = 0;
};
