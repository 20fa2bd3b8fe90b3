// The modal boxes the command handlers and the buttons open over the table. While one runs it is
// the table's modal box (closed with the table); a run that ends with the table gone touches
// nothing more.
#include "table/qinvar16_wnd_command_calls.h"

#include "room/to_be_master_dlg.h"
#include "skin/message_box_dlg.h"
#include "table/escape_dlg.h"
#include "texts/texts.h"

// The result of `run` passes through unchanged, and `auto` also lets it return nothing, as the
// lambda in ShowToBeMaster does. The box must outlive the call; the callers here keep it on their
// own stack.
template <class Run>
auto CQinvar16Wnd::CommandCalls::RunModal(platform::Window& box, Run run) {
    // The destructor runs after `run` has finished, on an exception too, so it sees whether the
    // table began closing in the meantime.
    struct ModalScope {
        CQinvar16Wnd& window;
        ~ModalScope() {
            if (!window.IsClosing()) window.m_pModalBox = nullptr;
        }
    };
    // Set before `run` blocks, so the table can find the box while it is open.
    m_window.m_pModalBox = &box;
    const ModalScope scope{m_window};
    return run();
}

bool CQinvar16Wnd::CommandCalls::ShowTimedBox(const std::string& title, const std::string& text,
                                              unsigned seconds) {
    CMessageBoxDlg box(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kPlainBody, m_window.TopLevel());
    box.m_strTitle = title;
    box.m_strMessage = text;
    box.m_nAutoClose = static_cast<int>(seconds);
    return RunModalBox(box);
}

// The button pressed is dropped: the result only says whether the table is still there. On false
// the caller must stop.
bool CQinvar16Wnd::CommandCalls::RunModalBox(CMessageBoxDlg& box) {
    RunModal(box, [&] { return m_window.m_services->RunMessageBox(box); });
    return !m_window.IsClosing();
}

bool CQinvar16Wnd::CommandCalls::ShowToBeMaster(std::uint32_t durationMs) {
    CToBeMasterDlg notice(&m_window);
    notice.m_dwDuration = durationMs;
    RunModal(notice, [&] { m_window.m_services->RunToBeMaster(notice); });
    return !m_window.IsClosing();
}

// Unlike RunModalBox this returns the box's answer itself, so a caller must ask IsClosing before
// touching the table.
int CQinvar16Wnd::CommandCalls::AskConfirm(const char* question) {
    CMessageBoxDlg box(CMessageBoxDlg::kTwoButtons | CMessageBoxDlg::kTextBody,
                       m_window.TopLevel());
    box.m_strTitle = texts::kConfirmTitle;
    box.m_strMessage = question;
    return RunModal(box, [&] { return m_window.m_services->RunMessageBox(box); });
}

int CQinvar16Wnd::CommandCalls::RunEscapeDialog(int seconds) {
    CEscapeDlg dialog;
    dialog.m_nSeconds = seconds;
    return RunModal(dialog, [&] { return m_window.m_services->RunEscapeDialog(dialog); });
}
