/*
 * Works out which banners the panes show and what each one consists of. Next walks one combined
 * list, downloaded banners first, and keeps its place between calls; ResolveBanner then turns a
 * pick into a picture path, title and link.
 */
#include "shell/banner_rotation.h"

#include "shell/banner_downloads.h"

#include <algorithm>

std::vector<BannerPick> CBannerRotation::Next(int downloadedCount, int skinCount, int panes) {
    downloadedCount = std::max(downloadedCount, 0);
    skinCount = std::max(skinCount, 0);
    const int total = downloadedCount + skinCount;
    std::vector<BannerPick> picks;
    if (total <= 0) return picks;
    for (int pane = 0; pane < panes; ++pane) {
        // Checked before each use, because the counts may have shrunk since the last call and left
        // the index past the end.
        if (index_ >= total || index_ < 0) index_ = 0;
        BannerPick pick;
        pick.downloaded = index_ < downloadedCount;
        // With 2 downloaded and 3 skin banners, index 1 is downloaded banner 2 and index 3 is skin
        // banner 2.
        pick.number = pick.downloaded ? index_ + 1 : index_ - downloadedCount + 1;
        picks.push_back(pick);
        ++index_;
    }
    return picks;
}

BannerContent ResolveBanner(const BannerPick& pick, const std::string& programDir,
                            const CCryptIniFile& userStore, const CIniFile& skinIni,
                            const std::function<std::string(const std::string&)>& packFile) {
    const std::string n = std::to_string(pick.number);
    BannerContent content;
    if (pick.downloaded) {
        content.picturePath = BannerFilePath(programDir, static_cast<std::uint32_t>(pick.number));
        content.link = userStore.GetString("Banner", "Link" + n, "");
        content.title = userStore.GetString("Banner", "Text" + n, "");
        return content;
    }
    std::string member = skinIni.GetString("Banner", "BannerGif" + n, "");
    if (!member.empty() && packFile) content.picturePath = packFile(member);
    content.title = skinIni.GetString("Banner", "BannerTitle" + n, "");
    content.link = skinIni.GetString("Banner", "BannerLink" + n, "");
    return content;
}
