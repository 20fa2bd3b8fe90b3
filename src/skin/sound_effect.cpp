/*
 * Plays and stops sound files through the shared engine, with filters stacked on top.
 * PlayAssistSound adds a check of the own-seat probe and passes on to PlayKindSound, which checks
 * the kind's switch and volume and passes on to PlaySoundEffect. A result of 0 means that nothing
 * was played.
 */
#include "skin/sound_effect.h"

#include "foundation/ini_file.h"
#include "media/play_sound_file.h"
#include "skin/shell_services.h"
#include "skin/sound_devices.h"

namespace {

// While this is null, assist sounds are not held back by the probe.
OwnSeatAutoPlayProbe g_ownSeatAutoPlay = nullptr;

} // namespace

int PlaySoundEffect(const std::string& path, std::uint16_t group, bool fallbackWait, bool loop,
                    std::uint8_t volume) {
    if (!g_SoundSwitches.waveOn || !g_SoundSwitches.waveDevice || path.empty()) return 0;
    // The engine's own nonzero result is returned as it is. When it gives 0, the simple player
    // tries the file, without the volume or the group.
    if (const int played = SoundEngine().PlayFile({path, volume, loop ? 1 : 0, group}))
        return played;
    return PlaySoundFile(path, fallbackWait, loop) ? 1 : 0;
}

void StopSoundFile(const std::string& path) {
    SoundEngine().StopFile(path);
}

void FreeSoundGroup(std::uint16_t group) {
    SoundEngine().RemoveGroup(group);
}

int PlayKindSound(SoundKind kind, const std::string& path, std::uint16_t group) {
    if (!g_SoundSettings.IsOn(kind)) return 0;
    return PlaySoundEffect(path, group, false, false, g_SoundSettings.Volume(kind));
}

int PlayAssistSound(const std::string& path, std::uint16_t group) {
    if (g_ownSeatAutoPlay && g_ownSeatAutoPlay()) return 0;
    return PlayKindSound(kSoundAssist, path, group);
}

void SetOwnSeatAutoPlayProbe(OwnSeatAutoPlayProbe probe) {
    g_ownSeatAutoPlay = probe;
}

std::string SkinSoundPath(const std::string& key) {
    const std::string name = g_SkinIni.GetString("Sound", key, "");
    // The package would answer an empty name with its folder, which is no sound.
    return name.empty() ? std::string() : g_Pack.GetFile(name);
}
