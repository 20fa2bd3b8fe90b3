// CToBeMasterDlg: the picture telling the user that he has become the table master. Modal;
// it closes itself (as cancelled) after its duration. The waiting room and the table open it.
#pragma once

#include "skin/skin_dialog.h"

#include <cstdint>

class CToBeMasterDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 133;
    static constexpr std::uint32_t kCloseTimer = 1009;

    // `owner` places the picture (centred on it); not owned.
    explicit CToBeMasterDlg(platform::Window* owner);
    ~CToBeMasterDlg() override;

    // Milliseconds until the box closes itself; 3000 unless the opener sets another.
    std::uint32_t m_dwDuration = 3000;

    std::uint32_t GetFailureMask() const { return m_failures; }

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

private:
    platform::Window* m_pOwner = nullptr;
    std::uint32_t m_failures = 0;
};
