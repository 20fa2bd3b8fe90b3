/*
 * Prints one line when start-up has reached the welcome screen, then normally asks the message
 * loop to end. Two paths feed one check: the paint observer notes the first paint of the splash
 * and of the main dialog, and a repeating timer looks again, because the splash thread can end or
 * the screen change after the main dialog's first paint. The check acts once, then stops the
 * timer.
 */
#include "ready_probe.h"

#include "platform/core/loop.h"
#include "platform/core/process_memory.h"
#include "platform/ui/application.h"
#include "shell/app_values.h"
#include "skin/screen_host.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/splash_dlg_thread.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t kCheckTimer = 1;
constexpr unsigned kCheckMs = 10;

// Flushed line by line: standard output into a pipe is usually block-buffered, and a waiting
// reader would see nothing yet.
void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ReadyProbe : public platform::MessageTarget {
public:
    ReadyProbe(bool stay, bool milestones) : stay_(stay), milestones_(milestones) {}

    void OnTimer(std::uint32_t) override { CheckReady(); }

    // A top-level window has been painted onto the screen.
    void OnScreenPaint(platform::Window& window) {
        if (!splashPainted_ && g_pSplashThread && &window == g_pSplashThread->GetDialog()) {
            splashPainted_ = true;
            if (milestones_) PrintLine("splash");
        }
        if (!mainPainted_ && &window == g_pMainDlg) {
            // Set before the check, since IsReady() refuses until it is true; "painted" goes out
            // first so that it precedes "ready".
            mainPainted_ = true;
            if (milestones_) PrintLine("painted");
            CheckReady();
        }
    }

private:
    void CheckReady() {
        if (done_ || !IsReady()) return;
        done_ = true;
        KillTimer(kCheckTimer);
        const platform::ResidentSetKb memory = platform::GetResidentSetKb();
        PrintLine("ready " + std::to_string(memory.peak) + " " + std::to_string(memory.now));
        if (!stay_) platform::PostQuitMessage(0);
    }

    // Shown means on the screen: the main dialog has been painted there.
    bool IsReady() const {
        if (!mainPainted_ || !g_pMainDlg || !g_pMainDlg->IsVisible()) return false;
        if (!ScreenHost() || ScreenHost()->CurrentScreen() != kScreenWelcome) return false;
        return !g_pSplashThread || !g_pSplashThread->IsRunning();
    }

    bool stay_;
    bool milestones_;
    bool done_ = false;
    bool splashPainted_ = false;
    bool mainPainted_ = false;
};

// Splits at white space and compares whole words: "stay milestones" holds both, "staying" does not
// hold "stay".
bool HasWord(const std::string& words, const std::string& word) {
    std::istringstream in(words);
    for (std::string w; in >> w;) {
        if (w == word) return true;
    }
    return false;
}

} // namespace

void StartReadyProbe(platform::Application& application) {
    const char* mode = std::getenv("QINVAR_READY_PROBE");
    // An empty value still starts the probe, with both options false.
    if (!mode) return;
    // Lives until the program ends.
    static ReadyProbe probe(HasWord(mode, "stay"), HasWord(mode, "milestones"));
    probe.SetTimer(kCheckTimer, kCheckMs);
    application.SetScreenPaintObserver(
        [](platform::Window& window) { probe.OnScreenPaint(window); });
}
