// TableButtons: the table's four buttons (options, auto play, exit, tips) and what they open,
// and the boxes and waits shown over the table: the options dialog, the table-information box,
// the wait box while the table is left or restored, and the wait cursor while a pass request
// awaits its answer.
#pragma once

#include "skin/skin_button.h"
#include "table/table_command_window.h"
#include "table/table_wait_box.h"

#include <cstdint>
#include <memory>

class COptionDlg;
class CScreenWnd;
class CTableHost;
struct TableRound;

class TableButtons {
public:
    static constexpr int kOptionId = 2000;
    static constexpr int kAutoId = TableCommandWindow::kAutoId;
    static constexpr int kExitId = TableCommandWindow::kExitId;
    static constexpr int kTipsId = TableCommandWindow::kTipsId;

    // Every reference outlives the object (the window owns it and is all of them).
    TableButtons(CScreenWnd& screen, CTableHost& host, TableRound& round,
                 TableCommandWindow& window);
    ~TableButtons();
    TableButtons(const TableButtons&) = delete;
    TableButtons& operator=(const TableButtons&) = delete;

    // Makes the buttons on the screen with their skin; the failure bits of those that failed
    // (0x1 tips, 0x2 exit, 0x4 auto play, 0x8 options).
    std::uint32_t Create();
    // A button by its id (one of the ids above; any other id gives the options button).
    CSkinButton& Get(int id);
    // Enables or disables the button, if it was made.
    void Enable(int id, bool on);
    // A click on the button `id`; a click queued before its button was disabled does nothing.
    void OnClick(int id);

    // The options dialog, if open, goes once its own handler has returned.
    void CloseOptionDialog();
    // The table-information box: kept while open (the object goes with CloseInfoBox).
    platform::Window* InfoBox() const { return m_pInfoBox; }
    void KeepInfoBox(platform::Window* box) { m_pInfoBox = box; }
    // Destroys the table-information box, if open; the object goes once the loop is idle.
    void CloseInfoBox();
    TableWaitBox& WaitBox() { return m_waitBox; }
    const TableWaitBox& WaitBox() const { return m_waitBox; }
    // A pass request awaiting its answer shows the wait cursor over the table.
    void SetPassWait(bool waiting);

private:
    void OnOptionButton();
    void OnAutoPlayButton();
    void OnExitButton();
    void OnTipsButton();

    CScreenWnd& m_screen;
    CTableHost& m_host;
    TableRound& m_round;
    TableCommandWindow& m_window;
    CSkinButton m_btnOption, m_btnAuto, m_btnExit, m_btnTips;
    platform::Window* m_pInfoBox = nullptr;
    std::unique_ptr<COptionDlg> m_optionDlg;
    TableWaitBox m_waitBox;
};
