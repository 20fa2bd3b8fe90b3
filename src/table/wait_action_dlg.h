// CWaitActionDlg: the action bar through which the user answers a claim offer. Modeless: one
// button for every action the offer allows (Zhimo, Hu, Listen, Gang, Pon, Eat from the left),
// Cancel after them and a countdown. It reports once, by posting WM_APP_TABLE_POPUP_DONE
// (kTemplateId, context) to its owner; the owner then reads m_dwActionMask (the chosen bit, or
// 0 for Cancel and the end of the countdown) and destroys the bar. The bar sends nothing to
// the server and never closes itself.
#pragma once

#include "foundation/ini_file.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"
#include "table/claim_dialog_parts.h"

#include <array>
#include <cstdint>

class CWaitActionDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 150;
    static constexpr std::uint32_t kCountdownTimer = claim_dialog::kCountdownTimer;
    static constexpr int kTimerLabelId = 1019;
    // Actions in the order the bar shows them, left to right.
    static constexpr int kActionCount = 6;
    struct Action {
        std::uint32_t bit;
        int controlId;
        const char* name; // the skin keys are name + "Bmp" and name + "Style"
    };
    static const std::array<Action, kActionCount> kActions;

    // `owner` receives the report; not owned.
    explicit CWaitActionDlg(platform::Window* owner);
    ~CWaitActionDlg() override;

    // On entry the allowed actions; after the report the one chosen, or 0.
    std::uint32_t m_dwActionMask = 0;
    // Where the countdown starts (raised to 3 when the bar opens).
    int m_nSeconds = 0;
    // Handed back unchanged with the report.
    std::uint32_t m_dwContext = 0;

    std::uint32_t GetFailureMask() const { return m_failures; }
    bool HasReported() const { return m_bReported; }
    // The button of an action bit (null for another value), Cancel, the countdown label.
    CSkinButton* GetActionButton(std::uint32_t bit);
    CSkinButton& GetCancelButton() { return m_btnCancel; }
    CStaticEx& GetTimerLabel() { return m_stcTimer; }

    std::intptr_t OnMessage(const platform::Message& message) override;
    void OnTimer(std::uint32_t id) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::uint32_t CreateControls();
    void LayoutBar();
    void Choose(std::uint32_t mask);
    void Report();

    platform::Window* m_pOwner = nullptr;
    bool m_bReported = false;
    std::uint32_t m_failures = 0;
    platform::Font m_countdownFont; // before the label, which draws with it
    CStaticEx m_stcTimer;
    CSkinButton m_btnCancel;
    std::array<CSkinButton, kActionCount> m_btnActions;
    CIniFile m_skinIni;
};
