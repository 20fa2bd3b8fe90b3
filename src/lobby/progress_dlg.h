// CProgressDlg: the lobby's answer to a progress query: which table, how far its game has come
// in rounds and hands, the prevailing and the hand's wind, and a progress bar. Modeless; the
// lobby fills the values before Create and keeps at most one. OK hides it. Skin section
// "Progress".
#pragma once

#include "skin/progress_ctrl_ex.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>

class CProgressDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 177;
    static constexpr int kMessageId = 1028;
    static constexpr int kProgressBarId = 1032;

    explicit CProgressDlg(platform::Window* parent);
    ~CProgressDlg() override;

    // "第 %d 桌" + "，第 %d 圈 " (round not 0) + "，第 %d 局 " (hand not 0) + the winds.
    static std::string FormatMessage(std::uint16_t table, std::uint32_t round, std::uint32_t hand,
                                     std::uint8_t winds);
    // "[ %s風%s ]" with the prevailing (tens digit) and the hand's (units digit) wind, each
    // 1-4 (東南西北); empty otherwise.
    static std::string FormatWinds(std::uint8_t winds);

    std::uint8_t m_byPercent = 0;
    std::uint8_t m_byWinds = 0;
    std::uint32_t m_dwHand = 0;
    std::uint32_t m_dwRound = 0;
    std::uint16_t m_wTable = 0;

    std::uint32_t GetFailureMask() const { return m_failures; }

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    CStaticEx m_message;
    CSkinButton m_ok;
    CProgressCtrlEx m_progress;
    std::uint32_t m_failures = 0;
};
