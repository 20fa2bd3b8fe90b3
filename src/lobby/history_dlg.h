// CHistoryDlg: the stored conversation with one partner as an HTML page, newest line first,
// with Clear (after a question) and Close. Both end by asking the friend list to close it
// (WM_APP_FRIEND_LIST 258 with its serial number). The page's header and line templates are
// the elements "historyheader" and "historybody" of the skin's HTML format document.
//
// Its skin is the file [History] HistoryIni names, its controls placed by that file's
// section "Control". Modeless; made and destroyed by the friend list only.
#pragma once

#include "foundation/ini_file.h"
#include "skin/html_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <cstdint>
#include <functional>
#include <string>

class CFriendList;

class CHistoryDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 154;
    static constexpr int kAccountId = 1023, kClearId = 1064, kMessageId = 1065;
    static constexpr std::uint32_t kFailSkin = 0x1, kFailClose = 0x2, kFailClear = 0x4,
                                   kFailHtml = 0x8;

    // Asks the user to confirm the clearing; true for OK.
    using Confirmer = std::function<bool(const std::string& question)>;

    CHistoryDlg(CFriendList& owner, const std::string& partner, std::intptr_t serial,
                platform::Window* parent);
    ~CHistoryDlg() override;

    const std::string& Partner() const { return m_strPartner; }
    std::intptr_t Serial() const { return m_nSerial; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    // The page last shown.
    const std::string& Page() const { return m_strPage; }
    void SetConfirmer(Confirmer confirm) { m_confirm = std::move(confirm); }

    void LoadHistory(const std::string& partner);
    void OnClear();

    CSkinButton& ClearButton() { return m_btnClear; }
    CSkinButton& CloseButton() { return m_btnClose; }
    CHtmlCtrl& HtmlView() { return m_html; }
    CStaticEx& AccountLabel() { return m_stcAccount; }

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();

    CFriendList& m_owner;
    std::string m_strPartner;
    std::intptr_t m_nSerial;
    std::string m_strPage;
    Confirmer m_confirm;
    platform::Font m_titleFont; // before the label, which draws with it
    CStaticEx m_stcAccount;
    CSkinButton m_btnClose, m_btnClear;
    CHtmlCtrl m_html;
    platform::Window m_htmlPlaceholder;
    CIniFile m_skinIni;
    std::uint32_t m_failures = 0;
};
