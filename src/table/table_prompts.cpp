// The prompts: the countdowns that run while the server waits for the local player, what a
// click does in each prompt, what the table does for the player when a countdown runs out, and
// the choice of the tile to discard.
#include "table/table_prompts.h"

#include "net/network_client.h"
#include "platform/ui/window.h"
#include "room/seat_record.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_button.h"
#include "table/hand_ops.h"
#include "table/table_animator.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/table_requests.h"
#include "table/table_round.h"
#include "table/table_services.h"
#include "table/table_sounds.h"
#include "table/tile_drag.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using texts::kLowPointsText;
using texts::kLowPointsTitle;
constexpr int kContinueBoxSeconds = 4;

// Where a countdown that runs out clicks for the player: off the own hand, so only the
// prompts that ignore the point act.
constexpr CPoint kExpiryClick{400, 300};

// The 30x44 rectangle of a tile, its right and bottom edges included.
bool OnTile(const CRect& slot, CPoint point) {
    return !slot.IsRectEmpty() && point.x >= slot.left && point.x <= slot.right &&
           point.y >= slot.top && point.y <= slot.bottom;
}

// Sets a flag for the life of a scope and clears it again unless the window went meanwhile.
class ReentryGuard {
public:
    ReentryGuard(bool& flag, const platform::Window& window) : flag_(flag), window_(window) {
        flag_ = true;
    }
    ~ReentryGuard() {
        if (!window_.IsClosing()) flag_ = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& flag_;
    const platform::Window& window_;
};

} // namespace

TablePrompts::TablePrompts(const TableCommandContext& context, platform::Window& table,
                           TileDrag& drag)
    : TableCommandFamily(context), m_table(table), m_drag(drag),
      m_countdowns(TableCountdowns::Table{
          [this] { return m_host.IsOwnAutoPlay(); },
          [this] {
              return m_round.m_nLeaveMode != kLeaveNone && m_round.m_nLeaveMode != kLeaveAfterGame;
          },
          [this](int seconds) { m_painter.Panels().DrawCountdown(seconds); },
          [this](std::uint16_t id) { OnCountdownExpired(id); },
          [this] { return m_window.IsClosing(); }}) {}

void TablePrompts::Reset() {
    m_wPrompt = kPromptIdle;
    m_nDiscardSlot = 0;
    m_countdowns.Clear();
}

// ---- Countdowns ----

void TablePrompts::StartCountdown(std::uint16_t id, int seconds) {
    m_wPrompt = id;
    m_countdowns.Start(id, seconds);
}

void TablePrompts::StopCountdown(std::uint16_t id) {
    m_countdowns.Stop(id);
}

void TablePrompts::OnCountdownExpired(std::uint16_t id) {
    // A pass request still unanswered when the time is up is given up and the prompt acts as
    // without it, the draw too: an answer that never comes must not leave the prompt open.
    if ((id == kPromptDiscard || id == kPromptDraw) && m_wPrompt == id + 100) {
        m_wPrompt = id;
        m_window.SetPassWait(false);
    }
    // An entry left from a prompt that ended otherwise acts on nothing.
    if (m_wPrompt != id) return;
    if (id != kPromptDiscard) {
        if (m_bClickReentry) return;
        HandlePromptClick(kExpiryClick);
        if (m_window.IsClosing()) return;
        // A prompt of the table master ends when its time is up even when the mastership
        // went elsewhere meanwhile, or replay would wait for a click that does nothing.
        if (m_wPrompt == id && (id == kPromptMasterStart || id == kPromptMasterDice)) {
            if (id == kPromptMasterDice) m_window.LowerHold();
            FinishPrompt();
        }
        return;
    }

    if (m_host.IsOwnAutoPlay()) {
        EndTips();
        m_window.SendPacket(MakeTableRequest(NET_T_AUTO_ACT, m_round.m_wHandSerial, g_wUserID), 12);
        m_window.LowerHold();
        FinishPrompt();
        return;
    }
    if (!m_round.m_bMayDiscard) {
        m_window.LowerHold();
        FinishPrompt();
        return;
    }
    // The tile under the pointer when it rests on the hand, else the newest one.
    const CQinvarUser& own = g_Users[0];
    bool sent = false;
    if (!own.m_nListening && own.m_byFirstConcealed >= 1 &&
        own.m_byFirstConcealed <= own.m_byLastConcealed &&
        own.m_byLastConcealed < CQinvarUser::kHandSlots) {
        const CRect first = m_painter.Hands().SlotRect(0, own.m_byFirstConcealed);
        const CRect newest = m_painter.Hands().SlotRect(0, own.m_byLastConcealed);
        const CRect hand(first.left, first.top, newest.right, newest.bottom);
        const CPoint pointer = m_window.Services().PointerPosition();
        if (OnTile(hand, pointer)) sent = PickDiscard(pointer.x, pointer.y);
    }
    // A pointer between two tiles picks the newest; a hand with no tile to give finishes the
    // prompt, which would otherwise stay open with no countdown left to end it.
    if (!sent) sent = PickDiscard(0, 0);
    if (!sent) {
        m_round.m_bMayDiscard = false;
        m_window.LowerHold();
        FinishPrompt();
        return;
    }
    FinishDiscardPrompt();
}

