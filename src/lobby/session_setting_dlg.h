// CSessionSettingDlg: the table master's modal dialog for the table's base stake (Di), Tai,
// note and password. The opener fills the members, runs DoModal and compares the results
// with the table's settings itself; the dialog sends nothing. After IDOK base and Tai are the
// typed texts read as decimal integers (no digits: 0), the note at most 64 bytes and the
// password at most 16, cut at a character boundary. Skin section "SessionSetting".
#pragma once

#include "skin/edit_ex.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>
#include <string>

class CSessionSettingDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 138;
    static constexpr int kDiId = 1029, kTaiId = 1030, kNoteId = 1032, kPasswordId = 1114;
    static constexpr std::size_t kMaxNote = 64, kMaxPassword = 16;
    static constexpr std::uint32_t kFailSkin = 0x1, kFailButtons = 0x2;

    explicit CSessionSettingDlg(platform::Window* parent = nullptr);
    ~CSessionSettingDlg() override;

    void OnOK() override;

    std::int32_t m_nBase = 0;
    std::int32_t m_nTai = 0;
    std::string m_strNote;
    std::string m_strPassword;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CEditEx& GetEdit(int id);

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    CEditEx m_editDi, m_editTai, m_editNote, m_editPassword;
    CSkinButton m_ok, m_cancel;
    std::uint32_t m_failures = 0;
};
