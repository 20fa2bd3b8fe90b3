#include "testserver/http_service.h"

#include <unistd.h>

class HttpService::Client final : private Connection::Handler {
public:
    Client(HttpService& owner, int fd)
        : owner_(owner), connection_(owner.loop_, fd, owner.config_.maxOutputBytes) {}
    ~Client() {
        if (timer_) owner_.loop_.CancelTimer(timer_);
    }

    void Start() {
        connection_.Start(*this);
        timer_ = owner_.loop_.StartTimer(
            std::chrono::milliseconds(owner_.config_.httpRequestTimeoutMs), [this] {
                timer_ = 0;
                Answer(HttpErrorPage(408, "the request did not arrive in time"), false);
            });
    }

private:
    void OnReceived(Connection&, const unsigned char* bytes, std::size_t count) override {
        if (answered_) return;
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
        connection_.Send(FormatHttpResponse(response, headOnly));
        connection_.CloseAfterFlush();
    }

    HttpService& owner_;
    Connection connection_;
    std::string received_;
    bool answered_ = false;
    EventLoop::TimerId timer_ = 0;
};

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
        close(fd);
        return;
    }
    auto client = std::make_unique<Client>(*this, fd);
    Client* raw = client.get();
    clients_.emplace(raw, std::move(client));
    raw->Start();
}

void HttpService::OnClientClosed(Client& client) {
    Client* raw = &client;
    loop_.Defer([this, raw] { clients_.erase(raw); });
}
