#include "testserver/web_files.h"

#include "testserver/gif_writer.h"
#include "testserver/sample_texts.h"

#include <vector>

namespace {

constexpr int kBannerWidth = 88; // the classic small banner
constexpr int kBannerHeight = 31;
constexpr int kBannerFrames = 3;
constexpr int kFrameDelay = 50; // centiseconds

const GifPalette kBannerPalettes[kBannerCount] = {
    {{0x102060, 0xF0C020, 0xFFFFFF, 0xE03030}},
    {{0x105020, 0x80E080, 0xFFFFFF, 0x2040E0}},
    {{0x501050, 0xE080E0, 0xFFFFFF, 0x20E0E0}},
};

// Frame `frame` of banner `number`: a white border, stripes that move one step per frame and,
// top left, `number` marks, so each banner and frame differs from every other.
std::vector<std::uint8_t> BannerFrame(int number, int frame) {
    std::vector<std::uint8_t> pixels(kBannerWidth * kBannerHeight);
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            std::uint8_t index = (x / 8 + frame) % kBannerFrames == 0 ? 1 : 0;
            if (x == 0 || y == 0 || x == kBannerWidth - 1 || y == kBannerHeight - 1) index = 2;
            if (y >= 3 && y < 7 && x >= 3 && x < 3 + 6 * number && (x - 3) % 6 < 4) index = 3;
            pixels[static_cast<std::size_t>(y) * kBannerWidth + x] = index;
        }
    }
    return pixels;
}

std::string MakeBanner(int number, int frames) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int frame = 0; frame < frames; ++frame)
        pictures.push_back(BannerFrame(number, frame));
    return WriteGif(kBannerWidth, kBannerHeight, kBannerPalettes[number - 1], pictures,
                    kFrameDelay);
}

HttpResponse Content(std::string type, std::string body) {
    HttpResponse response;
    response.contentType = std::move(type);
    response.body = std::move(body);
    return response;
}

// Bytes that are the same on every run, so a test can compare what it received.
std::string UpdatePackage() {
    std::string bytes(kUpdatePackageSize, '\0');
    std::uint32_t state = 0x2545F491;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

} // namespace

std::string BannerPath(int number) {
    return "/banner/" + std::to_string(number) + ".gif";
}

std::string NoticePagePath(int number) {
    return "/notice/" + std::to_string(number) + ".html";
}

const std::string& BannerPicture(int number) {
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> made;
        for (int n = 1; n <= kBannerCount; ++n)
            made.push_back(MakeBanner(n, kBannerFrames));
        return made;
    }();
    static const std::string none;
    return number >= 1 && number <= kBannerCount ? pictures[number - 1] : none;
}

void AddWebFiles(HttpRoutes& routes) {
    const std::string gif = "image/gif";
    for (int n = 1; n <= kBannerCount; ++n) {
        const std::string& picture = BannerPicture(n);
        routes.Add(BannerPath(n),
                   [gif, &picture](const HttpRequest&) { return Content(gif, picture); });
    }
    const std::string still = MakeBanner(1, 1);
    routes.Add(kStillBannerPath, [gif, still](const HttpRequest&) { return Content(gif, still); });
    routes.Add(kEmptyBannerPath, [gif](const HttpRequest&) { return Content(gif, {}); });
    routes.Add(kShortBannerPath, [gif](const HttpRequest&) { return Content(gif, "GIF8"); });
    routes.Add(kSlowBannerPath, [gif](const HttpRequest&) {
        HttpResponse response = Content(gif, BannerPicture(1));
        response.paceBytes = 512;
        response.paceMs = 200;
        return response;
    });
    routes.Add(kLargeBannerPath, [gif](const HttpRequest&) {
        HttpResponse response = Content(gif, BannerPicture(1));
        response.zeroFillTo = kLargeBannerSize;
        response.paceBytes = 64 * 1024;
        response.paceMs = 2;
        return response;
    });
    routes.Add(kMovedBannerPath, [](const HttpRequest&) {
        HttpResponse response = HttpErrorPage(302, "moved");
        response.location = BannerPath(1);
        return response;
    });

    const std::string package = UpdatePackage();
    routes.Add(kUpdatePackagePath, [package](const HttpRequest&) {
        return Content("application/octet-stream", package);
    });
    routes.Add(kUpdateInfoPath, [](const HttpRequest&) {
        return Content("text/plain; charset=us-ascii", "version " + std::to_string(kUpdateVersion) +
                                                           "\nsize " +
                                                           std::to_string(kUpdatePackageSize) +
                                                           "\npath " + kUpdatePackagePath + "\n");
    });

    for (int n = 1; n <= kNoticePageCount; ++n) {
        const std::string page =
            std::string("<!DOCTYPE html>\n<html><head><meta charset=\"big5\"><title>") +
            sample::kNoticeTitle + "</title></head>\n<body><h1>" + sample::kNoticeTitle + " " +
            std::to_string(n) + "</h1>\n<p>" + sample::kNoticeText + "</p>\n</body></html>\n";
        routes.Add(NoticePagePath(n),
                   [page](const HttpRequest&) { return Content("text/html; charset=big5", page); });
    }
}
