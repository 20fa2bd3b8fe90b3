/*
 * A session greets its client with a session key, waits for a login and then routes each packet to
 * the desk, the community service or the lobby. Bytes go from OnReceived into reader_, and
 * HandleInput takes whole packets out one at a time for Handle, which acts by state_ and charges
 * the fan-out budget. Refuse and Drop end the session, and OnClosed does the final logout and
 * tells the owner. A timer member of 0 means that timer is not running, so each timer callback
 * clears its own id first.
 */
#include "testserver/game_session.h"

#include "testserver/body_writer.h"
#include "testserver/login_check.h"
#include "testserver/protocol.h"

#include "foundation/ara_crypt.h"

namespace {

constexpr std::size_t kSessionKeyLength = 8;

} // namespace

GameSession::GameSession(GameContext& context, LobbyService& lobby, CommunityService& community,
                         AccountOffice& office, int fd, std::uint16_t userId,
                         std::function<void(GameSession&)> onClosed)
    : context_(context), lobby_(lobby), community_(community),
      connection_(context.loop, fd, context.config.maxOutputBytes),
      desk_(context, lobby, office,
            [this](std::uint16_t command, const std::string& body) { Send(command, body); }),
      reader_(context.config.maxLoginPacketLength), userId_(userId), onClosed_(std::move(onClosed)),
      fanOutBudget_(context.config.fanOutBytesPerSecond, context.config.fanOutBurstBytes) {}

GameSession::~GameSession() {
    // The timer callbacks hold a bare pointer to this session, so none may outlive it.
    StopTimers();
}

void GameSession::Start() {
    connection_.Start(*this);
    // Eight non-zero bytes: the client reads the key up to its first zero.
    std::uniform_int_distribution<int> keyByte(1, 255);
    for (std::size_t i = 0; i < kSessionKeyLength; ++i)
        sessionKey_ += static_cast<char>(keyByte(context_.random));
    // A copy is enciphered because sessionKey_ must stay clear: HandleLogin needs it to read the
    // login request.
    std::string enciphered = sessionKey_;
    CARACrypt cipher;
    cipher.Transform(kPacketKey, enciphered.data(), enciphered.size());
    // The key is enciphered on its own; the hello itself must travel clear.
    Send(NET_HELLO, BodyWriter().U16(userId_).Bytes(enciphered).Body());
    loginTimer_ =
        context_.loop.StartTimer(std::chrono::milliseconds(context_.config.loginTimeoutMs), [this] {
            loginTimer_ = 0;
            Drop(CloseReason::kTimeout, "no login in time");
        });
}

void GameSession::OnReceived(Connection&, const unsigned char* bytes, std::size_t count) {
    reader_.Append(bytes, count);
    HandleInput();
}

void GameSession::HandleInput() {
    // Tested again before each packet, since handling one may close the connection or start a
    // pause. Packets not yet taken stay in reader_ during a pause.
    while (connection_.IsOpen() && state_ != State::kClosing && !throttleTimer_) {
        PacketPtr packet;
        const PacketReader::Result result = reader_.Next(packet);
        if (result == PacketReader::Result::kNeedMore) return;
        if (result == PacketReader::Result::kBad) {
            Drop(CloseReason::kProtocol, "bad packet header or length");
            return;
        }
        Handle(std::move(packet));
    }
}

void GameSession::OnClosed(Connection&, CloseReason reason) {
    StopTimers();
    // Also after a drop, which leaves the logged-in state before the close is reported: the
    // user must still leave its table and the lobby.
    if (!account_.empty()) {
        community_.OnLogout(userId_);
        lobby_.OnLogout(userId_);
    }
    account_.clear();
    context_.log.Summary("user " + std::to_string(userId_), logBudget_);
    state_ = State::kClosing;
    if (reason == CloseReason::kOutputOverflow) {
        ++context_.stats.droppedOverflow;
        context_.log.Line("user " + std::to_string(userId_) +
                          " dropped: " + CloseReasonName(reason));
    }
    // Comes last, after the logouts, as the owner gives up the user id here and arranges the
    // session's destruction.
    onClosed_(*this);
}

