// CMessageBoxDlg: the skinned message box the program shows instead of the system's. One or
// two skinned buttons, a title line, and a body that is plain text, an HTML text or a web
// page, from section "MessageBox" of the skin description; an optional automatic close.
//
// Modal (DoModal returns IDOK or IDCANCEL) or modeless: the caller gives a window and a
// message with SetNotify, then Create and Show; the box posts (message, kTemplateId, 1 for OK
// or 2 for Cancel) to that window once, and the owner destroys the box on it. A modeless box
// without a notify target stays open until its owner destroys it.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "skin/dialog_notify.h"
#include "skin/html_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>

class CMessageBoxDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 142;
    static constexpr int kTitleId = 1027;
    static constexpr int kBodyId = 1028;
    static constexpr std::uint32_t kAutoCloseTimer = 1009;

    // Style flags.
    static constexpr unsigned kTwoButtons = 0x1; // OK at "LeftPosition", Cancel at "RightPosition"
    static constexpr unsigned kOkOnly = 0x2;     // one OK button at "RightPosition"
    static constexpr unsigned kCancelOnly = 0x4; // one Cancel button at "RightPosition"
    static constexpr unsigned kTextBody = 0x20;  // (or 0x40) the body is plain text
    static constexpr unsigned kPlainBody = 0x40; // the default body
    static constexpr unsigned kHtmlBody = 0x80;  // an HTML text, wrapped by "MessageFormat"
    static constexpr unsigned kWebBody = 0x100;  // a web page: the message is its address
    static constexpr unsigned kSizeToggle = 0x400; // keeps the double-click size toggle

    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1;
    static constexpr std::uint32_t kFailPairOk = 0x4;
    static constexpr std::uint32_t kFailPairCancel = 0x8;
    static constexpr std::uint32_t kFailSingleOk = 0x10;
    static constexpr std::uint32_t kFailSingleCancel = 0x20;
    static constexpr std::uint32_t kFailHtml = 0x40;

    // Without any body flag the body is plain text.
    explicit CMessageBoxDlg(unsigned style, platform::Window* parent = nullptr);
    ~CMessageBoxDlg() override;

    // Set before the window is made (Big5). The title is "訊息" at first.
    std::string m_strTitle;
    std::string m_strMessage;
    // Seconds until the box closes itself as if cancelled; 0 for never.
    int m_nAutoClose = 0;

    // Set before the window is made: the box takes this client size instead of its skin's,
    // the skin fitted to it and every control kept against its nearest edges, so a button
    // stays whole and inside however small the box. No effect for a non-positive size.
    void SetDefaultSize(CSize size) { m_sizeDefault = size; }

    void SetNotify(platform::Hwnd window, std::uint32_t message);
    // Replaces the message of a box already shown and shows it again.
    void SetMessage(const std::string& message);

    unsigned GetStyle() const { return m_nStyle; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    CSkinButton& GetOkButton() { return m_btnOK; }
    CSkinButton& GetCancelButton() { return m_btnCancel; }
    CStaticEx& GetTitleLabel() { return m_stcTitle; }
    CStaticEx& GetTextBody() { return m_stcMessage; }
    CHtmlCtrl& GetHtmlBody() { return m_htmlMessage; }

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

private:
    std::uint32_t CreateControls();
    bool LoadBoxSkin(const std::string& file);
    // A rectangle of the skin description as it falls on the box's skin.
    CRect SkinPlace(const char* key, bool keepSize) const;
    bool SkinButton(CSkinButton& button, const char* positionKey, const char* name);
    void ShowBody();
    void End(std::intptr_t result, int modalCode);

    CStaticEx m_stcTitle;
    CSkinButton m_btnOK;
    CSkinButton m_btnCancel;
    CHtmlCtrl m_htmlMessage;
    platform::Font m_messageFont; // outlives the label that draws with it
    CStaticEx m_stcMessage;
    platform::Window m_bodyPlaceholder;
    unsigned m_nStyle;
    CSize m_sizeDefault;
    CSize m_skinSize; // the size the skin was drawn for, 0 by 0 without a skin
    DialogNotify m_notify;
    std::uint32_t m_failures = 0;
};
