// The blocking HTTP GET against scripted servers on 127.0.0.1.
#include "platform/http/http_get.h"

#include "support/http_peer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using platform::HttpGet;
using platform::HttpGetOutcome;
using platform::HttpGetRequest;
using platform::HttpGetResult;
using testsupport::HttpPeer;
using testsupport::PatternBytes;
using testsupport::Reply;
using testsupport::ReplyForever;
using testsupport::ReplyThenHang;

namespace {

// What one Run produced. Keeping the block sizes beside the joined body lets a test tell "the
// handler was not called" from "the body was empty", and check how the body was cut up.
struct Fetched {
    HttpGetResult result;
    std::vector<std::size_t> blocks;
    std::string body;
};

// The handler accepts every block, so a kCancelled result seen through this helper comes from
// Cancel and not from the handler. Run blocks until the transfer ends, which keeps the captured
// reference to fetched valid throughout.
Fetched Fetch(HttpGet& get, const HttpGetRequest& request) {
    Fetched fetched;
    fetched.result = get.Run(request, [&](const char* data, std::size_t size) {
        fetched.blocks.push_back(size);
        fetched.body.append(data, size);
        return true;
    });
    return fetched;
}

// Uses a new HttpGet for each fetch, because a cancel is permanent for its object. With maxBytes
// at 0 no limit applies: the 20 KB body below arrives whole.
Fetched Fetch(const std::string& url, std::size_t maxBytes = 0) {
    HttpGet get;
    HttpGetRequest request;
    request.url = url;
    request.maxBytes = maxBytes;
    request.connectTimeoutMs = 5000;
    return Fetch(get, request);
}

} // namespace

TEST(HttpGet, BodiesArriveWholeInBlocksOfAtMostEightKilobytes) {
    const std::string body = PatternBytes(20 * 1024);
    // The peer hands out its replies in request order, so the fetches below must keep this order.
    // The last body is one NUL byte, built by count because the literal "\0" would give an empty
    // string; it shows that data is passed on by length.
    HttpPeer peer({Reply(200, ""), Reply(200, body), Reply(200, std::string(1, '\0'))});

    const Fetched empty = Fetch(peer.Url("/empty"));
    EXPECT_EQ(empty.result.outcome, HttpGetOutcome::kCompleted) << empty.result.error;
    EXPECT_EQ(empty.result.status, 200);
    // An empty body means no handler call at all, not one call with size 0.
    EXPECT_TRUE(empty.blocks.empty());

    const Fetched whole = Fetch(peer.Url("/banner.gif"));
    EXPECT_EQ(whole.result.outcome, HttpGetOutcome::kCompleted) << whole.result.error;
    EXPECT_EQ(whole.body, body);
    // 20 * 1024 is 20480 bytes; in blocks of at most 8192 that takes three or more, for example
    // 8192 + 8192 + 4096.
    EXPECT_GE(whole.blocks.size(), 3u);
    for (std::size_t size : whole.blocks)
        EXPECT_LE(size, HttpGet::kBlockSize);

    const Fetched zero = Fetch(peer.Url("/zero"));
    EXPECT_EQ(zero.body, std::string(1, '\0'));
}

TEST(HttpGet, RequestCarriesTheAgentAndAsksPastEveryCache) {
    HttpPeer peer({Reply(200, "x")});
    HttpGet get;
    HttpGetRequest request;
    request.url = peer.Url("/a?b=1");
    request.userAgent = "Merevale 1.0b";
    ASSERT_EQ(Fetch(get, request).result.outcome, HttpGetOutcome::kCompleted);
    // Fatal on purpose: the next line indexes the first request, which must exist.
    ASSERT_EQ(peer.Requests().size(), 1u);
    const std::string head = peer.Requests()[0];
    // rfind with position 0 can match only at the very start, so this is a prefix test. It also
    // shows that the query string is sent along.
    EXPECT_EQ(head.rfind("GET /a?b=1 HTTP/1.1\r\n", 0), 0u) << head;
    // The line breaks on both sides pin the whole header line, so a longer value or a header
    // merely ending in this name does not match.
    EXPECT_NE(head.find("\r\nUser-Agent: Merevale 1.0b\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nPragma: no-cache\r\n"), std::string::npos) << head;
}

