// The web service's files over real sockets: the banner pictures (read back with the program's
// own GIF reader), the damaged answers a banner download must survive, the update package and
// its description, the notice pages; malformed requests get a clear error and the service
// goes on.
#include "http_fixture.h"

#include "testserver/web_files.h"

#include "platform/gfx/gif_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace servertest;

namespace {

using Answer = HttpAnswer;

Answer Ask(std::uint16_t port, const std::string& request) {
    return AskHttp(port, request);
}

// Builds a whole request with no body: the blank line at the end closes the head, so the server
// can answer at once. The path goes in as given, and must therefore start with a slash and hold no
// spaces.
Answer Get(std::uint16_t port, const std::string& path) {
    return Ask(port, "GET " + path + " HTTP/1.0\r\nUser-Agent: Merevale 1.0b\r\n\r\n");
}

// Blue, green, red as the program keeps pixels, as 0xRRGGBB.
std::uint32_t Colour(const platform::GifFrame& frame, int x, int y) {
    // The three bytes at a pixel run blue, green, red, so they are turned round here: bytes 10 20
    // 30 (hex) become 0x302010.
    const std::uint8_t* pixel = frame.pixels.At(x, y);
    return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
}

// What a picture holds in one rectangle of a frame: how many colours, their average, and how
// often neighbours along a row differ sharply (strokes of text and drawn outlines do; a flat or
// striped ground hardly does).
struct AreaLook {
    std::size_t colours = 0;
    std::uint32_t average = 0;
    int sharpSteps = 0;
};

// The weights add up to 1000, so white gives 255 and the result stays within 0 to 255. Pure green
// gives 149, pure red 76 and pure blue 29, each rounded down.
int Luma(std::uint32_t rgb) {
    return (299 * int(rgb >> 16 & 0xFF) + 587 * int(rgb >> 8 & 0xFF) + 114 * int(rgb & 0xFF)) /
           1000;
}

// Walks the rectangle row by row and gathers all three measures in one pass. The rectangle must
// lie inside the frame, as no bounds are checked here, and must not be empty, because the average
// divides by its area.
AreaLook LookAt(const platform::GifFrame& frame, int left, int top, int width, int height) {
    AreaLook look;
    std::set<std::uint32_t> colours;
    std::uint64_t sum[3] = {};
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const std::uint32_t rgb = Colour(frame, x, y);
            colours.insert(rgb);
            // Channel 0 is shifted by 16 (red), 1 by 8 (green) and 2 by 0 (blue); the mask then
            // leaves one byte to add.
            for (int c = 0; c < 3; ++c)
                sum[c] += rgb >> (16 - 8 * c) & 0xFF;
            // The first column is skipped because its left neighbour lies outside the rectangle,
            // and at left = 0 outside the frame too. A step from black to pure red (76) counts as
            // sharp, one from black to pure blue (29) does not.
            if (x > left && std::abs(Luma(rgb) - Luma(Colour(frame, x - 1, y))) > 60)
                ++look.sharpSteps;
        }
    }
    const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
    look.colours = colours.size();
    look.average = std::uint32_t(sum[0] / count) << 16 | std::uint32_t(sum[1] / count) << 8 |
                   std::uint32_t(sum[2] / count);
    return look;
}

// Adds up the differences of the three channels, from 0 for equal colours to 765 for black against
// white. For example, 0x102030 and 0x132000 are 3 + 0 + 48 = 51 apart.
int ColourDistance(std::uint32_t a, std::uint32_t b) {
    int distance = 0;
    for (int shift : {16, 8, 0})
        distance += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
    return distance;
}

// A failed decode is recorded but does not stop the test; the caller still gets a picture and has
// to check its frames before indexing them.
platform::GifPicture Decoded(const std::string& bytes) {
    platform::GifPicture gif;
    EXPECT_TRUE(platform::DecodeGif(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), gif));
    return gif;
}

// The main dialog's banner panes are 122x60: a banner of that size shows unstretched.
constexpr int kPaneWidth = 122;
constexpr int kPaneHeight = 60;

} // namespace

