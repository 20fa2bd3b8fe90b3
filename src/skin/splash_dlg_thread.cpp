#include "skin/splash_dlg_thread.h"

#include "platform/core/loop.h"

namespace {

// Enough rounds to carry a posted message, the paint it asks for and a timer tick through.
constexpr int kPendingRounds = 8;

} // namespace

CSplashDlgThread::CSplashDlgThread() = default;

CSplashDlgThread::~CSplashDlgThread() {
    PostQuit();
}

bool CSplashDlgThread::Start() {
    if (m_quit || m_dialog) return false;
    auto dialog = std::make_unique<CSplashDlg>();
    if (!dialog->Create()) return false;
    dialog->Show(true);
    dialog->UpdateWindow();
    m_dialog = std::move(dialog);
    return true;
}

void CSplashDlgThread::Pump(unsigned ms) {
    for (int i = 0; i < kPendingRounds; ++i)
        platform::PumpOne(0);
    const std::uint32_t start = platform::GetTickCount();
    for (std::uint32_t elapsed = 0; elapsed < ms; elapsed = platform::GetTickCount() - start) {
        if (platform::QuitRequested()) return;
        platform::PumpOne(static_cast<int>(ms - elapsed));
    }
}

void CSplashDlgThread::PostQuit() {
    m_quit = true;
    if (!m_dialog) return;
    // The window goes now; the object once no handler of the splash runs below us.
    platform::DeleteWindowWhenIdle(m_dialog.release());
}

bool CSplashDlgThread::IsRunning() const {
    return m_dialog && m_dialog->IsCreated();
}

CSplashDlg* CSplashDlgThread::GetDialog() const {
    return IsRunning() ? m_dialog.get() : nullptr;
}
