// The replay of the table commands: the bounded queue, the replay step with its hold counter,
// the routing of each command to its family, and the leave tail.
#include "table/table_replay.h"

#include "net/packet_fields.h"
#include "platform/ui/window.h"
#include "skin/screen_host.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/skin_button.h"
#include "table/prompt_state.h"
#include "table/table_claims.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_prompts.h"
#include "table/table_requests.h"
#include "table/table_round.h"
#include "table/table_seats.h"
#include "table/table_services.h"
#include "table/table_turns.h"
#include "table/table_wait_box.h"

namespace {

// The account id follows directly on the 8-byte packet head.
constexpr std::size_t kIconAccountOffset = 8;

} // namespace

// `commands` is copied, but it holds references like the other members, so the families, the
// window and the wait box must all outlive this object.
TableReplay::TableReplay(const TableCommandContext& context, const Commands& commands,
                         TableWaitBox& waitBox)
    : m_round(context.round), m_host(context.host), m_window(context.window), m_commands(commands),
      m_waitBox(waitBox) {}

// `m_bReplaying` stays as it is: if a running command clears the replay, a nested Step still
// returns at once even though the hold is free.
void TableReplay::Clear() {
    m_hold.Clear();
    m_queue.Clear();
}

// A prompt holds replay for minutes; a server that goes on sending meanwhile ends the session
// instead of filling memory.
bool TableReplay::Queue(Packet* packet) {
    // The bound is tested before ownership passes, so on refusal the caller still has to free the
    // packet. The packet must not be null, since its length is read first.
    if (!FitsQueueBound(m_queue.Bytes(), packet->Length())) {
        m_queue.Clear();
        m_window.Services().EndSessionOnOverflow();
        return false;
    }
    m_queue.PushBack(PacketPtr(packet));
    return true;
}

// A command already being replayed does not count, because Step takes it off the queue before
// running it.
bool TableReplay::IsIconQueued(const Packet& icon) const {
    const auto account = PacketFields(icon).Read<std::uint32_t>(kIconAccountOffset);
    bool waiting = false;
    // The command number is tested before the account is read, since other commands use +8
    // differently: a kick, for one, has its reason byte there.
    for (const PacketPtr& queued : m_queue)
        waiting =
            waiting || (queued->command == NET_PLAYER_ICON &&
                        PacketFields(*queued).Read<std::uint32_t>(kIconAccountOffset) == account);
    return waiting;
}

// ---- The replay step ----

void TableReplay::Step() {
    // Handlers can pause, and the timer or an arriving packet may then call Step again.
    // `m_bReplaying` stops that nested call even when a prompt's answer has already lowered the
    // hold.
    if (m_host.IsDestroying() || m_hold.Holds() || m_bReplaying) return;
    // An open prompt keeps the next command waiting even with the hold free, but a leave chosen
    // meanwhile still goes through.
    if (m_queue.Empty() || m_commands.prompts.Prompt() != kPromptIdle) {
        RunLeaveTail();
        return;
    }
    // A command is about to run and nobody is leaving, so the wait is over and the exit button is
    // given back. While a leave is pending, the box stays for the leave tail to close.
    if (m_round.m_nLeaveMode == kLeaveNone && m_waitBox.IsOpen()) {
        m_waitBox.Close();
        CSkinButton& exit = m_window.GetButton(TableCommandWindow::kExitId);
        if (exit.IsCreated()) exit.Enable(true);
    }
    // The hold is taken before the command runs, so a prompt the command opens already has a hold
    // to lower when it is answered.
    m_hold.Begin();

    // The packet now belongs to this call, so a handler that empties the queue cannot free the
    // block it is still reading.
    const PacketPtr packet = m_queue.TakeFront();
    m_bReplaying = true;
    const bool holding = RunCommand(*packet);
    // This test comes before `holding` is looked at, because a handler also returns true when the
    // table went during its pause. `m_bReplaying` stays set, which keeps later steps out.
    if (m_window.IsClosing()) return; // the table went while the command paused
    m_bReplaying = false;
    // The hold taken above stays until LowerHold is called for the prompt or dialog.
    if (holding) return;
    // The tail runs in the same step because the command may itself have ended the stay: OnKicked
    // sets `kLeaveKicked` and releases, and the lobby is asked for here without waiting for
    // another step.
    m_hold.Release();
    RunLeaveTail();
}

