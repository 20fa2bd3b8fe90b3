// The web service's files over real sockets: the banner pictures (read back with the program's
// own GIF reader), the damaged answers a banner download must survive, the update package and
// its description, the notice pages; malformed requests get a clear error and the service
// goes on.
#include "http_fixture.h"

#include "testserver/web_files.h"

#include "platform/gfx/gif_reader.h"

#include <gtest/gtest.h>

using namespace servertest;

namespace {

using Answer = HttpAnswer;

Answer Ask(std::uint16_t port, const std::string& request) {
    return AskHttp(port, request);
}

Answer Get(std::uint16_t port, const std::string& path) {
    return Ask(port, "GET " + path + " HTTP/1.0\r\nUser-Agent: Merevale 1.0b\r\n\r\n");
}

// Blue, green, red as the program keeps pixels, as 0xRRGGBB.
std::uint32_t Colour(const platform::GifFrame& frame, int x, int y) {
    const std::uint8_t* pixel = frame.pixels.At(x, y);
    return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
}

} // namespace

TEST(WebFiles, BannersAreAnimatedGifsEachItsOwn) {
    ServerThread server;
    const std::uint16_t port = server->HttpPort();
    for (int n = 1; n <= kBannerCount; ++n) {
        SCOPED_TRACE(n);
        const Answer answer = Get(port, BannerPath(n));
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.Header("Content-Type"), "image/gif");
        EXPECT_EQ(answer.Header("Content-Length"), std::to_string(answer.body.size()));
        EXPECT_EQ(answer.body, BannerPicture(n));

        platform::GifPicture gif;
        ASSERT_TRUE(platform::DecodeGif(reinterpret_cast<const std::uint8_t*>(answer.body.data()),
                                        answer.body.size(), gif));
        EXPECT_EQ(gif.width, 88);
        EXPECT_EQ(gif.height, 31);
        ASSERT_EQ(gif.frames.size(), 3u);
        for (const platform::GifFrame& frame : gif.frames) {
            ASSERT_EQ(frame.Width(), 88);
            ASSERT_EQ(frame.Height(), 31);
            EXPECT_EQ(frame.delay, 50);
            // A white border all round.
            for (const auto& [x, y] : {std::pair{0, 0}, {87, 0}, {0, 30}, {87, 30}, {40, 30}})
                EXPECT_EQ(Colour(frame, x, y), 0xFFFFFFu) << x << "," << y;
            // As many marks, top left, as the banner's number, and no more.
            const std::uint32_t mark = Colour(frame, 3, 4);
            for (int m = 0; m < n; ++m)
                EXPECT_EQ(Colour(frame, 3 + 6 * m, 4), mark) << "mark " << m;
            EXPECT_NE(Colour(frame, 3 + 6 * n, 4), mark) << "one mark too many";
        }
        // The stripes move: the same pixel changes from frame to frame.
        EXPECT_NE(Colour(gif.frames[0], 20, 20), Colour(gif.frames[1], 20, 20));
    }
    EXPECT_NE(BannerPicture(1), BannerPicture(2));
}

TEST(WebFiles, DamagedBannersUpdateAndNoticePages) {
    ServerThread server;
    const std::uint16_t port = server->HttpPort();

    const Answer still = Get(port, kStillBannerPath);
    ASSERT_EQ(still.status, 200);
    platform::GifPicture gif;
    ASSERT_TRUE(platform::DecodeGif(reinterpret_cast<const std::uint8_t*>(still.body.data()),
                                    still.body.size(), gif));
    EXPECT_EQ(gif.frames.size(), 1u);

    struct Row {
        std::string path;
        int status;
        const char* type;
        std::size_t length;
    };
    const Row rows[] = {
        {kEmptyBannerPath, 200, "image/gif", 0},
        {kShortBannerPath, 200, "image/gif", 4},
        {kUpdatePackagePath, 200, "application/octet-stream", kUpdatePackageSize},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const Answer answer = Get(port, row.path);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.Header("Content-Type"), row.type);
        EXPECT_EQ(answer.Header("Content-Length"), std::to_string(row.length));
        EXPECT_EQ(answer.body.size(), row.length);
    }
    EXPECT_EQ(Get(port, kUpdatePackagePath).body, Get(port, kUpdatePackagePath).body)
        << "the same package every time";

    const Answer moved = Get(port, kMovedBannerPath);
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.Header("Location"), BannerPath(1));
    const Answer missing = Get(port, kMissingBannerPath);
    EXPECT_EQ(missing.status, 404);
    EXPECT_NE(missing.body.find("404"), std::string::npos) << "an error page with a body";

    const Answer info = Get(port, kUpdateInfoPath);
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(info.body, "version 2\nsize 4096\npath /update/package.bin\n");

    for (int n = 1; n <= kNoticePageCount; ++n) {
        const Answer page = Get(port, NoticePagePath(n));
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=big5");
        EXPECT_NE(page.body.find("<h1>"), std::string::npos);
    }
    EXPECT_EQ(Get(port, NoticePagePath(kNoticePageCount + 1)).status, 404);

    // HEAD: the same head, no body.
    const Answer head = Ask(port, "HEAD " + BannerPath(2) + " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("Content-Length"), std::to_string(BannerPicture(2).size()));
    EXPECT_TRUE(head.body.empty());
}

TEST(WebFiles, MalformedRequestsAreAnsweredAndTheServiceGoesOn) {
    ServerThread server;
    const std::uint16_t port = server->HttpPort();
    struct Row {
        const char* name;
        std::string request;
        int status;
    };
    const Row rows[] = {
        {"no version", "GET /banner/1.gif\r\n\r\n", 400},
        {"a posted banner", "POST /banner/1.gif HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", 405},
        {"binary garbage", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xFC\r\n\r\n", 13), 400},
        {"a path past the banners", "GET /banner/4.gif HTTP/1.0\r\n\r\n", 404},
        {"a path that climbs", "GET /banner/../update/package.bin HTTP/1.0\r\n\r\n", 404},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Answer answer = Ask(port, row.request);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_FALSE(answer.body.empty()) << "a page saying what is wrong";
        EXPECT_EQ(Get(port, BannerPath(1)).body, BannerPicture(1)) << "still serving";
    }
}

TEST(WebFiles, SlowAndLargeBannersComeWholeAndAClientMayLeaveMidway) {
    using Clock = std::chrono::steady_clock;
    ServerThread server;
    const std::uint16_t port = server->HttpPort();

    const auto start = Clock::now();
    const Answer slow = Get(port, kSlowBannerPath);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1500)) << "paced, not at once";
    ASSERT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, BannerPicture(1));

    const Answer large = Get(port, kLargeBannerPath);
    ASSERT_EQ(large.status, 200);
    EXPECT_EQ(large.Header("Content-Length"), std::to_string(kLargeBannerSize));
    ASSERT_EQ(large.body.size(), kLargeBannerSize);
    const std::string& picture = BannerPicture(1);
    EXPECT_EQ(large.body.compare(0, picture.size(), picture), 0);
    EXPECT_EQ(large.body.find_first_not_of('\0', picture.size()), std::string::npos);

    // Clients that go while their banner is still on its way: the pacing stops with them.
    for (const char* path : {kSlowBannerPath, kLargeBannerPath}) {
        RawClient leaving(port);
        ASSERT_TRUE(leaving.Write(std::string("GET ") + path + " HTTP/1.0\r\n\r\n"));
        EXPECT_FALSE(leaving.Read(100, 2000).empty());
    }
    EXPECT_EQ(Get(port, BannerPath(3)).body, BannerPicture(3)) << "still serving";
}