void GameSession::Handle(PacketPtr packet) {
    const ServerLog::Scope logScope(context_.log, logBudget_);
    // A client waiting for its login answer may still send; none of it is looked at.
    if (state_ == State::kLoginHeld) return;
    if (state_ == State::kAwaitingLogin) {
        if (packet->command != NET_LOGIN_REQ) {
            Drop(CloseReason::kProtocol,
                 "command " + std::to_string(packet->command) + " before the login");
            return;
        }
        // A login is metered like other requests, because the community service and the lobby may
        // send to other users while it is handled.
        context_.fanOut.Begin(userId_);
        HandleLogin(*packet);
    } else {
        context_.fanOut.Begin(userId_);
        HandleLoggedIn(*packet);
    }
    // Ended even if the connection has closed meanwhile, so that later sends are not counted
    // against this request.
    const std::size_t cost = context_.fanOut.End();
    if (cost == 0 || !connection_.IsOpen()) return;
    const auto now = context_.loop.Now();
    fanOutBudget_.Spend(cost, now);
    // Suppose three receivers got 640 bytes each: the cost is 640 + 1920 / 32 = 700. With 200
    // bytes left in the budget and 1000 coming back a second, the debt is 500 and the wait 501 ms.
    const std::chrono::milliseconds wait = fanOutBudget_.Wait(now);
    if (wait.count() > 0) Throttle(wait);
}

void GameSession::Throttle(std::chrono::milliseconds wait) {
    ++context_.stats.fanOutPauses;
    // With reading off, further input stays in the socket, while throttleTimer_ being set stops
    // HandleInput from taking packets already buffered.
    connection_.SetReading(false);
    throttleTimer_ = context_.loop.StartTimer(wait, [this] {
        throttleTimer_ = 0;
        connection_.SetReading(true);
        // Packets left in reader_ raise no new readiness on the socket, so they are taken up here.
        // throttleTimer_ has to be 0 by now, or the loop in HandleInput would not start.
        HandleInput();
    });
}

void GameSession::HandleLogin(const Packet& packet) {
    LoginRequest request;
    std::string defect;
    if (!ReadLoginRequest(packet, packet.Length(), sessionKey_, request, defect)) {
        context_.log.Line("user " + std::to_string(userId_) + ": bad login request: " + defect);
        Refuse(kStatusMalformed);
        return;
    }
    const Account* account = context_.accounts.Find(request.Account());
    if (!account) {
        Refuse(kStatusNoSuchAccount);
        return;
    }
    if (account->password != request.Password()) {
        Refuse(kStatusWrongPassword);
        return;
    }
    // Reached only with the right password, so an account's delay, refusal or "already on" answer
    // is not given to a client that failed that check.
    const int delayMs = account->setup.replyDelayMs;
    if (delayMs == 0) {
        AnswerLogin(*account);
        return;
    }
    state_ = State::kLoginHeld;
    if (delayMs == AccountSetup::kNeverReply) {
        // Only the login time-out ends the wait, as it would for a client that never logs in.
        context_.log.Line("user " + std::to_string(userId_) + ": the login of " + account->name +
                          " is never answered");
        return;
    }
    // The delay is the server's own, so it must not run against the client: one longer than the
    // login time-out would otherwise end in a drop instead of an answer.
    context_.loop.CancelTimer(loginTimer_);
    loginTimer_ = 0;
    context_.log.Line("user " + std::to_string(userId_) + ": the login of " + account->name +
                      " is answered in " + std::to_string(delayMs) + " ms");
    // The account is held by pointer, so its entry must stay in place until the timer fires.
    replyTimer_ = context_.loop.StartTimer(std::chrono::milliseconds(delayMs), [this, account] {
        replyTimer_ = 0;
        if (!connection_.IsOpen() || state_ != State::kLoginHeld) return;
        const ServerLog::Scope logScope(context_.log, logBudget_);
        AnswerLogin(*account);
    });
}

void GameSession::AnswerLogin(const Account& account) {
    if (account.refused) {
        Refuse(account.setup.refusalStatus, account.refusalText);
        return;
    }
    // Tried before any session state changes, so a refusal here leaves account_ empty and OnClosed
    // logs nobody out.
    if (!context_.online.LogIn(userId_, account)) {
        Refuse(kStatusAlreadyOn);
        return;
    }

    if (loginTimer_) context_.loop.CancelTimer(loginTimer_);
    loginTimer_ = 0;
    state_ = State::kLoggedIn;
    account_ = account.name;
    // Until now the reader was held to the login packet's limit.
    reader_.SetMaxLength(context_.config.maxPacketLength);
    ++context_.stats.loginsAccepted;
    context_.log.Line("user " + std::to_string(userId_) + " logged in as " + account_);
    // Goes out ahead of whatever the desk, the community service and the lobby send below, so the
    // client has its login result first.
    Send(NET_LOGIN_RESULT, BodyWriter().U16(kStatusOk).U8(0).Body());
    desk_.Welcome(userId_, account);
    // Before the lobby's login step, which may seat the user at his table again: his friends
    // then hear of that seat too.
    community_.OnLoggedIn(userId_);
    lobby_.OnLogin(userId_);
    desk_.AfterLogin();
    SchedulePing();
}

