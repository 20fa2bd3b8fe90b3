// CBuyTimeDlg: the offer to buy play time with points. Modal: the caller sets the three prices
// and the balance, runs DoModal, and after IDOK reads m_nChoice (kBuyNothing, kBuyMonth,
// kBuyWeek or kBuyHour of buy_time_choice.h). The dialog opens on the dearest choice the balance
// covers; every choice can be picked whatever it costs (the server decides). The body is an
// HTML text that describes the current choice. Skin section "BuyTime".
#pragma once

#include "lobby/buy_time_choice.h"
#include "skin/html_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>
#include <string>

class CBuyTimeDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 193;
    static constexpr int kMessageId = 1028;
    static constexpr int kMonthId = 1104, kWeekId = 1108, kHourId = 1109, kNoBuyId = 1110;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailCancel = 0x4,
                                   kFailMonth = 0x8, kFailOtherChoice = 0x10, kFailMessage = 0x20;

    explicit CBuyTimeDlg(platform::Window* parent = nullptr);
    ~CBuyTimeDlg() override;

    int m_nChoice = kBuyNothing;
    std::int64_t m_nBalance = 0;
    std::uint32_t m_nPriceHour = 0, m_nPriceWeek = 0, m_nPriceMonth = 0;

    // The four choice buttons.
    void OnMonth();
    void OnWeek();
    void OnHour();
    void OnNoBuy();

    // The HTML page shown for a plain text: the text in the skin's "MessageFormat".
    static std::string FormatBody(const std::string& text);

    std::uint32_t GetFailureMask() const { return m_failures; }
    // The page the body shows now (also without a body control).
    const std::string& GetBody() const { return m_strBody; }
    CSkinButton& GetButton(int id);
    CHtmlCtrl& GetHtmlBody() { return m_html; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();
    void Choose(BuyTimeChoice choice);

    CHtmlCtrl m_html;
    platform::Window m_bodyPlaceholder;
    std::string m_strBalance;
    std::string m_strBody;
    CSkinButton m_ok, m_cancel, m_month, m_week, m_hour, m_noBuy;
    std::uint32_t m_failures = 0;
};
