// The order in which the main dialog's three banner panes show banners: the downloaded banners
// (user-data store [Banner] Count, files Temp/Banner<n>.gif) followed by the skin's own
// ([Banner] BannerCount, package members BannerGif<n>). Each pane takes the next banner of that
// list, and the list starts again from its first banner when it runs out.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"

#include <functional>
#include <string>
#include <vector>

constexpr int kBannerPanes = 3;

struct BannerPick {
    bool downloaded = false;
    int number = 0; // 1-based, within its own list
};

class CBannerRotation {
public:
    // The next banner for each of `panes` panes, moving on by one per pane. Empty when there
    // are no banners at all. Negative counts count 0.
    std::vector<BannerPick> Next(int downloadedCount, int skinCount, int panes = kBannerPanes);
    int Index() const { return index_; }
    void Reset() { index_ = 0; }

private:
    int index_ = 0;
};

// What a pane shows for a pick: the picture file, its title and the link a click opens.
struct BannerContent {
    std::string picturePath;
    std::string title;
    std::string link;
};

// A downloaded pick: the banner file and [Banner] Link<n>, Text<n> of the user-data store. A
// skin pick: the package member [Banner] BannerGif<n>, BannerTitle<n> and BannerLink<n> of the
// skin, the member made a file by packFile.
BannerContent ResolveBanner(const BannerPick& pick, const std::string& programDir,
                            const CCryptIniFile& userStore, const CIniFile& skinIni,
                            const std::function<std::string(const std::string&)>& packFile);
