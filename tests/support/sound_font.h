// For tests whose songs play at once: the sound font is loaded before them, as it is for any
// song after the program's first.
#pragma once

#include "platform/audio/midi_player.h"

#include <chrono>

namespace testsupport {

// Loads the sound font in use, if it is not loaded yet; false when it did not load in time.
inline bool LoadSoundFontFirst() {
    platform::LoadSoundFontInBackground(platform::GetSoundFontPath());
    return platform::WaitForSoundFontLoads(std::chrono::seconds(20));
}

} // namespace testsupport
