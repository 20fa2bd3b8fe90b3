/*
 * Sends each accepted connection the current server list as one packet and then only waits for its
 * end. The service owns its clients in a map, which also enforces maxConnections. Both ways out,
 * the peer closing or the hold timer running down, lead through OnClosed to a deferred erase.
 */
#include "testserver/list_service.h"

#include "testserver/body_writer.h"

#include "net/packet.h"

#include <unistd.h>

// One list query: the list goes out at once, the connection lives until the client closes
// it or the hold time runs out.
class ListService::Client final : private Connection::Handler {
public:
    Client(ListService& owner, int fd)
        : owner_(owner), connection_(owner.loop_, fd, owner.config_.maxOutputBytes) {}
    ~Client() {
        // The timer's callback captures this, so it must not outlive the client.
        if (holdTimer_) owner_.loop_.CancelTimer(holdTimer_);
    }

    void Start(const std::string& packet) {
        connection_.Start(*this);
        connection_.Send(packet);
        holdTimer_ =
            owner_.loop_.StartTimer(std::chrono::milliseconds(owner_.config_.listHoldMs), [this] {
                holdTimer_ = 0;
                // The client is not destroyed here; the map entry goes once the connection reports
                // its close.
                connection_.CloseAfterFlush();
            });
    }

private:
    // Nothing is kept of the input, so a talkative client costs no memory here and does not extend
    // the hold time.
    void OnReceived(Connection&, const unsigned char*, std::size_t) override {}
    void OnClosed(Connection&, CloseReason) override { owner_.OnClientClosed(*this); }

    ListService& owner_;
    Connection connection_;
    EventLoop::TimerId holdTimer_ = 0;
};

ListService::ListService(EventLoop& loop, const ServerConfig& config, ServerStats& stats,
                         Source source)
    : loop_(loop), config_(config), stats_(stats), source_(std::move(source)), listener_(loop) {}

ListService::~ListService() {
    listener_.Close();
    clients_.clear();
}

bool ListService::Open(std::uint16_t port, std::string& error) {
    return listener_.Open(
        port, [this](int fd) { Accept(fd); }, error, BacklogFor(config_.maxConnections));
}

void ListService::Accept(int fd) {
    if (clients_.size() >= config_.maxConnections) {
        ++stats_.refusedFull;
        close(fd);
        return;
    }
    auto client = std::make_unique<Client>(*this, fd);
    Client* raw = client.get();
    clients_.emplace(raw, std::move(client));
    // The source is asked anew for each connection, so a change in the servers shows in the next
    // list sent.
    raw->Start(FramePacketBytes(NET_SERVER_LIST, BuildServerListBody(source_())));
    ++stats_.listsSent;
}

void ListService::OnClientClosed(Client& client) {
    Client* raw = &client;
    // Deferred because the caller is a method of the client being erased.
    loop_.Defer([this, raw] { clients_.erase(raw); });
}
