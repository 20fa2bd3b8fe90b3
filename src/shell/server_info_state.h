// What the main dialog keeps for the server information block: the web fetch and its banner
// download list (posting to the dialog), the banner rotation with the links of the three
// panes, and the open notice windows.
#pragma once

#include "platform/core/loop.h"
#include "shell/banner_downloads.h"
#include "shell/banner_rotation.h"
#include "shell/web_grab_thread.h"
#include "skin/system_message_dlg.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// No more notice windows are open at once; later notices are not shown while they are.
constexpr std::size_t kMaxOpenNotices = 16;
// Notice windows report with keys below this; the dialog's other popups use the keys above.
constexpr std::uint16_t kNoticeKeyLimit = 0x8000;
// The agent text and connect time-out of banner fetches.
constexpr const char* kBannerAgent = "Merevale 1.0b";
constexpr unsigned kBannerConnectTimeoutMs = 5000;

class ServerInfoState : public DownloadFetcher {
public:
    // notify: the window that receives the downloads' posts (WM_APP_DOWNLOAD_DONE).
    ServerInfoState(platform::Hwnd notify, const std::string& programDir);
    ~ServerInfoState() override;

    // DownloadFetcher over the web fetch.
    bool Start(std::uint32_t key, const std::string& url) override;
    std::string Take(std::uint32_t key) override;
    void Cancel(std::uint32_t key) override;

    platform::Hwnd notify;
    // The fetch outlives the download list, which cancels through it.
    CWebGrabThread webGrab;
    CBannerDownloads downloads;
    CBannerRotation rotation;
    std::array<std::string, kBannerPanes> bannerLinks;
    std::map<std::uint16_t, std::unique_ptr<CSystemMessageDlg>> notices;
    std::uint16_t lastNoticeKey = 0;
};
