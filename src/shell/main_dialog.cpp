#include "shell/main_dialog.h"

#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_plain_message_box.h"

CQinvar16Dlg::CQinvar16Dlg(platform::Window* parent) : CSkinDialog(parent, CSize(668, 556)) {
    g_pMainDlg = this;
    g_pScreenHost = this;
}

CQinvar16Dlg::~CQinvar16Dlg() {
    Destroy();
    for (Packet* packet : m_listPackets)
        FreePacket(packet);
    m_listPackets.clear();
    if (g_pMainDlg == this) g_pMainDlg = nullptr;
    if (g_pScreenHost == this) g_pScreenHost = nullptr;
}

bool CQinvar16Dlg::OnInitDialog() {
    return CSkinDialog::OnInitDialog();
}

void CQinvar16Dlg::OnTimer(std::uint32_t id) {
    CSkinDialog::OnTimer(id);
}

void CQinvar16Dlg::OnOK() {
    OnSendChat();
}

void CQinvar16Dlg::OnCancel() {
    CSkinDialog::OnCancel();
}

std::intptr_t CQinvar16Dlg::OnMessage(const platform::Message& message) {
    return CSkinDialog::OnMessage(message);
}

int CQinvar16Dlg::ShowMessageBox(unsigned style, const std::string& title, const std::string& text,
                                 int autoCloseSeconds) {
    CMessageBoxDlg box(style, this);
    box.m_strTitle = title;
    box.m_strMessage = text;
    box.m_nAutoClose = autoCloseSeconds;
    CMessageBoxDlg* outer = m_pModalBox;
    m_pModalBox = &box;
    const int result = box.DoModal();
    m_pModalBox = outer;
    return result;
}

void CQinvar16Dlg::ShowSystemMessage(const std::string& text) {
    ShowPlainMessageBox(text);
}

void CQinvar16Dlg::ShowStatistics(const PlayerStats& stats) {
    (void)stats;
}

int CQinvar16Dlg::RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) {
    (void)offer;
    option = 0;
    return platform::IDCANCEL;
}

void CQinvar16Dlg::OpenUrl(const std::string& url) {
    (void)url;
}
