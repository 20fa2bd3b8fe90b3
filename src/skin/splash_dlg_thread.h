// CSplashDlgThread: the splash window for the length of start-up. The system the program was
// written for ran it on a thread of its own and ended it by posting a quit message to that
// thread; windows live on the main thread here, so start-up shows the splash, lets it paint
// and animate between its steps (Pump), and ends it with PostQuit. A quit given before the
// splash was started is kept: the splash then never shows (a quit posted to a thread whose
// queue did not exist yet was lost, and the splash stayed for good).
//
// Main thread only.
#pragma once

#include "skin/splash_dlg.h"

#include <memory>

class CSplashDlgThread {
public:
    CSplashDlgThread();
    ~CSplashDlgThread();
    CSplashDlgThread(const CSplashDlgThread&) = delete;
    CSplashDlgThread& operator=(const CSplashDlgThread&) = delete;

    // Makes the splash window and shows it. False when it runs already, was ended, or its
    // window cannot be made.
    bool Start();
    // Handles what is pending (the splash's paints and animation frames, and anything else
    // queued), then goes on for up to `ms` milliseconds more. Start-up calls it between steps.
    void Pump(unsigned ms = 0);
    // Ends the splash: its window goes at once. Any number of times, also before Start.
    void PostQuit();

    bool IsRunning() const;
    // The splash window while it runs, else null.
    CSplashDlg* GetDialog() const;

private:
    std::unique_ptr<CSplashDlg> m_dialog;
    bool m_quit = false;
};
