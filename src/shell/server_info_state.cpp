/*
 * Carries out banner downloads as web-fetch jobs: Start queues one under the caller's key, its end
 * is posted to the notify window, and Take collects the bytes and frees the key.
 */
#include "shell/server_info_state.h"

#include <algorithm>

ServerInfoState::ServerInfoState(platform::Hwnd window, const std::string& programDir)
    : notify(window), downloads(*this, programDir) {}

ServerInfoState::~ServerInfoState() {
    downloads.Clear();
}

bool ServerInfoState::Start(std::uint32_t key, const std::string& url) {
    return webGrab.StartJob(key, url, notify, WM_APP_DOWNLOAD_DONE, "", 0, kBannerAgent, 0,
                            kBannerConnectTimeoutMs, kMaxDownloadBytes);
}

std::string ServerInfoState::Take(std::uint32_t key) {
    std::uint32_t length = 0;
    std::string data = webGrab.GetJobResult(key, &length);
    webGrab.RemoveJob(key);
    // Trims but never pads: 10 bytes with a length of 4 become 4, while 4 bytes with a length of
    // 10 stay 4.
    data.resize(std::min<std::size_t>(data.size(), length));
    return data;
}

void ServerInfoState::Cancel(std::uint32_t key) {
    webGrab.CancelJob(key, 0);
}
