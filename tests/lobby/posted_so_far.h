// Waiting, in tests, for what has been posted up to now: posted messages are delivered in the
// order they were posted, so all of them have been handled once a marker posted after them
// arrives. For a status the session posted while a call was running, instead of a fixed wait.
#pragma once

#include "platform/core/loop.h"
#include "window/window_fixtures.h"

#include <algorithm>

namespace fixtures {

// False when the marker has not arrived after `deadlineMs`.
inline bool PumpPostedSoFar(int deadlineMs = 5000) {
    constexpr std::uint32_t kMarker = platform::WM_APP + 0x3A5;
    Recorder target;
    if (!target.CreateTopLevel(CRect(0, 0, 10, 10))) return false;
    if (!platform::PostMessage(target.Handle(), platform::Message{kMarker, 0, 0})) return false;
    return PumpUntil(
        [&] {
            return std::find(target.messages.begin(), target.messages.end(), kMarker) !=
                   target.messages.end();
        },
        deadlineMs);
}

} // namespace fixtures
