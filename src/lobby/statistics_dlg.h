// CStatisticsDlg: a player's game statistics as the server reports them: eleven counts and
// rates, and a line with the account name and the points. Modeless: the main dialog fills
// m_values before Create, keeps at most one and destroys it when it reports its end. OK (the
// button or Enter) posts (notify message, 194, 1) and Cancel (Escape) (notify message, 194, 2);
// the dialog never closes itself. Skin section "Statistics".
#pragma once

#include "lobby/statistics_texts.h"
#include "skin/dialog_notify.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <array>
#include <cstdint>

class CStatisticsDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 194;
    // The labels' control ids, indexed by StatisticsLabel.
    static constexpr int kLabelIds[kStatLabelCount] = {1058, 1057, 1060, 1061, 1062, 1063,
                                                       1064, 1065, 1066, 1067, 1068, 1069};
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2;

    explicit CStatisticsDlg(platform::Window* parent = nullptr);
    ~CStatisticsDlg() override;

    StatisticsValues m_values;

    void SetNotify(platform::Hwnd window, std::uint32_t message);

    std::uint32_t GetFailureMask() const { return m_failures; }
    CStaticEx& GetLabel(StatisticsLabel label) { return m_labels[label]; }
    CSkinButton& GetOkButton() { return m_ok; }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    CSkinButton m_ok;
    std::array<CStaticEx, kStatLabelCount> m_labels;
    DialogNotify m_notify;
    std::uint32_t m_failures = 0;
};
