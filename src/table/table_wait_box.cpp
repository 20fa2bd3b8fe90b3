#include "table/table_wait_box.h"

#include "room/wait_session_dlg.h"
#include "skin/shell_services.h"

TableWaitBox::TableWaitBox() = default;
TableWaitBox::~TableWaitBox() = default;

void TableWaitBox::Open(platform::Window* fallbackParent) {
    Close();
    m_box = std::make_unique<CWaitSessionDlg>(g_pMainDlg ? g_pMainDlg : fallbackParent);
    m_box->SetCancelBlocked(true);
    if (m_box->Create()) m_box->Show(true);
}

void TableWaitBox::Close() {
    // The box may be the window whose handler is running: it goes once that has returned.
    if (m_box) platform::DeleteWindowWhenIdle(m_box.release());
}
