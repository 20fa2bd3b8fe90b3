// LobbyBoxes: the boxes the lobby window opens: the wait box of the request for the contents,
// the session's wait box of a join, a table's progress, a table's note, and which modal box
// or password prompt runs its loop now. The modeless ones go when idle (a box may be inside
// one of its own handlers when it is replaced); a modal one still open at the window's end is
// cancelled, and its loop returns into a window that is gone.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <memory>
#include <string>

class CInputPasswordDlg;
class CMessageBoxDlg;
class CProgressDlg;
class CWaitDlg;
class CWaitSessionDlg;
struct TableProgress;

class LobbyBoxes {
public:
    LobbyBoxes();
    ~LobbyBoxes();

    void OpenWaitDlg(platform::Window* parent);
    void DestroyWaitDlg();
    // The session's wait box of a join, telling `lobby` when it is cancelled.
    void OpenWaitSession(platform::Window* parent, platform::Window* lobby);
    void DestroyWaitSession();
    void ShowProgress(platform::Window* parent, const TableProgress& progress);
    // The note box; its end posts `message` to `notify`.
    void ShowNote(platform::Window* parent, const std::string& note, platform::Hwnd notify,
                  std::uint32_t message);
    void DestroyNoteBox();

    // The modal box or prompt whose loop runs now: remembered while it shows.
    void ModalOpened(platform::Window* box) { m_pModalBox = box; }
    void ModalClosed(platform::Window* box);
    void PromptOpened(CInputPasswordDlg* prompt);
    void PromptClosed(CInputPasswordDlg* prompt);
    // The table whose password the prompt asks for (-1 none).
    void SetPromptTable(int table) { m_nPromptTable = table; }
    // Cancels the prompt when it asks for `table`.
    void ClosePrompt(int table);
    // The window's end: the modal box cancelled, every other box let go.
    void CloseAll();

    int GetPromptTable() const { return m_nPromptTable; }
    CWaitDlg* GetWaitDlg() const { return m_waitDlg.get(); }
    CWaitSessionDlg* GetWaitSessionDlg() const { return m_waitSession.get(); }
    CProgressDlg* GetProgressDlg() const { return m_progressDlg.get(); }
    CMessageBoxDlg* GetNoteBox() const { return m_noteBox.get(); }
    // The modal box or prompt open now (null when none).
    platform::Window* GetModalBox() const { return m_pModalBox; }

private:
    platform::Window* m_pModalBox = nullptr;
    CInputPasswordDlg* m_pPrompt = nullptr;
    int m_nPromptTable = -1;
    std::unique_ptr<CWaitDlg> m_waitDlg;
    std::unique_ptr<CWaitSessionDlg> m_waitSession;
    std::unique_ptr<CProgressDlg> m_progressDlg;
    std::unique_ptr<CMessageBoxDlg> m_noteBox;
};
