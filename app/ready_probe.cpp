#include "ready_probe.h"

#include "platform/core/loop.h"
#include "platform/core/process_memory.h"
#include "shell/app_values.h"
#include "skin/screen_host.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/splash_dlg_thread.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t kCheckTimer = 1;
constexpr unsigned kCheckMs = 10;

class ReadyProbe : public platform::MessageTarget {
public:
    explicit ReadyProbe(bool stay) : stay_(stay) {}

    void OnTimer(std::uint32_t) override {
        if (done_ || !IsReady()) return;
        done_ = true;
        KillTimer(kCheckTimer);
        std::printf("ready %ld\n", platform::GetPeakResidentKb());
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
