// One client of the game server, from the hello to the end of its connection.
//
// The session greets the client (NET_HELLO with its user id and a session key), reads the
// login request and answers it (at once, later or never, as the account is set up), then pings
// the client and answers its requests; the account's own requests go to its AccountDesk. Before the
// login only the login request is allowed: anything else, a malformed stream or a client
// that does not log in in time ends the connection. After a refusal the reply goes out and
// the connection closes. Once logged in, a client that leaves too many pings in a row
// unanswered is dropped.
//
// What handling a request sends to the other clients is paid from the session's fan-out
// budget (fan_out.h): a session in debt is read no further until the debt is paid. The log
// lines a request causes are paid from the session's log budget (server_log.h).
#pragma once

#include "testserver/account_desk.h"
#include "testserver/community_service.h"
#include "testserver/connection.h"
#include "testserver/game_context.h"
#include "testserver/lobby_service.h"
#include "testserver/packet_reader.h"

#include <cstdint>
#include <functional>
#include <string>

class GameSession final : private Connection::Handler {
public:
    // `onClosed` runs once the connection has ended; the owner may destroy the session there.
    GameSession(GameContext& context, LobbyService& lobby, CommunityService& community,
                AccountOffice& office, int fd, std::uint16_t userId,
                std::function<void(GameSession&)> onClosed);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void Start();
    std::uint16_t UserId() const { return userId_; }
    // Queues an already framed packet.
    void SendFramed(std::string_view framedPacket) { connection_.Send(framedPacket); }

private:
    // kLoginHeld: the login request was read and its answer is held back (the account's
    // reply-ms or silent); what the client sends meanwhile is read and dropped.
    enum class State { kAwaitingLogin, kLoginHeld, kLoggedIn, kClosing };

    void OnReceived(Connection& connection, const unsigned char* bytes, std::size_t count) override;
    void OnClosed(Connection& connection, CloseReason reason) override;

    // Handles the packets read so far, unless the fan-out budget is in debt.
    void HandleInput();
    void Handle(PacketPtr packet);
    void Throttle(std::chrono::milliseconds wait);
    void HandleLogin(const Packet& packet);
    // The answer to a sound login request for `account` with the right password.
    void AnswerLogin(const Account& account);
    void HandleLoggedIn(const Packet& packet);
    void Refuse(std::uint16_t status, const std::string& text = {});
    void Send(std::uint16_t command, const std::string& body, bool encipher = false);
    void Drop(CloseReason reason, const std::string& why);

    void SchedulePing();
    void OnPingTimer();
    void StopTimers();

    GameContext& context_;
    LobbyService& lobby_;
    CommunityService& community_;
    Connection connection_;
    AccountDesk desk_;
    PacketReader reader_;
    std::uint16_t userId_;
    std::function<void(GameSession&)> onClosed_;
    State state_ = State::kAwaitingLogin;
    std::string sessionKey_;
    std::string account_; // empty until logged in
    EventLoop::TimerId loginTimer_ = 0;
    EventLoop::TimerId pingTimer_ = 0;
    EventLoop::TimerId throttleTimer_ = 0;
    EventLoop::TimerId replyTimer_ = 0; // the held login answer
    FanOutBudget fanOutBudget_;
    ServerLog::Budget logBudget_;
    bool pingOutstanding_ = false;
    unsigned missedPings_ = 0;
};