TEST(HttpGet, ExplicitProxyReceivesTheWholeAddress) {
    HttpPeer proxy({Reply(200, "via proxy")});
    HttpGet get;
    HttpGetRequest request;
    // The .invalid domain is reserved and does not resolve, so the fetch can complete only if the
    // name is left to the proxy.
    request.url = "http://banner.example.invalid/b1.gif";
    request.proxyHost = "127.0.0.1";
    request.proxyPort = proxy.Port();
    const Fetched fetched = Fetch(get, request);
    EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kCompleted) << fetched.result.error;
    EXPECT_EQ(fetched.body, "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // A proxy needs the absolute address in the request line; a path alone would not tell it which
    // host is meant.
    EXPECT_EQ(proxy.Requests()[0].rfind("GET http://banner.example.invalid/b1.gif HTTP/1.1", 0),
              0u);
}

TEST(HttpGet, RedirectsAreFollowedToWebAddressesOnly) {
    HttpPeer peer({Reply(302, "moved", "Location: /there\r\n"), Reply(200, "arrived"),
                   Reply(302, "", "Location: file:///etc/passwd\r\n")});
    const Fetched followed = Fetch(peer.Url("/here"));
    EXPECT_EQ(followed.result.outcome, HttpGetOutcome::kCompleted) << followed.result.error;
    // The 302 reply has a body of its own, "moved". Its absence here shows that only the final
    // reply's body reaches the handler.
    EXPECT_EQ(followed.body, "arrived");
    // Counted before the next fetch, which adds a third request. Two means one for /here and one
    // for the redirect target.
    ASSERT_EQ(peer.Requests().size(), 2u);
    EXPECT_EQ(peer.Requests()[1].rfind("GET /there ", 0), 0u);

    const Fetched local = Fetch(peer.Url("/to-a-file"));
    EXPECT_EQ(local.result.outcome, HttpGetOutcome::kFailed);
    // The file's contents must not reach the handler either: the redirect is refused before
    // anything is read.
    EXPECT_TRUE(local.blocks.empty());
}

TEST(HttpGet, FailuresHandNoBytesOn) {
    testsupport::RefusingPort refusing;
    // The 404 and 500 cases must stay in this order in the table, since replies are consumed in
    // turn. The other cases do not contact this peer and use up no reply.
    HttpPeer peer({Reply(404, "<html>not here</html>"), Reply(500, "oops")});
    const struct {
        const char* name;
        std::string url;
        // The HTTP status survives a failure when a server answered; it is 0 when no HTTP reply
        // was received.
        long status;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", 0},
        {"not found", peer.Url("/missing.gif"), 404},
        {"server error", peer.Url("/broken"), 500},
        {"other scheme", "file:///etc/hostname", 0},
        {"no scheme", "127.0.0.1/x", 0},
    };
    for (const auto& c : cases) {
        const Fetched fetched = Fetch(c.url);
        EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kFailed) << c.name;
        EXPECT_EQ(fetched.result.status, c.status) << c.name;
        EXPECT_FALSE(fetched.result.error.empty()) << c.name;
        EXPECT_TRUE(fetched.blocks.empty()) << c.name;
    }
}

TEST(HttpGet, ByteLimitStopsAnnouncedAndEndlessBodies) {
    // Not a multiple of the block size: 12 * 8192 is 98304, so the limit falls 1696 bytes into the
    // thirteenth full-sized block.
    constexpr std::size_t kLimit = 100 * 1000;
    HttpPeer peer({Reply(200, std::string(kLimit, 'a')), Reply(200, std::string(kLimit + 1, 'b')),
                   ReplyForever('c')});
    const Fetched exact = Fetch(peer.Url("/exact"), kLimit);
    EXPECT_EQ(exact.result.outcome, HttpGetOutcome::kCompleted) << exact.result.error;
    // The limit is inclusive: a body of exactly kLimit bytes completes.
    EXPECT_EQ(exact.body.size(), kLimit);

    const Fetched announced = Fetch(peer.Url("/announced"), kLimit);
    EXPECT_EQ(announced.result.outcome, HttpGetOutcome::kFailed);
    // One byte too many fails before the first block is handed on, not after kLimit bytes.
    EXPECT_TRUE(announced.blocks.empty());

    const Fetched endless = Fetch(peer.Url("/endless"), kLimit);
    EXPECT_EQ(endless.result.outcome, HttpGetOutcome::kFailed);
    // Here some blocks may have been delivered before the limit was hit, so a caller has to
    // discard what it collected when the outcome is kFailed.
    EXPECT_LE(endless.body.size(), kLimit);
    EXPECT_EQ(endless.body, std::string(endless.body.size(), 'c'));
}

