// The user's sound settings: one switch and one volume for each kind of sound the program
// plays (computer players' voices, spoken prompts, sound effects, players' voices). Loaded at
// start-up from the registry sub-key "User", read whenever a sound plays, changed live and
// saved by the options dialog's sound page. Main thread only.
#pragma once

#include <cstdint>

class CRegistryEx;

enum SoundKind { kSoundComputer, kSoundAssist, kSoundEffect, kSoundPlayer, kSoundKinds };

struct SoundSettings {
    // 0 off, any other value on; as stored.
    std::uint32_t on[kSoundKinds] = {1, 1, 1, 1};
    // 0 to 100; Load keeps what the registry holds inside that range.
    std::uint32_t volume[kSoundKinds] = {60, 80, 80, 80};

    bool IsOn(SoundKind kind) const { return on[kind] != 0; }
    std::uint8_t Volume(SoundKind kind) const;

    // Reads the eight values; a missing value gives its default, a volume outside 0 to 100
    // the nearer end.
    void Load(CRegistryEx& registry);
    // Writes the eight values as integers; false when any write failed.
    bool Save(CRegistryEx& registry) const;
};

// The registry value names of a kind's switch ("WaveComputer" ...) and volume
// ("WaveComputerVolume" ...).
const char* SoundSwitchName(SoundKind kind);
const char* SoundVolumeName(SoundKind kind);

extern SoundSettings g_SoundSettings;
