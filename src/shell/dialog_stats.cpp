// The main dialog's statistics dialog (NET_STATS) and its buy-time dialog (NET_BUY_TIME_OFFER).
#include "shell/dialog_stats.h"

#include "lobby/buy_time_dlg.h"
#include "lobby/statistics_dlg.h"
#include "platform/ui/window_messages.h"
#include "skin/shell_services.h"

// The new dialog stays in a local pointer until its window exists, and only then becomes the
// member. If Create fails, the local destroys it and StatisticsDialog() returns null, as the
// earlier dialog has already been given up.
void CDialogStats::ShowStatistics(const PlayerStats& stats) {
    CloseStatistics();
    auto dialog = std::make_unique<CStatisticsDlg>(&m_owner);
    StatisticsValues& values = dialog->m_values;
    values.zhimo = stats.selfDrawn;
    values.hu = stats.wins;
    values.gun = stats.dealIns;
    values.lose = stats.losses;
    values.winRate = stats.winRate;
    values.loseRate = stats.loseRate;
    values.winRound = stats.roundsWon;
    values.loseRound = stats.roundsLost;
    values.winTai = stats.taiWon;
    values.loseTai = stats.taiLost;
    values.round = stats.rounds;
    values.account = stats.account;
    values.points = stats.points;
    dialog->SetNotify(m_owner.Handle(), WM_APP_DIALOG_CLOSED);
    if (!dialog->Create()) return;
    dialog->Show(true);
    m_pStatisticsDlg = std::move(dialog);
}

void CDialogStats::CloseStatistics() {
    if (!m_pStatisticsDlg) return;
    // It may be closed from inside one of its own handlers (a switch asked for meanwhile).
    platform::DeleteWindowWhenIdle(m_pStatisticsDlg.release());
}

// The prices arrive in the order month, week, hour. `option` is written even when the dialog is
// cancelled, so callers must check the result first.
int CDialogStats::RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) {
    CBuyTimeDlg dialog(&m_owner);
    dialog.m_nPriceMonth = offer.prices[0];
    dialog.m_nPriceWeek = offer.prices[1];
    dialog.m_nPriceHour = offer.prices[2];
    dialog.m_nBalance = offer.balance;
    m_pBuyTimeDlg = &dialog;
    const int result = dialog.DoModal();
    // Cleared before the local dialog is destroyed, so BuyTimeDialog() can't return a dangling
    // pointer.
    m_pBuyTimeDlg = nullptr;
    option = dialog.m_nChoice;
    return result;
}
