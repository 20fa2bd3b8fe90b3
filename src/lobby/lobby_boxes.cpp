// The lobby window's boxes: opened, replaced, closed and let go.
#include "lobby/lobby_boxes.h"

#include "lobby/input_password_dlg.h"
#include "lobby/progress_dlg.h"
#include "room/lobby_state.h"
#include "room/wait_session_dlg.h"
#include "skin/message_box_dlg.h"
#include "skin/wait_dlg.h"

namespace {

// A modeless box goes when idle: it may be inside one of its own handlers now.
template <typename Box>
void LetGo(std::unique_ptr<Box>& box) {
    // The owner's pointer is emptied first, so the getters report no box at once, while the window
    // itself lives on until the program is idle. An empty pointer is left as it is, which lets
    // every opener call this without asking.
    if (box) platform::DeleteWindowWhenIdle(box.release());
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the dialog
// classes, and unique_ptr needs the complete types to delete them.
LobbyBoxes::LobbyBoxes() = default;
LobbyBoxes::~LobbyBoxes() = default;

void LobbyBoxes::OpenWaitDlg(platform::Window* parent) {
    // Must come before the assignment below: assigning over a box still held would delete it on
    // the spot, perhaps inside one of its own handlers.
    DestroyWaitDlg();
    m_waitDlg = std::make_unique<CWaitDlg>(parent);
    // A box whose window could not be made is still kept, so a non-null pointer from the getter
    // does not prove that a window shows.
    if (m_waitDlg->Create()) m_waitDlg->Show(true);
}

void LobbyBoxes::DestroyWaitDlg() {
    LetGo(m_waitDlg);
}

void LobbyBoxes::OpenWaitSession(platform::Window* parent, platform::Window* lobby) {
    DestroyWaitSession();
    m_waitSession = std::make_unique<CWaitSessionDlg>(parent);
    m_waitSession->SetCancelBlocked(false);
    m_waitSession->SetLobbyWindow(lobby);
    if (m_waitSession->Create()) m_waitSession->Show(true);
}

void LobbyBoxes::DestroyWaitSession() {
    LetGo(m_waitSession);
}

void LobbyBoxes::ShowProgress(platform::Window* parent, const TableProgress& progress) {
    LetGo(m_progressDlg);
    m_progressDlg = std::make_unique<CProgressDlg>(parent);
    m_progressDlg->m_wTable = progress.table;
    m_progressDlg->m_byPercent = progress.percent;
    m_progressDlg->m_byWinds = progress.winds;
    m_progressDlg->m_dwHand = progress.hand;
    m_progressDlg->m_dwRound = progress.round;
    if (m_progressDlg->Create()) m_progressDlg->Show(true);
}

void LobbyBoxes::ShowNote(platform::Window* parent, const std::string& note, platform::Hwnd notify,
                          std::uint32_t message) {
    LetGo(m_noteBox);
    m_noteBox = std::make_unique<CMessageBoxDlg>(
        CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kPlainBody, parent);
    m_noteBox->m_strMessage = note;
    m_noteBox->SetNotify(notify, message);
    if (m_noteBox->Create()) m_noteBox->Show(true);
}

void LobbyBoxes::DestroyNoteBox() {
    LetGo(m_noteBox);
}

void LobbyBoxes::ModalClosed(platform::Window* box) {
    // Compared first, so that a box ending after another one was remembered does not wipe out the
    // newer pointer.
    if (m_pModalBox == box) m_pModalBox = nullptr;
}

void LobbyBoxes::PromptOpened(CInputPasswordDlg* prompt) {
    // The prompt is held twice: as the modal box, for CloseAll, and under its own type, for
    // ClosePrompt.
    m_pModalBox = prompt;
    m_pPrompt = prompt;
}

void LobbyBoxes::PromptClosed(CInputPasswordDlg* prompt) {
    ModalClosed(prompt);
    m_pPrompt = nullptr;
}

void LobbyBoxes::ClosePrompt(int table) {
    if (m_nPromptTable != table) return;
    // Cleared before the cancel, so a second call for the same table finds nothing to do. The
    // prompt's pointer stays until PromptClosed, after its loop has returned.
    m_nPromptTable = -1;
    // The prompt is remembered before its modal loop makes the window, hence the IsCreated test.
    if (m_pPrompt && m_pPrompt->IsCreated()) m_pPrompt->OnCancel();
}

void LobbyBoxes::CloseAll() {
    // The modal box belongs to the function that runs its loop, so it is cancelled here and not
    // deleted. The pointers are dropped here too, because those functions skip ModalClosed and
    // PromptClosed once the window is closing.
    if (m_pModalBox && m_pModalBox->IsCreated()) m_pModalBox->OnCancel();
    m_pModalBox = nullptr;
    m_pPrompt = nullptr;
    m_nPromptTable = -1;
    DestroyWaitDlg();
    DestroyWaitSession();
    LetGo(m_progressDlg);
    LetGo(m_noteBox);
}