// ---- Clicks in a prompt ----

void TablePrompts::FinishPrompt() {
    StopCountdown(m_wPrompt);
    m_wPrompt = kPromptIdle;
}

void TablePrompts::FinishDiscardPrompt() {
    FinishPrompt();
    m_host.StopTableSound(m_host.Sounds().saySelectGetCard);
    EndTips();
    m_window.LowerHold();
}

void TablePrompts::EndTips() {
    m_animator.StopTipsHint();
    CSkinButton& tips = m_window.GetButton(TableCommandWindow::kTipsId);
    if (tips.IsCreated()) tips.Enable(false);
}

void TablePrompts::HandlePromptClick(CPoint point) {
    if (m_bClickReentry) return;
    const ReentryGuard reentry(m_bClickReentry, m_table);
    const TableSounds& sounds = m_host.Sounds();

    switch (m_wPrompt) {
    case kPromptMasterStart:
        if (!IsOwnMaster()) return;
        m_window.SendPacket(MakeTableRequest(NET_T_MASTER_START, 0, g_wUserID), 12);
        FinishPrompt();
        return;
    case kPromptMasterDice:
        if (!IsOwnMaster()) return;
        m_host.StopTableSound(sounds.masterDice);
        m_window.Services().CloseDiceDialog();
        m_window.SendPacket(MakeTableRequest(NET_T_ROLL, m_round.m_wHandSerial, g_wUserID), 12);
        m_window.LowerHold();
        FinishPrompt();
        return;
    case kPromptDealerDice:
        m_host.StopTableSound(sounds.homeDice);
        m_window.Services().CloseDiceDialog();
        m_window.SendPacket(
            MakeTableRequest(NET_T_ROLL_AGAIN_REPLY, m_round.m_wHandSerial, g_wUserID), 12);
        m_window.LowerHold();
        FinishPrompt();
        return;
    case kPromptDiscard:
        // (0, 0) asks PickDiscard for the newest tile; a click there lies off the hand.
        if (m_host.IsOwnAutoPlay() || (point.x == 0 && point.y == 0)) return;
        if (PickDiscard(point.x, point.y)) FinishDiscardPrompt();
        return;
    case kPromptDraw:
        FinishPrompt();
        m_painter.TakeWallFront(1, true);
        if (!m_painter.Hands().ShowDrawSlot() || m_window.IsClosing()) return;
        m_painter.Discards().ShowLastDiscard(0, kNoTile);
        m_host.StopTableSound(sounds.sayMoCard);
        m_window.SendPacket(MakeTableRequest(NET_T_DRAW, m_round.m_wHandSerial, g_wUserID), 12);
        m_animator.ShowPromptMark(false);
        m_window.LowerHold();
        return;
    case kPromptWinShown:
    case kPromptHandsShown:
        m_window.LowerHold();
        FinishPrompt();
        return;
    case kPromptContinue:
        if (!ShowContinueWarning() || m_window.IsClosing()) return;
        m_host.StopTableSound(sounds.lose);
        m_host.StopTableSound(sounds.win);
        m_window.SendPacket(MakeTableRequest(NET_T_CONTINUE, m_round.m_wHandSerial, g_wUserID), 12);
        m_round.m_bGameRunning = true;
        FinishPrompt();
        return;
    default:
        return;
    }
}

