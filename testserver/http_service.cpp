/*
 * Accepts web connections and gives each a Client that collects bytes until the request parses,
 * answers once and closes. The service owns the clients in a map keyed by their address, which
 * also counts them against maxConnections. A finished client is erased through the event loop, not
 * from inside its own callback.
 */
#include "testserver/http_service.h"

#include <algorithm>

#include <unistd.h>

// One timer serves two phases in turn: the limit for the request to arrive, then the gap between
// the pieces of a paced body. Answer ends the first phase and sets answered_, after which input is
// ignored.
class HttpService::Client final : private Connection::Handler {
public:
    Client(HttpService& owner, int fd)
        : owner_(owner), connection_(owner.loop_, fd, owner.config_.maxOutputBytes) {}
    ~Client() {
        // The timer callbacks capture this, so none may stay pending after the client is gone.
        if (timer_) owner_.loop_.CancelTimer(timer_);
    }

    void Start() {
        connection_.Start(*this);
        timer_ = owner_.loop_.StartTimer(
            std::chrono::milliseconds(owner_.config_.httpRequestTimeoutMs), [this] {
                // Cleared first, so that Answer does not try to cancel the timer that has just
                // fired.
                timer_ = 0;
                Answer(HttpErrorPage(408, "the request did not arrive in time"), false);
            });
    }

private:
    void OnReceived(Connection&, const unsigned char* bytes, std::size_t count) override {
        if (answered_) return;
        // A request may come in several reads; each time the whole text so far is parsed again.
        received_.append(reinterpret_cast<const char*>(bytes), count);
        HttpRequest request;
        switch (ParseHttpRequest(received_, request, kMaxRequestBytes)) {
        case HttpParse::kNeedMore:
            return;
        case HttpParse::kTooLarge:
            Answer(HttpErrorPage(431, "the request is too large"), false);
            return;
        case HttpParse::kBad:
            Answer(HttpErrorPage(400, "malformed request"), false);
            return;
        case HttpParse::kComplete:
            // Counts well-formed requests, including those the routes answer with 404 or 405;
            // malformed, oversized and late ones are not counted.
            ++owner_.stats_.httpRequests;
            Answer(owner_.routes_.Handle(request), request.method == "HEAD");
            return;
        }
    }

    void OnClosed(Connection&, CloseReason) override { owner_.OnClientClosed(*this); }

    void Answer(const HttpResponse& response, bool headOnly) {
        answered_ = true;
        received_.clear();
        if (timer_) owner_.loop_.CancelTimer(timer_);
        timer_ = 0;
        const bool paced = !headOnly && response.paceBytes > 0 && response.paceMs > 0;
        if (!paced) {
            connection_.Send(FormatHttpResponse(response, headOnly));
            connection_.CloseAfterFlush();
            return;
        }
        // Only the headers, but with the full Content-Length; the body follows from SendPiece, the
        // first piece at once.
        connection_.Send(FormatHttpResponse(response, true));
        pending_ = response.body;
        total_ = response.Length();
        paceBytes_ = response.paceBytes;
        paceMs_ = response.paceMs;
        SendPiece();
    }

    // The next piece of a paced body; the close once it is all out. A connection that has
    // ended (or overflowed its queue) stops the pacing.
    void SendPiece() {
        // With a 10-byte body, a total of 25 and pieces of 8, the sends are 8 body bytes, 2 body
        // bytes with 6 zeros, 8 zeros, and a last piece of 1.
        const std::size_t count = std::min(paceBytes_, total_ - sent_);
        std::string piece = sent_ < pending_.size() ? pending_.substr(sent_, count) : std::string();
        piece.resize(count, '\0');
        if (!connection_.Send(piece)) return;
        sent_ += count;
        if (sent_ == total_) {
            connection_.CloseAfterFlush();
            return;
        }
        timer_ = owner_.loop_.StartTimer(std::chrono::milliseconds(paceMs_), [this] {
            timer_ = 0;
            SendPiece();
        });
    }

    HttpService& owner_;
    Connection connection_;
    std::string received_;
    bool answered_ = false;
    EventLoop::TimerId timer_ = 0; // the request's time limit, then the paced body's next piece
    std::string pending_;          // a paced body, without its zero fill
    std::size_t total_ = 0;        // with it
    std::size_t sent_ = 0;
    std::size_t paceBytes_ = 0;
    unsigned paceMs_ = 0;
};

// The loop, config and stats are held by reference and must outlive the service.
HttpService::HttpService(EventLoop& loop, const ServerConfig& config, ServerStats& stats,
                         HttpRoutes routes)
    : loop_(loop), config_(config), stats_(stats), routes_(std::move(routes)), listener_(loop) {}

HttpService::~HttpService() {
    listener_.Close();
    clients_.clear();
}

bool HttpService::Open(std::uint16_t port, std::string& error) {
    return listener_.Open(
        port, [this](int fd) { Accept(fd); }, error, BacklogFor(config_.maxConnections));
}

void HttpService::Accept(int fd) {
    if (clients_.size() >= config_.maxConnections) {
        ++stats_.refusedFull;
        // No Connection has taken the descriptor yet, so it must be closed here.
        close(fd);
        return;
    }
    auto client = std::make_unique<Client>(*this, fd);
    Client* raw = client.get();
    // Entered in the map before Start, so the client is already owned when its callbacks can
    // begin.
    clients_.emplace(raw, std::move(client));
    raw->Start();
}

void HttpService::OnClientClosed(Client& client) {
    Client* raw = &client;
    // This is called from the client's own OnClosed; erasing it at once would destroy the object
    // whose method is still running.
    loop_.Defer([this, raw] { clients_.erase(raw); });
}