void GameSession::HandleLoggedIn(const Packet& packet) {
    switch (packet.command) {
    // One pong settles all pings missed so far, since only a single outstanding flag is kept.
    case NET_PONG:
        // A pong nobody asked for proves nothing.
        if (!pingOutstanding_) return;
        pingOutstanding_ = false;
        missedPings_ = 0;
        ++context_.stats.pongsReceived;
        return;
    default:
        context_.stats.CountRequest(packet.command, packet.Length());
        context_.stats.LogRequest(userId_, packet.command);
        // The first to claim the packet ends the routing; the lobby gets what is left. The desk is
        // told of a lobby listing only after the lobby has handled the request.
        if (desk_.OnPacket(packet)) return;
        if (community_.OnPacket(userId_, packet)) return;
        lobby_.OnPacket(userId_, packet);
        if (packet.command == NET_LOBBY_ENUM_REQ) desk_.OnLobbyShown();
        return;
    }
}

void GameSession::Refuse(std::uint16_t status, const std::string& text) {
    ++context_.stats.loginsRefused;
    context_.log.Line("user " + std::to_string(userId_) + " refused with " +
                      std::to_string(status));
    BodyWriter body;
    body.U16(status).U8(0);
    // The client reads a text only with 11020; with another status it is there for the
    // tests to see that the client leaves it alone.
    if (status == kStatusRefusedWithText || !text.empty()) body.Text(text);
    Send(NET_LOGIN_RESULT, body.Body());
    // Input is ignored from here on, but the connection stays open until the refusal is written,
    // unlike in Drop, which closes at once.
    state_ = State::kClosing;
    StopTimers();
    connection_.CloseAfterFlush();
}

void GameSession::Send(std::uint16_t command, const std::string& body, bool encipher) {
    connection_.Send(FramePacketBytes(command, body, encipher));
}

void GameSession::Drop(CloseReason reason, const std::string& why) {
    // A connection already closed is left alone, so one session is not counted or logged as
    // dropped twice.
    if (!connection_.IsOpen()) return;
    if (reason == CloseReason::kProtocol) ++context_.stats.droppedProtocol;
    if (reason == CloseReason::kTimeout) ++context_.stats.droppedSilent;
    context_.log.Line("user " + std::to_string(userId_) + " dropped: " + why);
    state_ = State::kClosing;
    StopTimers();
    connection_.Close(reason);
}

void GameSession::SchedulePing() {
    // The timer fires once; OnPingTimer sets the next one only if the session goes on.
    pingTimer_ =
        context_.loop.StartTimer(std::chrono::milliseconds(context_.config.pingIntervalMs), [this] {
            pingTimer_ = 0;
            OnPingTimer();
        });
}

void GameSession::OnPingTimer() {
    if (!connection_.IsOpen()) return;
    // The count rises only while a ping is unanswered. With a limit of 3, the first timer sends a
    // ping, the second and third count 1 and 2 and send again, and the fourth reaches 3 and drops
    // the client: four intervals after login for one that stays silent.
    if (pingOutstanding_ && ++missedPings_ >= context_.config.missedPingLimit) {
        Drop(CloseReason::kTimeout, std::to_string(missedPings_) + " pings unanswered");
        return;
    }
    pingOutstanding_ = true;
    ++context_.stats.pingsSent;
    Send(NET_PING, {});
    SchedulePing();
}

void GameSession::StopTimers() {
    if (loginTimer_) context_.loop.CancelTimer(loginTimer_);
    if (pingTimer_) context_.loop.CancelTimer(pingTimer_);
    if (throttleTimer_) context_.loop.CancelTimer(throttleTimer_);
    if (replyTimer_) context_.loop.CancelTimer(replyTimer_);
    // Zeroing the ids makes repeated calls harmless, and they do happen: Drop, OnClosed and the
    // destructor each come through here. desk_.Stop must bear the repetition too.
    loginTimer_ = pingTimer_ = throttleTimer_ = replyTimer_ = 0;
    desk_.Stop();
}