TEST(HttpGet, CancelFromAnotherThreadEndsAWaitForASilentServer) {
    HttpPeer peer({ReplyThenHang("first", 1000000)});
    HttpGet get;
    HttpGetRequest request;
    request.url = peer.Url("/slow");
    // Signals that the transfer is under way, so that Cancel below meets a Run waiting for more
    // data and not one that has yet to start.
    std::promise<void> firstBlock;
    std::string body;
    // The worker alone touches body until the future is ready, so no lock is needed. The locals it
    // captures are declared earlier and outlive it, because the future's destructor waits for the
    // task.
    auto running = std::async(std::launch::async, [&] {
        return get.Run(request, [&](const char* data, std::size_t size) {
            // A promise can be set only once; a second set_value would throw inside the handler.
            if (body.empty()) firstBlock.set_value();
            body.append(data, size);
            return true;
        });
    });
    ASSERT_EQ(firstBlock.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
    const auto cancelledAt = std::chrono::steady_clock::now();
    get.Cancel();
    // Far sooner than the server's silence or any time-out: the wait is woken.
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::milliseconds(1000));
    EXPECT_EQ(running.get().outcome, HttpGetOutcome::kCancelled);
    EXPECT_EQ(body, "first");

    // Cancelled for good: a later Run does not even connect.
    EXPECT_EQ(Fetch(get, request).result.outcome, HttpGetOutcome::kCancelled);
    // Still the single request of the first Run.
    EXPECT_EQ(peer.Requests().size(), 1u);
}

TEST(HttpGet, HandlerRefusingABlockCancels) {
    HttpPeer peer({Reply(200, PatternBytes(30000))});
    HttpGet get;
    HttpGetRequest request;
    request.url = peer.Url("/big");
    int calls = 0;
    const HttpGetResult result = get.Run(request, [&](const char*, std::size_t) {
        ++calls;
        return false;
    });
    EXPECT_EQ(result.outcome, HttpGetOutcome::kCancelled);
    // 30000 bytes need at least four blocks, so a count of one proves that nothing is delivered
    // after the refusal.
    EXPECT_EQ(calls, 1);
}

TEST(HttpGet, SilentServerFailsAfterTheStallTime) {
    HttpPeer peer({ReplyThenHang("", 10)});
    HttpGet get;
    HttpGetRequest request;
    request.url = peer.Url("/silent");
    request.stallTimeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const Fetched fetched = Fetch(get, request);
    EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(HttpGet, ATrickleThatNeverStallsFailsAtTheTimeLimit) {
    // A byte every 50 ms keeps clear of the stall rule for as long as the server likes.
    HttpPeer peer({testsupport::ReplyTrickle(100000, 50)});
    HttpGet get;
    HttpGetRequest request;
    request.url = peer.Url("/trickle");
    request.stallTimeoutSeconds = 1;
    // At one byte every 50 ms, about 16 bytes can arrive before this limit ends the fetch.
    request.timeLimitMs = 800;
    const auto start = std::chrono::steady_clock::now();
    const Fetched fetched = Fetch(get, request);
    EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kFailed);
    // Bytes that came in before the limit were already handed on, so a failed fetch can leave a
    // partial body.
    EXPECT_FALSE(fetched.body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(HttpGet, ErrorPagesAreReadWhenTheCallerAsks) {
    HttpPeer peer({Reply(404, "<html>not here</html>"), Reply(503, "")});
    const struct {
        const char* name;
        std::string path;
        long status;
        std::string body;
    } cases[] = {{"not found", "/missing.gif", 404, "<html>not here</html>"},
                 {"busy, empty", "/busy", 503, ""}};
    for (const auto& c : cases) {
        HttpGet get;
        HttpGetRequest request;
        request.url = peer.Url(c.path);
        // With this off, an error status no longer decides the outcome: the fetch is kCompleted
        // and the caller must look at status itself.
        request.failOnErrorStatus = false;
        const Fetched fetched = Fetch(get, request);
        EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kCompleted) << c.name;
        EXPECT_EQ(fetched.result.status, c.status) << c.name;
        EXPECT_EQ(fetched.body, c.body) << c.name;
    }
}

namespace {

// A loopback port that refuses connections until Listen, then answers one request with "hello".
class LateServer {
public:
    // Binds without listening. That reserves the port number while connects to it are refused, and
    // Listen can later open the same port. The zeroed sin_port asks the system for a free one,
    // which getsockname then reads back.
    LateServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "no loopback port";
        port_ = ntohs(address.sin_port);
    }
    // The order matters: shutdown wakes a thread still blocked in accept, join then waits for it,
    // and only afterwards is the descriptor closed, so the thread cannot use a closed or reused
    // number.
    ~LateServer() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        if (answering_.joinable()) answering_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/late"; }
    // May be called once per object, as assigning over a running std::thread ends the program.
    // Since listen comes before the thread starts, a client can connect as soon as this returns,
    // even if accept has not been reached.
    void Listen() {
        ASSERT_EQ(::listen(fd_, 1), 0);
        answering_ = std::thread([this] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string head;
            char byte;
            // Reads up to the blank line that ends the request head. Closing with unread input
            // could reset the connection and lose the answer.
            while (head.find("\r\n\r\n") == std::string::npos && ::read(client, &byte, 1) == 1)
                head += byte;
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
            (void)!::write(client, answer.data(), answer.size());
            ::close(client);
        });
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread answering_;
};

} // namespace

