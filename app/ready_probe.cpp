#include "ready_probe.h"

#include "platform/core/loop.h"
#include "shell/app_values.h"
#include "skin/screen_host.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/splash_dlg_thread.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr std::uint32_t kCheckTimer = 1;
constexpr unsigned kCheckMs = 10;

// VmHWM of /proc/self/status, in kB; 0 when it cannot be read.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

class ReadyProbe : public platform::MessageTarget {
public:
    explicit ReadyProbe(bool stay) : stay_(stay) {}

    void OnTimer(std::uint32_t) override {
        if (done_ || !IsReady()) return;
        done_ = true;
        KillTimer(kCheckTimer);
        std::printf("ready %ld\n", PeakResidentKb());
        std::fflush(stdout);
        if (!stay_) platform::PostQuitMessage(0);
    }

private:
    static bool IsReady() {
        if (!g_pMainDlg || !g_pMainDlg->IsVisible()) return false;
        if (!ScreenHost() || ScreenHost()->CurrentScreen() != kScreenWelcome) return false;
        return !g_pSplashThread || !g_pSplashThread->IsRunning();
    }

    bool stay_;
    bool done_ = false;
};

} // namespace

void StartReadyProbe() {
    const char* mode = std::getenv("QINVAR_READY_PROBE");
    if (!mode) return;
    // Lives until the program ends.
    static ReadyProbe probe(std::string(mode) == "stay");
    probe.SetTimer(kCheckTimer, kCheckMs);
}
