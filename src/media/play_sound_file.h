// The simple wave playback the sound engine falls back on.
#pragma once

#include <string>

// Plays a wave file by the simple player: asynchronously unless `synchronous` is set (then
// it returns when the sound has ended); with `noStop` it refuses while that player's previous
// sound still plays instead of stopping it. Returns the player's success.
bool PlaySoundFile(const std::string& path, bool synchronous, bool noStop);
