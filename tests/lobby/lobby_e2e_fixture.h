// The lobby end to end: the program logged in to the in-process test server through its
// welcome screen, showing the lobby; the waiting room replaced by a stand-in that records that
// the program got there.
#pragma once

#include "e2e_fixture.h"

#include "lobby/input_password_dlg.h"
#include "room/table_settings.h"
#include "room/wait_session_dlg.h"

namespace lobbye2e {

using namespace e2e;

inline constexpr COLORREF kWhite = 0xFFFFFF;

// The lobby and, for screen 3, a stand-in that records that the program got there.
struct LobbyEndToEnd : EndToEnd {
    shelltest::ScreenLog screens;
    void RegisterScreens() override {
        RegisterScreenMaker(kScreenWait, [this] {
            return std::make_unique<shelltest::FakeScreen>(kScreenWait, screens);
        });
    }
    bool InWaitingRoom() const { return dlg->CurrentScreen() == kScreenWait; }
};

} // namespace lobbye2e