bool TablePrompts::ShowContinueWarning() {
    std::string title, text;
    if (m_round.m_bLowPoints) {
        title = kLowPointsTitle;
        char line[160];
        std::snprintf(line, sizeof line, kLowPointsText,
                      std::to_string(m_round.m_llLowPoints).c_str(),
                      static_cast<int>(static_cast<std::int32_t>(m_round.m_dwRequiredPoints)));
        text = line;
    } else if (m_round.m_bAccountFlags) {
        title = texts::kAccountExpiredTitle;
        text = texts::kAccountExpiredText;
    } else {
        return true;
    }
    {
        CMessageBoxDlg box(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kTextBody, g_pMainDlg);
        box.m_strTitle = title;
        box.m_strMessage = text;
        box.m_nAutoClose = kContinueBoxSeconds;
        if (!m_window.RunModalBox(box)) return false;
    }
    // Set only now: the replay timer ticks inside the box's loop, and its leave tail must not
    // send the leave requests before the continue.
    m_round.m_nLeaveMode = kLeaveNow;
    return true;
}

bool TablePrompts::IsOwnMaster() {
    return g_Users[0].m_byMaster != 0;
}

// ---- The discard ----

bool TablePrompts::PickDiscard(int x, int y) {
    CQinvarUser& own = g_Users[0];
    const int first = own.m_byFirstConcealed;
    const int last = own.m_byLastConcealed;
    if (first < 1 || last < first || last >= CQinvarUser::kHandSlots) return false;

    CPoint point(x, y);
    if (x == 0 && y == 0) {
        const CRect newest = m_painter.Hands().SlotRect(0, last);
        point = CPoint(newest.left + table_layout::kTileWidth / 2,
                       newest.top + table_layout::kTileHeight / 2);
    }
    if (!table_layout::kOwnHandArea.PtInRect(point) || !m_round.m_bMayDiscard) return false;

    int slot = 0;
    for (int s = first; s <= last && slot == 0; ++s)
        if (OnTile(m_painter.Hands().SlotRect(0, s), point)) slot = s;
    m_drag.DropLifted();
    if (slot == 0) return false;
    if (own.m_nListening && slot != last) return false;

    // Right after a chow or pong a clicked forbidden tile gives way to the newest tile that
    // is allowed; a hand of forbidden tiles only lets the clicked one go.
    ChowForbidden& forbidden = m_painter.Forbidden();
    if (!own.m_nListening && !ForbiddenRuleWaived(own) &&
        IsDiscardForbidden(own, slot, forbidden)) {
        for (int s = last; s >= first; --s) {
            if (IsValidTile(own.m_byHand[s]) && !IsDiscardForbidden(own, s, forbidden)) {
                slot = s;
                break;
            }
        }
    }
    const TileCode tile = own.m_byHand[slot];
    if (!IsValidTile(tile)) return false;

    m_round.m_bMayDiscard = false;
    m_round.m_bNoMorePass = true;
    forbidden = ChowForbidden{};
    m_nDiscardSlot = slot;
    m_window.SendPacket(MakeDiscardRequest(m_round.m_wHandSerial, g_wUserID, tile), 16);
    return true;
}

int TablePrompts::TakeDiscardSlot() {
    const int slot = m_nDiscardSlot;
    m_nDiscardSlot = 0;
    return slot;
}