bool TableReplay::RunCommand(const Packet& packet) {
    switch (packet.command) {
    case NET_T_RESET:
        return m_commands.seats.OnReset(packet);
    case NET_PLAYER_ICON:
        m_commands.seats.OnPlayerIcon(packet);
        return false;
    case NET_KICKED:
        return m_commands.seats.OnKicked(packet);
    case NET_T_RESTORE:
        m_window.RestoreTable(packet);
        return false;
    case NET_T_DRAWN_GAME:
        return m_commands.seats.OnDrawnGame(packet);
    case NET_T_HANDS_SHOW:
        return m_commands.seats.OnHandsShow(packet);
    case NET_T_RESULT:
        return m_commands.seats.OnResultCommand(packet);
    case NET_T_SEAT_BYTES:
        return m_commands.seats.OnSeatBytes(packet);
    case NET_T_MUST_PASS:
        return m_commands.seats.OnMustPass();
    case NET_T_MASTER:
        return m_commands.seats.OnMaster(packet);
    case NET_T_CHANGE_SEATS:
        return m_commands.seats.OnChangeSeats();
    case NET_T_PLAYER_LEFT:
        return m_commands.seats.OnPlayerLeft(packet);
    case NET_T_PLAYER_JOINED:
        return m_commands.seats.OnPlayerJoined(packet);
    case NET_T_NEW_HAND:
        return m_commands.seats.OnNewHand(packet);
    case NET_T_ROLL_PROMPT:
        return m_commands.turns.OnRollPrompt(packet);
    case NET_T_DICE:
        return m_commands.turns.OnDice(packet);
    case NET_T_ROLL_AGAIN:
        return m_commands.turns.OnRollAgain(packet);
    case NET_T_NEW_DEAL:
        return m_commands.turns.OnNewDeal(packet);
    case NET_T_DEAL:
        return m_commands.turns.OnDeal(packet);
    case NET_T_DEAL_FLOWERS:
        return m_commands.turns.OnDealFlowers(packet);
    case NET_T_FLOWER:
        return m_commands.turns.OnFlower(packet);
    case NET_T_DISCARD_PROMPT:
        return m_commands.turns.OnDiscardPrompt(packet);
    case NET_T_DISCARD_SHOW:
        return m_commands.turns.OnDiscardShow(packet, true);
    case NET_T_DISCARD_SHOW2:
        return m_commands.turns.OnDiscardShow(packet, false);
    case NET_T_LISTEN_OFFER:
        return m_commands.claims.OnListenOffer(packet);
    case NET_T_DRAW_PROMPT:
        return m_commands.turns.OnDrawPrompt(packet);
    case NET_T_REDRAW:
        return m_commands.turns.OnRedraw(packet);
    case NET_T_TILE_DRAWN:
        return m_commands.turns.OnTileDrawn(packet);
    case NET_T_CLAIM_OPTIONS:
        return m_commands.claims.OnClaimOptions(packet);
    case NET_T_ACTION:
        return m_commands.claims.OnAction(packet);
    default:
        return false; // a number the table does not know: released and ignored
    }
}

// ---- The leave tail ----

void TableReplay::RunLeaveTail() {
    if (m_hold.IsLeaving()) return; // done once
    const int mode = m_round.m_nLeaveMode;
    // `kLeaveAfterGame` waits until a result or drawn game clears `m_bGameRunning`; the other
    // modes listed go at once, `kLeaveAfterGame6` included.
    const bool leaving = mode == kLeaveNow || mode == kLeaveQuit || mode == kLeaveKicked ||
                         mode == kLeaveToWelcome || mode == kLeaveAfterGame6 ||
                         (mode == kLeaveAfterGame && !m_round.m_bGameRunning);
    if (!leaving) return;

    m_waitBox.Close();
    // Marked before anything is sent, so a further call stops at the first test and no request
    // goes out twice.
    m_hold.Leave();
    // A kicked player sends no leave request. The byte is 1 for modes 3 and 6 and 0 for modes 1, 2
    // and 5.
    if (mode != kLeaveKicked)
        m_window.Services().SendRequest(
            MakeTableLeaveRequest(mode == kLeaveAfterGame || mode == kLeaveAfterGame6 ? 1 : 0));

    CScreenHost* host = ScreenHost();
    int screen = kScreenLobby;
    switch (mode) {
    // Quitting returns before the screen request: the leave request has gone out and no next
    // screen is needed.
    case kLeaveQuit:
        platform::PostQuitMessage(0);
        return;
    case kLeaveToWelcome:
        screen = kScreenWelcome;
        break;
    case kLeaveNow:
        if (m_round.m_bAccountFlags && host) host->FlashAccountArea();
        // Modes 1 and 3 send this second request after the leave request, then go on to the lobby,
        // the default screen.
        m_window.Services().SendRequest(MakeLeaveAfterGameRequest(2));
        break;
    case kLeaveAfterGame:
        m_window.Services().SendRequest(MakeLeaveAfterGameRequest(2));
        break;
    default: // kicked, and 6
        break;
    }
    if (host) host->RequestScreen(screen, 0);
}
