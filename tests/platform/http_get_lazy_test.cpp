// libcurl is not part of a program that fetches from the web: it is mapped, with the TLS and
// name libraries it brings, by the first HttpGet, which then fetches as before. This program
// links the fetcher, not libcurl.
#include "platform/http/http_get.h"

#include "support/http_peer.h"
#include "support/mapped_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool CurlMapped() {
    return testsupport::IsMapped("libcurl");
}

TEST(HttpGetLazyModule, CurlLoadsWithTheFirstFetcherAndTheFetchWorks) {
    testsupport::HttpPeer peer({testsupport::Reply(200, "lazy body")});
    ASSERT_FALSE(CurlMapped()) << "mapped before any fetch";

    platform::HttpGet get;
    EXPECT_TRUE(CurlMapped());
    platform::HttpGetRequest request;
    request.url = peer.Url("/page");
    request.connectTimeoutMs = 5000;
    std::string body;
    const platform::HttpGetResult result = get.Run(request, [&](const char* data, std::size_t n) {
        body.append(data, n);
        return true;
    });
    EXPECT_EQ(result.outcome, platform::HttpGetOutcome::kCompleted) << result.error;
    EXPECT_EQ(body, "lazy body");

    // A cancel before the run still ends it at once, as before.
    platform::HttpGet cancelled;
    cancelled.Cancel();
    EXPECT_TRUE(cancelled.IsCancelled());
    EXPECT_EQ(cancelled.Run(request, {}).outcome, platform::HttpGetOutcome::kCancelled);
}

} // namespace