// The banners are drawn pictures, not filler: each fills a banner pane, has an emblem on the
// left and a heading and a line of text on the right (many colours, sharp strokes where the
// text is), its own colouring, and frames that differ.
TEST(WebFiles, BannersAreDrawnAnimatedGifsEachItsOwn) {
    ServerThread server;
    const std::uint16_t port = server->HttpPort();
    std::vector<std::uint32_t> averages;
    for (int n = 1; n <= kBannerCount; ++n) {
        SCOPED_TRACE(n);
        const Answer answer = Get(port, BannerPath(n));
        // The test ends here on any other status, since every check below takes the body for a
        // picture.
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.Header("Content-Type"), "image/gif");
        EXPECT_EQ(answer.Header("Content-Length"), std::to_string(answer.body.size()));
        EXPECT_EQ(answer.body, BannerPicture(n));
        EXPECT_LT(answer.body.size(), std::size_t{64 * 1024}) << "a small download";

        const platform::GifPicture gif = Decoded(answer.body);
        EXPECT_EQ(gif.width, kPaneWidth);
        EXPECT_EQ(gif.height, kPaneHeight);
        // This has to stop the test on failure: frames 0 and 1 are indexed further down.
        ASSERT_EQ(gif.frames.size(), 3u);
        for (const platform::GifFrame& frame : gif.frames) {
            // The frame's own size is checked as well as the picture's, and before any pixel is
            // read, because the rectangles below are placed for a full 122x60 frame.
            ASSERT_EQ(frame.Width(), kPaneWidth);
            ASSERT_EQ(frame.Height(), kPaneHeight);
            EXPECT_EQ(frame.delay, 50);
            const AreaLook whole = LookAt(frame, 0, 0, kPaneWidth, kPaneHeight);
            EXPECT_GE(whole.colours, 64u) << "shaded and anti-aliased, not a few flat colours";
            const AreaLook emblem = LookAt(frame, 4, 10, 34, 44);
            const AreaLook heading = LookAt(frame, 42, 12, 76, 24);
            const AreaLook line = LookAt(frame, 42, 39, 74, 15);
            const AreaLook plain = LookAt(frame, 42, 36, 74, 2); // the ground between them
            EXPECT_GE(heading.sharpSteps, 40) << "the heading's strokes";
            EXPECT_GE(line.sharpSteps, 40) << "the line's strokes";
            EXPECT_GE(emblem.sharpSteps, 15) << "an emblem's outline";
            // Two rows of 74 pixels make 146 pairs of neighbours, of which at most 12 may be
            // sharp; a heading or line that spills into the gap breaks this limit.
            EXPECT_LE(plain.sharpSteps, 12) << "a quiet ground between the texts";
            EXPECT_GE(ColourDistance(emblem.average, line.average), 30)
                << "the emblem and the text strip are coloured apart";
        }
        int changed = 0;
        // Each comparison adds 0 or 1, so this counts the pixels that differ between the first two
        // frames, out of 7320.
        for (int y = 0; y < kPaneHeight; ++y)
            for (int x = 0; x < kPaneWidth; ++x)
                changed += Colour(gif.frames[0], x, y) != Colour(gif.frames[1], x, y);
        EXPECT_GE(changed, 100) << "the frames move";
        averages.push_back(LookAt(gif.frames[0], 0, 0, kPaneWidth, kPaneHeight).average);
    }
    // Compares each pair once. Entry 0 belongs to banner 1, hence the + 1 in the message.
    for (std::size_t a = 0; a < averages.size(); ++a)
        for (std::size_t b = a + 1; b < averages.size(); ++b)
            EXPECT_GE(ColourDistance(averages[a], averages[b]), 40)
                << "banners " << a + 1 << " and " << b + 1 << " look alike";

    const platform::GifPicture still = Decoded(Get(port, kStillBannerPath).body);
    EXPECT_EQ(still.width, kPaneWidth);
    EXPECT_EQ(still.height, kPaneHeight);
    EXPECT_EQ(still.frames.size(), 1u);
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
    // The length is expected both in the header and in the body received: the empty and the
    // four-byte banner are complete, successful HTTP answers, and only their content is no
    // picture.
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

    // The redirect itself is examined, not the banner it points to.
    const Answer moved = Get(port, kMovedBannerPath);
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.Header("Location"), BannerPath(1));
    const Answer missing = Get(port, kMissingBannerPath);
    EXPECT_EQ(missing.status, 404);
    EXPECT_NE(missing.body.find("404"), std::string::npos) << "an error page with a body";

    const Answer info = Get(port, kUpdateInfoPath);
    ASSERT_EQ(info.status, 200);
    // The whole text is compared, so a change of field order, number or line ending fails here.
    EXPECT_EQ(info.body, "version 2\nsize 4096\npath /update/package.bin\n");

    for (int n = 1; n <= kNoticePageCount; ++n) {
        const Answer page = Get(port, NoticePagePath(n));
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=big5");
        EXPECT_NE(page.body.find("<h1>"), std::string::npos);
    }
    // Notice pages count from 1, so one past the count is the first number without a page.
    EXPECT_EQ(Get(port, NoticePagePath(kNoticePageCount + 1)).status, 404);

    // HEAD: the same head, no body.
    const Answer head = Ask(port, "HEAD " + BannerPath(2) + " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    // The length announced is that of the picture a GET would bring, although no byte of it
    // follows.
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
    // The garbage is built with an explicit length of 13 because it holds zero bytes; without the
    // length the string would end after the first four. The climbing path would lead to the real
    // update package if its dots were resolved, so 404 shows that they are not.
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
        // A good request follows each bad one, so a failure names the row after which the service
        // stopped answering properly.
        EXPECT_EQ(Get(port, BannerPath(1)).body, BannerPicture(1)) << "still serving";
    }
}

TEST(WebFiles, SlowAndLargeBannersComeWholeAndAClientMayLeaveMidway) {
    ServerThread server;
    const std::uint16_t port = server->HttpPort();

    const auto start = Clock::now();
    const Answer slow = Get(port, kSlowBannerPath);
    // Only a lower limit is set, so a busy machine cannot fail the test by being slow.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1500)) << "paced, not at once";
    ASSERT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, BannerPicture(1));

    const Answer large = Get(port, kLargeBannerPath);
    ASSERT_EQ(large.status, 200);
    EXPECT_EQ(large.Header("Content-Length"), std::to_string(kLargeBannerSize));
    ASSERT_EQ(large.body.size(), kLargeBannerSize);
    const std::string& picture = BannerPicture(1);
    // The large banner is banner 1 followed by zero bytes up to the full size. The search for a
    // non-zero byte therefore starts right behind the picture and must find nothing.
    EXPECT_EQ(large.body.compare(0, picture.size(), picture), 0);
    EXPECT_EQ(large.body.find_first_not_of('\0', picture.size()), std::string::npos);

    // Clients that go while their banner is still on its way: the pacing stops with them.
    for (const char* path : {kSlowBannerPath, kLargeBannerPath}) {
        RawClient leaving(port);
        ASSERT_TRUE(leaving.Write(std::string("GET ") + path + " HTTP/1.0\r\n\r\n"));
        // Some of the answer must have arrived before the client goes out of scope at the end of
        // the pass; otherwise it would leave before the sending had begun.
        EXPECT_FALSE(leaving.Read(100, 2000).empty());
    }
    EXPECT_EQ(Get(port, BannerPath(3)).body, BannerPicture(3)) << "still serving";
}
