// The table's own services: the session's send, the modal runs, the pointer, the action bar,
// the claim choosers and the dice and escape dialogs.
#include "table/table_dialogs.h"

#include "net/network_client.h"
#include "net/packet.h"
#include "room/option_dlg.h"
#include "room/player_menu.h"
#include "room/to_be_master_dlg.h"
#include "skin/message_box_dlg.h"
#include "table/eat_select_dlg.h"
#include "table/escape_dlg.h"
#include "table/gang_select_dlg.h"
#include "table/please_dice_dlg.h"
#include "table/wait_action_dlg.h"

#include <algorithm>

TableDialogs::TableDialogs(platform::Window& table) : m_table(table) {}

TableDialogs::~TableDialogs() = default;

void TableDialogs::SendRequest(Packet* packet) {
    if (packet) theNetworkClient.SendPacket(packet, packet->Length(), false);
}

void TableDialogs::EndSessionOnOverflow() {
    theNetworkClient.FailOnOverflow();
}

int TableDialogs::RunMessageBox(CMessageBoxDlg& box) {
    return box.DoModal();
}

void TableDialogs::RunToBeMaster(CToBeMasterDlg& dialog) {
    dialog.DoModal();
}

int TableDialogs::TrackPlayerMenu(CMenuXP& menu, CPoint screenPoint, unsigned autoCloseMs) {
    return TrackPlayerMenuPopup(menu, screenPoint, &m_table, autoCloseMs);
}

bool TableDialogs::OpenOptionDialog(COptionDlg& dialog) {
    return dialog.OpenCentredOn(&m_table);
}

CPoint TableDialogs::PointerPosition() const {
    return m_table.ScreenToClient(platform::Window::GetCursorPos());
}

void TableDialogs::MovePointer(CPoint tablePoint) {
    platform::Window::SetCursorPos(m_table.ClientToScreen(tablePoint));
}

bool TableDialogs::OpenActionBar(int seconds, std::uint8_t mask, int context) {
    CloseActionBar();
    auto bar = std::make_unique<CWaitActionDlg>(&m_table);
    bar->m_dwActionMask = mask;
    bar->m_nSeconds = seconds;
    bar->m_dwContext = static_cast<std::uint32_t>(context);
    if (!bar->Create()) return false;
    bar->Show(true);
    m_actionBar = std::move(bar);
    return true;
}

bool TableDialogs::IsActionBarOpen() const {
    return m_actionBar != nullptr;
}

std::uint8_t TableDialogs::TakeActionBarChoice() {
    // A report can reach the table after a newer bar opened; the newer bar's mask is still
    // the set offered, not a choice.
    if (!m_actionBar || !m_actionBar->HasReported()) return 0;
    const auto choice = static_cast<std::uint8_t>(m_actionBar->m_dwActionMask);
    // The report is handled by the table, not inside the bar: it may go at once.
    m_actionBar.reset();
    return choice;
}

void TableDialogs::CloseActionBar() {
    if (!m_actionBar) return;
    // The bar may be the window whose handler runs now: it goes once no handler runs.
    platform::DeleteWindowWhenIdle(m_actionBar.release());
}

int TableDialogs::RunChowChooser(const TileCode* runs, int runCount, int seconds,
                                 TileCode chosen[3]) {
    CEatSelectDlg dialog;
    dialog.m_nSeconds = seconds;
    std::copy_n(runs, 3 * std::clamp(runCount, 0, CEatSelectDlg::kMaxRuns), dialog.m_byTiles);
    // Nothing of the table is touched after the dialog: the table may have gone meanwhile.
    if (dialog.DoModal() != platform::IDOK) return 0;
    std::copy_n(dialog.m_byTiles, 3, chosen);
    return 1;
}

int TableDialogs::RunKongChooser(const TileCode* tiles, int tileCount, int seconds,
                                 TileCode* chosen) {
    CGangSelectDlg dialog;
    dialog.m_nSeconds = seconds;
    std::copy_n(tiles, std::clamp(tileCount, 0, CGangSelectDlg::kMaxTiles), dialog.m_byTiles);
    if (dialog.DoModal() != platform::IDOK) return 0;
    *chosen = dialog.m_byTiles[0];
    return 1;
}

void TableDialogs::OpenDiceDialog() {
    CloseDiceDialog();
    auto* dialog = new CPleaseDiceDlg(&m_table);
    if (!dialog->Create()) {
        platform::DeleteWindowWhenIdle(dialog);
        return;
    }
    // Centred across the table, then raised by 50 pixels.
    const CRect table = m_table.GetWindowRect();
    const CRect client = dialog->GetClientRect();
    const int x = table.left + (table.Width() - client.Width()) / 2;
    const int y = table.top + (table.Height() - client.Height()) / 2 - 50;
    dialog->Move(CRect(x, y, x + client.Width(), y + client.Height()));
    dialog->Show(true);
    m_pDiceDlg = dialog;
}

void TableDialogs::CloseDiceDialog() {
    if (!m_pDiceDlg) return;
    CPleaseDiceDlg* dialog = m_pDiceDlg;
    m_pDiceDlg = nullptr;
    // Hidden at once; the object goes once the handler that closes it has returned.
    dialog->Show(false);
    platform::DeleteWindowWhenIdle(dialog);
}

int TableDialogs::RunEscapeDialog(CEscapeDlg& dialog) {
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}
