// TableDialogs: the table's own services: requests go through the session, the dialogs open
// over the table window (their parent; the action bar reports to it), the pointer is the
// system's.
#pragma once

#include "table/table_services.h"

#include <memory>

namespace platform {
class Window;
}
class CPleaseDiceDlg;
class CWaitActionDlg;

class TableDialogs : public TableServices {
public:
    explicit TableDialogs(platform::Window& table);
    ~TableDialogs() override;
    TableDialogs(const TableDialogs&) = delete;
    TableDialogs& operator=(const TableDialogs&) = delete;

    void SendRequest(Packet* packet) override;
    void EndSessionOnOverflow() override;
    int RunMessageBox(CMessageBoxDlg& box) override;
    void RunToBeMaster(CToBeMasterDlg& dialog) override;
    int TrackPlayerMenu(CMenuXP& menu, CPoint screenPoint, unsigned autoCloseMs) override;
    bool OpenOptionDialog(COptionDlg& dialog) override;
    CPoint PointerPosition() const override;
    void MovePointer(CPoint tablePoint) override;
    bool OpenActionBar(int seconds, std::uint8_t mask, int context) override;
    bool IsActionBarOpen() const override;
    std::uint8_t TakeActionBarChoice() override;
    void CloseActionBar() override;
    int RunChowChooser(const TileCode* runs, int runCount, int seconds,
                       TileCode chosen[3]) override;
    int RunKongChooser(const TileCode* tiles, int tileCount, int seconds,
                       TileCode* chosen) override;
    void OpenDiceDialog() override;
    void CloseDiceDialog() override;
    int RunEscapeDialog(CEscapeDlg& dialog) override;

    // What tests look at.
    CWaitActionDlg* ActionBar() const { return m_actionBar.get(); }
    CPleaseDiceDlg* DiceDialog() const { return m_pDiceDlg; }

private:
    platform::Window& m_table;
    std::unique_ptr<CWaitActionDlg> m_actionBar; // at most one open
    CPleaseDiceDlg* m_pDiceDlg = nullptr;        // modeless; goes with CloseDiceDialog
};
