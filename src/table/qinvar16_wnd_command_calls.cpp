// The modal boxes the command handlers open over the table. While one runs it is the table's
// modal box (closed with the table); a run that ends with the table gone touches nothing more.
#include "table/qinvar16_wnd_command_calls.h"

#include "room/to_be_master_dlg.h"
#include "skin/message_box_dlg.h"

bool CQinvar16Wnd::CommandCalls::ShowTimedBox(const std::string& title, const std::string& text,
                                              unsigned seconds) {
    CMessageBoxDlg box(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kPlainBody, m_window.TopLevel());
    box.m_strTitle = title;
    box.m_strMessage = text;
    box.m_nAutoClose = static_cast<int>(seconds);
    return RunModalBox(box);
}

bool CQinvar16Wnd::CommandCalls::RunModalBox(CMessageBoxDlg& box) {
    m_window.m_pModalBox = &box;
    m_window.m_services->RunMessageBox(box);
    if (m_window.IsClosing()) return false;
    m_window.m_pModalBox = nullptr;
    return true;
}

bool CQinvar16Wnd::CommandCalls::ShowToBeMaster(std::uint32_t durationMs) {
    CToBeMasterDlg notice(&m_window);
    notice.m_dwDuration = durationMs;
    m_window.m_pModalBox = &notice;
    m_window.m_services->RunToBeMaster(notice);
    if (m_window.IsClosing()) return false;
    m_window.m_pModalBox = nullptr;
    return true;
}
