// CAddFriendDlg: the small modal dialog in which the user types a name to add to the friend
// list (friend mode) or to the black list. After IDOK the name is in m_strName; the caller
// passes it on to the friend list. Skin section "AddFriend".
#pragma once

#include "skin/edit_ex.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>
#include <string>

class CAddFriendDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 131;
    static constexpr int kAccountId = 1023;
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailCancel = 0x4;

    // `friendMode` true: the friend list; false: the black list.
    CAddFriendDlg(bool friendMode, platform::Window* parent);
    ~CAddFriendDlg() override;

    bool IsFriendMode() const { return m_bFriendMode; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    CEditEx& GetEdit() { return m_edit; }

    void OnOK() override;

    std::string m_strName;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    bool m_bFriendMode;
    CSkinButton m_ok, m_cancel;
    CEditEx m_edit;
    std::uint32_t m_failures = 0;
};
