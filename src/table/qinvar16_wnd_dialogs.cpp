// The action bar, the claim choosers and the dice and escape dialogs.
#include "table/eat_select_dlg.h"
#include "table/escape_dlg.h"
#include "table/gang_select_dlg.h"
#include "table/please_dice_dlg.h"
#include "table/qinvar16_wnd.h"

#include <algorithm>

bool CQinvar16Wnd::OpenActionBar(int seconds, std::uint8_t mask, int context) {
    CloseActionBar();
    auto bar = std::make_unique<CWaitActionDlg>(this);
    bar->m_dwActionMask = mask;
    bar->m_nSeconds = seconds;
    bar->m_dwContext = static_cast<std::uint32_t>(context);
    if (!bar->Create()) return false;
    bar->Show(true);
    m_actionBar = std::move(bar);
    return true;
}

bool CQinvar16Wnd::IsActionBarOpen() const {
    return m_actionBar != nullptr;
}

std::uint8_t CQinvar16Wnd::TakeActionBarChoice() {
    // A report can reach the table after a newer bar opened; the newer bar's mask is still
    // the set offered, not a choice.
    if (!m_actionBar || !m_actionBar->HasReported()) return 0;
    const auto choice = static_cast<std::uint8_t>(m_actionBar->m_dwActionMask);
    // The report is handled by the table, not inside the bar: it may go at once.
    m_actionBar.reset();
    return choice;
}

void CQinvar16Wnd::CloseActionBar() {
    if (!m_actionBar) return;
    // The bar may be the window whose handler runs now: it goes once no handler runs.
    platform::DeleteWindowWhenIdle(m_actionBar.release());
}

int CQinvar16Wnd::RunChowChooser(const TileCode* runs, int runCount, int seconds,
                                 TileCode chosen[3]) {
    CEatSelectDlg dialog;
    dialog.m_nSeconds = seconds;
    std::copy_n(runs, 3 * std::clamp(runCount, 0, CEatSelectDlg::kMaxRuns), dialog.m_byTiles);
    // Nothing of the table is touched after the dialog: the table may have gone meanwhile.
    if (dialog.DoModal() != platform::IDOK) return 0;
    std::copy_n(dialog.m_byTiles, 3, chosen);
    return 1;
}

int CQinvar16Wnd::RunKongChooser(const TileCode* tiles, int tileCount, int seconds,
                                 TileCode* chosen) {
    CGangSelectDlg dialog;
    dialog.m_nSeconds = seconds;
    std::copy_n(tiles, std::clamp(tileCount, 0, CGangSelectDlg::kMaxTiles), dialog.m_byTiles);
    if (dialog.DoModal() != platform::IDOK) return 0;
    *chosen = dialog.m_byTiles[0];
    return 1;
}

void CQinvar16Wnd::OpenDiceDialog() {
    CloseDiceDialog();
    auto* dialog = new CPleaseDiceDlg(this);
    if (!dialog->Create()) {
        platform::DeleteWindowWhenIdle(dialog);
        return;
    }
    // Centred across the table, then raised by 50 pixels.
    const CRect table = GetWindowRect();
    const CRect client = dialog->GetClientRect();
    const int x = table.left + (table.Width() - client.Width()) / 2;
    const int y = table.top + (table.Height() - client.Height()) / 2 - 50;
    dialog->Move(CRect(x, y, x + client.Width(), y + client.Height()));
    dialog->Show(true);
    m_pDiceDlg = dialog;
}

void CQinvar16Wnd::CloseDiceDialog() {
    if (!m_pDiceDlg) return;
    CPleaseDiceDlg* dialog = m_pDiceDlg;
    m_pDiceDlg = nullptr;
    // Hidden at once; the object goes once the handler that closes it has returned.
    dialog->Show(false);
    platform::DeleteWindowWhenIdle(dialog);
}

int CQinvar16Wnd::RunEscapeDialog(CEscapeDlg& dialog) {
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}
