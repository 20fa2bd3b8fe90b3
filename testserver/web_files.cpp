/*
 * Builds the banner, update and notice answers and registers them as routes. AddWebFiles is the
 * entry: its handlers wrap a body in a fresh HttpResponse through Content, then add pacing, filler
 * or a redirect where the route calls for it. The numbered banners stay in a static list that
 * handlers refer to, while other prepared bodies are copied into their lambdas.
 */
#include "testserver/web_files.h"

#include "testserver/sample_texts.h"
#include "testserver/server_banner_art.h"

#include <vector>

namespace {

// The art list's file of banner `number` (1 to kBannerCount).
std::string BannerArtName(int number) {
    return "server_banner" + std::to_string(number) + ".gif";
}

// A slow answer comes in this many pieces, whatever the banner's size: about two seconds.
constexpr std::size_t kSlowPieces = 10;
constexpr int kSlowPieceMs = 200;

HttpResponse Content(std::string type, std::string body) {
    HttpResponse response;
    response.contentType = std::move(type);
    response.body = std::move(body);
    return response;
}

// Bytes that are the same on every run, so a test can compare what it received.
std::string UpdatePackage() {
    std::string bytes(kUpdatePackageSize, '\0');
    // The xorshift steps below need a non-zero start: from zero, every later state and so every
    // byte would be zero.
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
    // Filled on the first call and never changed afterwards, so returned references stay valid
    // while routes are served.
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> made;
        for (int n = 1; n <= kBannerCount; ++n)
            made.emplace_back(ServerBannerArt(BannerArtName(n)));
        return made;
    }();
    static const std::string none;
    // Banners count from 1 and the vector from 0: banner 3 is pictures[2], while 0 or 4 gives the
    // empty string.
    return number >= 1 && number <= kBannerCount ? pictures[number - 1] : none;
}

void AddWebFiles(HttpRoutes& routes) {
    const std::string gif = "image/gif";
    for (int n = 1; n <= kBannerCount; ++n) {
        const std::string& picture = BannerPicture(n);
        routes.Add(BannerPath(n),
                   [gif, &picture](const HttpRequest&) { return Content(gif, picture); });
    }
    const std::string still(ServerBannerArt("server_banner_still.gif"));
    routes.Add(kStillBannerPath, [gif, still](const HttpRequest&) { return Content(gif, still); });
    routes.Add(kEmptyBannerPath, [gif](const HttpRequest&) { return Content(gif, {}); });
    // The body stops inside the six-byte GIF signature.
    routes.Add(kShortBannerPath, [gif](const HttpRequest&) { return Content(gif, "GIF8"); });
    routes.Add(kSlowBannerPath, [gif](const HttpRequest&) {
        HttpResponse response = Content(gif, BannerPicture(1));
        // Rounds up so that a remainder adds no eleventh piece: 1001 bytes give 101 a piece, nine
        // full ones and a last of 92.
        response.paceBytes = (response.body.size() + kSlowPieces - 1) / kSlowPieces;
        response.paceMs = kSlowPieceMs;
        return response;
    });
    routes.Add(kLargeBannerPath, [gif](const HttpRequest&) {
        HttpResponse response = Content(gif, BannerPicture(1));
        response.zeroFillTo = kLargeBannerSize;
        // 6 MiB makes 96 such pieces, so the pauses add up to only about 0.2 seconds.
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
        // The size comes from the constant that also sizes the package, so the two agree.
        return Content("text/plain; charset=us-ascii", "version " + std::to_string(kUpdateVersion) +
                                                           "\nsize " +
                                                           std::to_string(kUpdatePackageSize) +
                                                           "\npath " + kUpdatePackagePath + "\n");
    });

    for (int n = 1; n <= kNoticePageCount; ++n) {
        // The sample texts go in without HTML escaping, and their bytes must be Big5 to match the
        // charset declared here and in the content type.
        const std::string page =
            std::string("<!DOCTYPE html>\n<html><head><meta charset=\"big5\"><title>") +
            sample::kNoticeTitle + "</title></head>\n<body><h1>" + sample::kNoticeTitle + " " +
            std::to_string(n) + "</h1>\n<p>" + sample::kNoticeText + "</p>\n</body></html>\n";
        routes.Add(NoticePagePath(n),
                   [page](const HttpRequest&) { return Content("text/html; charset=big5", page); });
    }
}
