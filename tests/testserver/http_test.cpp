// The web service over real sockets: one request a connection, answered from the routes.
#include "http_fixture.h"

#include "testserver/http_request.h"
#include "testserver/http_service.h"

#include <gtest/gtest.h>

using namespace servertest;

namespace {

using Answer = HttpAnswer;

// Requests go to a running server through Ask, and the answers are checked for status, text and
// length; the last test calls the parser directly with small limits of its own. Ask hands over to
// the shared helper, which reads until the server closes or sends nothing for a while, so an
// answer is judged as a whole. Both levels try the size limit at the exact byte and one above, so
// a change in how bytes are counted fails in both.
Answer Ask(std::uint16_t port, const std::string& request, std::size_t piece = 0) {
    return AskHttp(port, request, piece);
}

} // namespace

TEST(HttpService, AnswersFromItsRoutes) {
    ServerThread server;
    const std::uint16_t port = server->HttpPort();
    struct Row {
        const char* name;
        std::string request;
        int status;
        std::string bodyHas;
    };
    // The fixed parts of the sized requests, "GET /" and " HTTP/1.0" with the blank line, take 5 +
    // 13 = 18 bytes. Minus 18 therefore lands exactly on the limit and gets an ordinary 404, minus
    // 17 is one byte over and gets 431.
    const Row rows[] = {
        {"a route page", "GET /route.php?type=2&gametype=0&edition=TW HTTP/1.1\r\nHost: x\r\n\r\n",
         200, "\xC1\xCA\xB6\x52\xC2\x49\xBC\xC6"}, // 購買點數
        {"bare line feeds", "GET /route.php?type=6 HTTP/1.0\n\n", 200,
         "\xA5\xD3\xBD\xD0\xB1\x62\xB8\xB9"}, // 申請帳號
        {"the edition is escaped", "GET /route.php?type=1&edition=%3Cb%3E HTTP/1.0\r\n\r\n", 200,
         "edition &lt;b&gt;"},
        {"an unknown route type", "GET /route.php?type=9 HTTP/1.0\r\n\r\n", 404, "404"},
        {"no route type", "GET /route.php HTTP/1.0\r\n\r\n", 404, "404"},
        {"an unknown path", "GET /banner.gif HTTP/1.0\r\n\r\n", 404, "/banner.gif"},
        {"another method", "POST /route.php?type=1 HTTP/1.0\r\n\r\n", 405, "405"},
        {"a malformed request line", "GET\r\n\r\n", 400, "400"},
        {"not HTTP", "GET / FTP/1.0\r\n\r\n", 400, "400"},
        {"a request over the size limit", "GET /" + std::string(HttpService::kMaxRequestBytes, 'a'),
         431, "431"},
        // Complete within one read of the server, and still too large.
        {"a whole request over the size limit",
         "GET /" + std::string(16300, 'a') + " HTTP/1.0\r\n\r\n", 431, "431"},
        {"a whole request one byte over the size limit",
         "GET /" + std::string(HttpService::kMaxRequestBytes - 17, 'a') + " HTTP/1.0\r\n\r\n", 431,
         "431"},
        {"a whole request at the size limit",
         "GET /" + std::string(HttpService::kMaxRequestBytes - 18, 'a') + " HTTP/1.0\r\n\r\n", 404,
         "aaaa"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Answer answer = Ask(port, row.request);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_NE(answer.body.find(row.bodyHas), std::string::npos) << answer.body;
        // The announced length must match the bytes that really arrived, on error pages too.
        EXPECT_NE(answer.head.find("Content-Length: " + std::to_string(answer.body.size())),
                  std::string::npos);
    }
    // The 34 bytes go out in twelve writes, and the last one holds just the final line feed, so
    // the blank line itself is split.
    EXPECT_EQ(Ask(port, "GET /route.php?type=3 HTTP/1.0\r\n\r\n", 3).status, 200)
        << "a request dribbled in pieces";
    // HEAD gets the status of the page but nothing after the blank line.
    const Answer head = Ask(port, "HEAD /route.php?type=3 HTTP/1.0\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
}

TEST(HttpService, ASilentClientGetsATimeOut) {
    ServerConfig config = TestConfig();
    config.httpRequestTimeoutMs = 100;
    ServerThread server(config);
    // The request line is complete but the blank line is not sent, so the server keeps waiting
    // until its 100 ms are over.
    EXPECT_EQ(Ask(server->HttpPort(), "GET /route.php?type=1 HTTP/1.0\r\n").status, 408);
}

TEST(HttpRequest, DecodesTheTarget) {
    HttpRequest request;
    ASSERT_EQ(ParseHttpRequest("GET /a%20b?x=1&y=%E4+z&x=2&flag&=v HTTP/1.1\r\n\r\n", request),
              HttpParse::kComplete);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/a b");
    // The first x wins over the second, + becomes a space, %E4 stays one raw byte, a name without
    // = gets an empty value, and a pair with an empty name is left out.
    EXPECT_EQ(request.query,
              (std::map<std::string, std::string>{{"x", "1"}, {"y", "\xE4 z"}, {"flag", ""}}));
    EXPECT_EQ(ParseHttpRequest("GET / HTTP/1.0\r\n", request), HttpParse::kNeedMore);
    // The limit counts the request line and headers with the blank line, complete or not.
    EXPECT_EQ(ParseHttpRequest("GET / HTTP/1.0\r\n\r\n", request, 18), HttpParse::kComplete);
    EXPECT_EQ(ParseHttpRequest("GET / HTTP/1.0\r\n\r\n", request, 17), HttpParse::kTooLarge);
    // Bare line feeds make the request 14 + 2 = 16 bytes, one more than this limit.
    EXPECT_EQ(ParseHttpRequest("GET / HTTP/1.0\n\n", request, 15), HttpParse::kTooLarge);
    // 16 bytes without the blank line just fit, so the parser asks for more; with a limit of 15
    // the same text is already too large.
    EXPECT_EQ(ParseHttpRequest("GET / HTTP/1.0\r\n", request, 16), HttpParse::kNeedMore);
    EXPECT_EQ(ParseHttpRequest("GET / HTTP/1.0\r\n", request, 15), HttpParse::kTooLarge);
    // An escape that is cut short or not hexadecimal stays as written, and decoding goes on behind
    // it.
    EXPECT_EQ(UrlDecode("%4"), "%4");
    EXPECT_EQ(UrlDecode("%zz%41"), "%zzA");
}
