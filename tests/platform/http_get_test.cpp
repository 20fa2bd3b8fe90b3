// The blocking HTTP GET against scripted servers on 127.0.0.1.
#include "platform/http/http_get.h"

#include "support/http_peer.h"

#include <gtest/gtest.h>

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

struct Fetched {
    HttpGetResult result;
    std::vector<std::size_t> blocks;
    std::string body;
};

Fetched Fetch(HttpGet& get, const HttpGetRequest& request) {
    Fetched fetched;
    fetched.result = get.Run(request, [&](const char* data, std::size_t size) {
        fetched.blocks.push_back(size);
        fetched.body.append(data, size);
        return true;
    });
    return fetched;
}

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
    HttpPeer peer({Reply(200, ""), Reply(200, body), Reply(200, std::string(1, '\0'))});

    const Fetched empty = Fetch(peer.Url("/empty"));
    EXPECT_EQ(empty.result.outcome, HttpGetOutcome::kCompleted) << empty.result.error;
    EXPECT_EQ(empty.result.status, 200);
    EXPECT_TRUE(empty.blocks.empty());

    const Fetched whole = Fetch(peer.Url("/banner.gif"));
    EXPECT_EQ(whole.result.outcome, HttpGetOutcome::kCompleted) << whole.result.error;
    EXPECT_EQ(whole.body, body);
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
    ASSERT_EQ(peer.Requests().size(), 1u);
    const std::string head = peer.Requests()[0];
    EXPECT_EQ(head.rfind("GET /a?b=1 HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nUser-Agent: Merevale 1.0b\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nPragma: no-cache\r\n"), std::string::npos) << head;
}

TEST(HttpGet, ExplicitProxyReceivesTheWholeAddress) {
    HttpPeer proxy({Reply(200, "via proxy")});
    HttpGet get;
    HttpGetRequest request;
    request.url = "http://banner.example.invalid/b1.gif";
    request.proxyHost = "127.0.0.1";
    request.proxyPort = proxy.Port();
    const Fetched fetched = Fetch(get, request);
    EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kCompleted) << fetched.result.error;
    EXPECT_EQ(fetched.body, "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].rfind("GET http://banner.example.invalid/b1.gif HTTP/1.1", 0),
              0u);
}

TEST(HttpGet, RedirectsAreFollowedToWebAddressesOnly) {
    HttpPeer peer({Reply(302, "moved", "Location: /there\r\n"), Reply(200, "arrived"),
                   Reply(302, "", "Location: file:///etc/passwd\r\n")});
    const Fetched followed = Fetch(peer.Url("/here"));
    EXPECT_EQ(followed.result.outcome, HttpGetOutcome::kCompleted) << followed.result.error;
    EXPECT_EQ(followed.body, "arrived");
    ASSERT_EQ(peer.Requests().size(), 2u);
    EXPECT_EQ(peer.Requests()[1].rfind("GET /there ", 0), 0u);

    const Fetched local = Fetch(peer.Url("/to-a-file"));
    EXPECT_EQ(local.result.outcome, HttpGetOutcome::kFailed);
    EXPECT_TRUE(local.blocks.empty());
}

TEST(HttpGet, FailuresHandNoBytesOn) {
    testsupport::RefusingPort refusing;
    HttpPeer peer({Reply(404, "<html>not here</html>"), Reply(500, "oops")});
    const struct {
        const char* name;
        std::string url;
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
    constexpr std::size_t kLimit = 100 * 1000;
    HttpPeer peer({Reply(200, std::string(kLimit, 'a')), Reply(200, std::string(kLimit + 1, 'b')),
                   ReplyForever('c')});
    const Fetched exact = Fetch(peer.Url("/exact"), kLimit);
    EXPECT_EQ(exact.result.outcome, HttpGetOutcome::kCompleted) << exact.result.error;
    EXPECT_EQ(exact.body.size(), kLimit);

    const Fetched announced = Fetch(peer.Url("/announced"), kLimit);
    EXPECT_EQ(announced.result.outcome, HttpGetOutcome::kFailed);
    EXPECT_TRUE(announced.blocks.empty());

    const Fetched endless = Fetch(peer.Url("/endless"), kLimit);
    EXPECT_EQ(endless.result.outcome, HttpGetOutcome::kFailed);
    EXPECT_LE(endless.body.size(), kLimit);
    EXPECT_EQ(endless.body, std::string(endless.body.size(), 'c'));
}

TEST(HttpGet, CancelFromAnotherThreadEndsAWaitForASilentServer) {
    HttpPeer peer({ReplyThenHang("first", 1000000)});
    HttpGet get;
    HttpGetRequest request;
    request.url = peer.Url("/slow");
    std::promise<void> firstBlock;
    std::string body;
    auto running = std::async(std::launch::async, [&] {
        return get.Run(request, [&](const char* data, std::size_t size) {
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
    request.timeLimitMs = 800;
    const auto start = std::chrono::steady_clock::now();
    const Fetched fetched = Fetch(get, request);
    EXPECT_EQ(fetched.result.outcome, HttpGetOutcome::kFailed);
    EXPECT_FALSE(fetched.body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}
