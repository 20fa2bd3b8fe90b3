// The front of the sound-effects engine that every window plays through: it keeps a cache
// from a file's path (its ASCII letters lower-cased, Big5 characters whole) to the id of the
// loaded sound, so the next request for the same file, in any letter case, replays the
// loaded sound. The file itself is opened by the path as given. Main thread only.
//
// PlayFile returns 0 exactly when the engine did not play the sound, so that the caller can
// play it by the simple player instead.
#pragma once

#include "media/sound_manager.h"

#include <cstdint>
#include <map>
#include <string>

struct SoundRequest {
    std::string path;
    std::uint8_t volume = 100; // 0 silent .. 100 full; above 100 counts as 100
    int loop = 0;              // 0 plays once, 1 loops
    std::uint16_t group = 0;
};

// The engine's attenuation for a request's volume: 0 is silence (-10000); any other volume v
// is trunc(v / 100.0 * 3000.0) - 3000, so 1 gives -2970, 29 gives -2131 and 100 gives 0.
long SoundVolumeToAttenuation(unsigned volume);

class CSoundPlayer {
public:
    bool Init(platform::Hwnd window, std::uint32_t notifyMessage);
    // Empties the cache, then stops the engine.
    void Shutdown();

    // Plays the file, loading it on its first request; non-zero when it plays.
    int PlayFile(SoundRequest request);
    void StopFile(const std::string& path);
    // Frees the file's sound; its cache entry stays until a request finds it stale.
    void RemoveFile(const std::string& path);
    void PlayGroup(std::uint16_t group);
    void StopGroup(std::uint16_t group);
    void RemoveGroup(std::uint16_t group);

    // The id cached for the path; false when none is.
    bool FindSoundId(const std::string& path, std::uint16_t& id) const;
    CSoundManager& GetManager() { return manager_; }

private:
    CSoundManager manager_;
    std::map<std::string, std::string> cache_; // lower-cased path -> id as decimal text
};
