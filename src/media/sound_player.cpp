/*
 * Turns a request for a path into engine calls by id. PlayFile looks the lower-cased path up in
 * the cache, where ids are kept as decimal text: a hit is rewound and replayed, while a miss or a
 * stale id loads the file and caches its new id. Stopping and removing by path use the same
 * lookup. Group calls go straight to the engine and leave the cache alone, so an entry can outlive
 * its sound and PlayFile has to test each hit.
 */
#include "media/sound_player.h"

#include "platform/core/text.h"

#include <cstdlib>

long SoundVolumeToAttenuation(unsigned volume) {
    if (volume > 100) volume = 100;
    // Zero needs its own case, as the formula would give -3000 for it, not silence.
    if (volume == 0) return platform::kVolumeSilence;
    return static_cast<long>(volume / 100.0 * 3000.0) - 3000;
}

bool CSoundPlayer::Init(platform::Hwnd window, std::uint32_t notifyMessage) {
    return manager_.Init(window, notifyMessage);
}

void CSoundPlayer::Shutdown() {
    cache_.clear();
    manager_.Shutdown();
}

int CSoundPlayer::PlayFile(SoundRequest request) {
    if (!manager_.IsReady()) return 0;
    const std::string key = platform::Big5ToLowerAscii(request.path);
    const long volume = SoundVolumeToAttenuation(request.volume);
    const int mode = request.loop ? kPlayLoop : kPlayOnce;

    auto cached = cache_.find(key);
    if (cached != cache_.end()) {
        const auto id =
            static_cast<std::uint16_t>(std::strtoul(cached->second.c_str(), nullptr, 10));
        // Setting the play mode doubles as the test that the sound still exists.
        if (manager_.SetPlayMode(id, mode)) {
            manager_.SetPosition(id, 0);
            manager_.SetVolume(id, volume);
            return manager_.Play(id) ? 1 : 0;
        }
        // The engine refused the id, so the entry goes and the file is loaded afresh below.
        cache_.erase(cached);
    }

    std::uint16_t id = 0;
    if (!manager_.AddSound(request.path, id, request.group)) return 0;
    manager_.SetPlayMode(id, mode);
    manager_.SetPosition(id, 0);
    manager_.SetVolume(id, volume);
    // Cached even if Play then fails, so the next request retries the loaded sound without reading
    // the file.
    cache_[key] = std::to_string(id);
    // A sound that loads but does not start is not played: the caller's fallback must run.
    return manager_.Play(id) ? 1 : 0;
}

bool CSoundPlayer::FindSoundId(const std::string& path, std::uint16_t& id) const {
    auto cached = cache_.find(platform::Big5ToLowerAscii(path));
    if (cached == cache_.end()) return false;
    id = static_cast<std::uint16_t>(std::strtoul(cached->second.c_str(), nullptr, 10));
    return true;
}

void CSoundPlayer::StopFile(const std::string& path) {
    std::uint16_t id = 0;
    if (FindSoundId(path, id)) manager_.Stop(id);
}

void CSoundPlayer::RemoveFile(const std::string& path) {
    std::uint16_t id = 0;
    if (FindSoundId(path, id)) manager_.Remove(id);
}

void CSoundPlayer::PlayGroup(std::uint16_t group) {
    manager_.PlayGroup(group);
}

void CSoundPlayer::StopGroup(std::uint16_t group) {
    manager_.StopGroup(group);
}

void CSoundPlayer::RemoveGroup(std::uint16_t group) {
    manager_.RemoveGroup(group);
}
