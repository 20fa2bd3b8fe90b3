// The simple wave player the sound engine falls back on: one sound at a time, of any kind of
// wave file SDL can read (PCM of 8 to 32 bits, float, A-law, mu-law, IMA and MS ADPCM), on
// the effects line. It never loops. Once it has played, it keeps the output open.
#pragma once

#include <string>

namespace platform {

constexpr unsigned SND_SYNC = 0x0000;
constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_NOSTOP = 0x0010;
constexpr unsigned SND_FILENAME = 0x00020000; // the name is a file path (the only kind here)

// Plays the wave file: asynchronously with SND_ASYNC, else it returns when the sound has
// ended. A sound of this player still playing is stopped first, except with SND_NOSTOP,
// which then refuses. False when refused, when the file cannot be read or decoded, or when no
// output opens; there is no default sound to play instead.
bool PlaySound(const std::string& path, unsigned flags);

} // namespace platform
