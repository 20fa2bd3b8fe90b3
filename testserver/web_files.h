// What the web service serves besides the route pages, and where: the banner pictures the
// server information block points at (animated GIFs, a still one and a few damaged answers a
// client must live with), the update package with a text describing it, and notice pages.
// Everything is made once, in memory; nothing is read from disk.
#pragma once

#include "testserver/http_routes.h"

#include <cstddef>
#include <string>

constexpr int kBannerCount = 3;
// "/banner/N.gif" for N 1 to kBannerCount: animated, three frames each, drawn at build time
// at the size of the main dialog's banner panes (a tournament, a new room, a holiday event).
std::string BannerPath(int number);
constexpr char kStillBannerPath[] = "/banner/still.gif";     // one frame
constexpr char kEmptyBannerPath[] = "/banner/empty.gif";     // 0 bytes
constexpr char kShortBannerPath[] = "/banner/short.gif";     // 4 bytes
constexpr char kMovedBannerPath[] = "/banner/moved.gif";     // 302 to banner 1
constexpr char kMissingBannerPath[] = "/banner/missing.gif"; // 404 with a page
// Banner 1 in ten pieces 200 ms apart (about two seconds), for a download's time-outs.
constexpr char kSlowBannerPath[] = "/banner/slow.gif";
// Banner 1 followed by filler up to kLargeBannerSize, in 64 KiB pieces, for a download's size
// limit.
constexpr char kLargeBannerPath[] = "/banner/large.gif";
constexpr std::size_t kLargeBannerSize = 6 * 1024 * 1024;

constexpr char kUpdatePackagePath[] = "/update/package.bin";
constexpr char kUpdateInfoPath[] = "/update/info.txt";
constexpr int kUpdateVersion = 2;
constexpr std::size_t kUpdatePackageSize = 4096;

constexpr int kNoticePageCount = 3;
// "/notice/N.html" for N 1 to kNoticePageCount.
std::string NoticePagePath(int number);

// The bytes served at BannerPath(number), for the tests.
const std::string& BannerPicture(int number);

void AddWebFiles(HttpRoutes& routes);
