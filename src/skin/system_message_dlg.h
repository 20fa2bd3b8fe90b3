// CSystemMessageDlg: the resizable popup of server notices and other system messages: a
// title line, a Close button and a body that is plain text, an HTML text or a web page, with an
// optional automatic close. Its skin is composed from the per-dialog skin file that
// [SystemMessage] "SystemMessageIni" names, and its controls are anchored by that file's
// section "Control", so they follow the window's size.
//
// Modal (DoModal) or modeless: with a notify target (SetNotify) Close, Escape and the
// automatic close post (message, kTemplateId, code) to it once and the dialog stays until its
// owner destroys it; without one they end the dialog. Enter does nothing.
#pragma once

#include "foundation/ini_file.h"
#include "platform/ui/window.h"
#include "skin/dialog_notify.h"
#include "skin/html_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/skin_messages.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>
#include <vector>

class CSystemMessageDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 137;
    static constexpr int kTitleId = 1027;
    static constexpr int kBodyId = 1028;
    // The cream panel behind a text body; the text sits inside it with a margin.
    static constexpr int kBodyPanelId = 1029;
    static constexpr std::uint32_t kAutoCloseTimer = 1009;

    // Body modes.
    static constexpr std::uint16_t kTextMode = 0;
    static constexpr std::uint16_t kHtmlMode = 1;
    static constexpr std::uint16_t kWebMode = 2;

    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1;
    static constexpr std::uint32_t kFailClose = 0x2;
    static constexpr std::uint32_t kFailHtml = 0x4;
    static constexpr std::uint32_t kFailMode = 0x8;

    explicit CSystemMessageDlg(std::uint16_t mode, platform::Window* parent = nullptr);
    ~CSystemMessageDlg() override;

    void SetNotify(platform::Hwnd window, std::uint32_t message, std::intptr_t code);

    std::uint16_t GetMode() const { return m_nMode; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    CSkinButton& GetCloseButton() { return m_btnClose; }
    CStaticEx& GetTitleLabel() { return m_stcTitle; }
    CStaticEx& GetTextBody() { return m_stcMessage; }
    CStaticEx& GetTextPanel() { return m_stcMessagePanel; }
    CHtmlCtrl& GetHtmlBody() { return m_htmlMessage; }

    // Does nothing: Enter does not close the dialog.
    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

private:
    std::uint32_t CreateControls();
    // The five numbers of an anchored position; false unless there are exactly five.
    bool ReadAnchor(const char* key, std::vector<int>& values) const;
    void CreateTextBody(const std::vector<int>& panelPlace);

    // Members go in the reverse order of their declaration: the skin reader, the bodies, the
    // texts, the title label, the Close button.
    CSkinButton m_btnClose;
    CStaticEx m_stcTitle;

public:
    // Set before the window is made (Big5). The title is "訊息" at first.
    std::string m_strTitle;
    std::string m_strMessage;
    // Milliseconds until the dialog closes itself as if cancelled; 0 for never.
    int m_nAutoClose = 0;

private:
    std::uint16_t m_nMode;
    CHtmlCtrl m_htmlMessage;
    CStaticEx m_stcMessagePanel;
    CStaticEx m_stcMessage;
    platform::Font m_messageFont;
    platform::Window m_bodyPlaceholder;
    CIniFile m_skinIni;
    DialogNotify m_notify;
    std::intptr_t m_nNotifyCode = 0;
    std::uint32_t m_failures = 0;
};
