// CEscapeDlg: the question shown when the player presses the table's exit button during a
// game: leave once the hand is over (IDOK), or go on playing (IDCANCEL). Modal; left alone it
// ends as Cancel after its seconds. Its two buttons show only when their skin loads; Esc and
// Enter still answer.
#pragma once

#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>

class CEscapeDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 166;
    static constexpr int kWaitExitId = 1086;
    static constexpr std::uint32_t kCloseTimer = 1009;
    // Failure bits of the skin: the picture, and either button.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailButton = 0x4;

    CEscapeDlg();
    ~CEscapeDlg() override;

    // Seconds until the dialog ends as Cancel by itself; 0 waits for an answer.
    std::int32_t m_nSeconds = 0;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CSkinButton& GetCancelButton() { return m_btnCancel; }
    CSkinButton& GetWaitExitButton() { return m_btnWaitExit; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

private:
    std::uint32_t CreateControls();

    CSkinButton m_btnCancel, m_btnWaitExit;
    std::uint32_t m_failures = 0;
};