TEST(HttpGet, AFailedConnectIsTriedAgainAfterTheBackoff) {
    constexpr unsigned kBackoffMs = 200;
    const struct {
        const char* name;
        // Counts the attempts after the first, so 1 allows two connects in all.
        unsigned retries;
        bool listenDuringBackoff;
        // 0 sets no limit. Half the backoff, 100 ms, cannot hold the 200 ms pause, so that case
        // fails without pausing or calling onConnectBackoff.
        unsigned timeLimitMs;
        bool otherScheme;
        int backoffs;
        HttpGetOutcome outcome;
    } cases[] = {
        {"second connect answered", 1, true, 0, false, 1, HttpGetOutcome::kCompleted},
        {"no retry asked", 0, true, 0, false, 0, HttpGetOutcome::kFailed},
        {"refused twice", 1, false, 0, false, 1, HttpGetOutcome::kFailed},
        {"no time left for the pause", 1, true, kBackoffMs / 2, false, 0, HttpGetOutcome::kFailed},
        {"not a connect failure", 1, true, 0, true, 0, HttpGetOutcome::kFailed},
    };
    for (const auto& c : cases) {
        LateServer server;
        HttpGet get;
        HttpGetRequest request;
        request.url = c.otherScheme ? "file:///etc/hostname" : server.Url();
        request.connectTimeoutMs = 5000;
        request.timeLimitMs = c.timeLimitMs;
        request.connectRetries = c.retries;
        request.connectBackoffMs = kBackoffMs;
        int backoffs = 0;
        // Called before the pause, so a server that starts listening here is ready when the second
        // connect comes. Without a backoff it stays closed, whatever listenDuringBackoff says.
        request.onConnectBackoff = [&] {
            ++backoffs;
            if (c.listenDuringBackoff) server.Listen();
        };
        const auto start = std::chrono::steady_clock::now();
        const Fetched fetched = Fetch(get, request);
        const auto spent = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(fetched.result.outcome, c.outcome) << c.name << ": " << fetched.result.error;
        EXPECT_EQ(backoffs, c.backoffs) << c.name;
        if (c.backoffs > 0) {
            EXPECT_GE(spent, std::chrono::milliseconds(kBackoffMs)) << c.name;
        }
        EXPECT_EQ(fetched.body, c.outcome == HttpGetOutcome::kCompleted ? "hello" : "") << c.name;
    }
}

TEST(HttpGet, CancelEndsTheBackoffAtOnce) {
    LateServer server;
    HttpGet get;
    HttpGetRequest request;
    request.url = server.Url();
    request.connectRetries = 1;
    // Far longer than the waits below, so only the cancel can end the pause in time.
    request.connectBackoffMs = 60000;
    std::promise<void> pausing;
    request.onConnectBackoff = [&] { pausing.set_value(); };
    auto running = std::async(std::launch::async, [&] { return Fetch(get, request); });
    ASSERT_EQ(pausing.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The callback fires just before the pause, so this cancel may land before the waiting has
    // begun; it must take effect then too.
    get.Cancel();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(running.get().result.outcome, HttpGetOutcome::kCancelled);
}
