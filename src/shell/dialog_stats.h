// The main dialog's statistics dialog (NET_STATS) and its buy-time dialog (NET_BUY_TIME_OFFER):
// one modeless statistics dialog at a time, and the modal buy-time dialog while it runs. Both
// are children of the main dialog, the only thing of it this reaches.
#pragma once

#include "lobby/statistics_dlg.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <memory>
#include <string>

class CBuyTimeDlg;

// The body of NET_STATS (1526), read by the main dialog and shown by the statistics dialog.
struct PlayerStats {
    std::string account;
    std::int64_t points = 0;
    std::uint32_t wins = 0, selfDrawn = 0, dealIns = 0, losses = 0;
    float winRate = 0, loseRate = 0;
    std::uint32_t roundsWon = 0, roundsLost = 0, taiWon = 0, taiLost = 0, rounds = 0;
};

// The body of NET_BUY_TIME_OFFER (1527).
struct BuyTimeOffer {
    std::uint32_t prices[3] = {0, 0, 0};
    std::int64_t balance = 0;
    bool leaveWhenNothingBought = false;
};

class CDialogStats {
public:
    // `owner` is the main dialog: the dialogs' parent, and the statistics dialog reports its
    // close to it (WM_APP_DIALOG_CLOSED).
    explicit CDialogStats(platform::Window& owner) : m_owner(owner) {}

    // The statistics dialog for NET_STATS, replacing an open one; and its close.
    void ShowStatistics(const PlayerStats& stats);
    void CloseStatistics();
    // The modal buy-time dialog; IDOK with the chosen option 1-3 in `option`, else not IDOK.
    int RunBuyTimeDialog(const BuyTimeOffer& offer, int& option);
    // The statistics dialog while open, and the buy-time dialog while it runs; else null.
    CStatisticsDlg* StatisticsDialog() const { return m_pStatisticsDlg.get(); }
    CBuyTimeDlg* BuyTimeDialog() const { return m_pBuyTimeDlg; }

private:
    platform::Window& m_owner;
    std::unique_ptr<CStatisticsDlg> m_pStatisticsDlg;
    CBuyTimeDlg* m_pBuyTimeDlg = nullptr;
};
