/*
 * Copies each kind's switch and volume between the registry and memory, walking one table of value
 * names indexed by the kind. Load brings volumes into 0 to 100 and Save writes the fields as they
 * stand, so a value assigned in between is bounded only when Volume hands it out.
 */
#include "skin/sound_settings.h"

#include "foundation/registry.h"

#include <algorithm>

SoundSettings g_SoundSettings;

namespace {

const char kSection[] = "User";

struct KindNames {
    const char* on;
    const char* volume;
};

// Indexed by SoundKind, so the rows must keep the order of that enum.
constexpr KindNames kNames[kSoundKinds] = {
    {"WaveComputer", "WaveComputerVolume"},
    {"WaveAssist", "WaveAssistVolume"},
    {"WaveEffect", "WaveEffectVolume"},
    {"WavePlayer", "WavePlayerVolume"},
};

constexpr SoundSettings kDefaults;

} // namespace

const char* SoundSwitchName(SoundKind kind) {
    return kNames[kind].on;
}
const char* SoundVolumeName(SoundKind kind) {
    return kNames[kind].volume;
}

std::uint8_t SoundSettings::Volume(SoundKind kind) const {
    // Capped before it is narrowed: 300 gives 100, where a bare cast to eight bits would give 44.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(volume[kind], 100));
}

void SoundSettings::Load(CRegistryEx& registry) {
    for (int k = 0; k < kSoundKinds; ++k) {
        on[k] = static_cast<std::uint32_t>(
            registry.GetInt(kSection, kNames[k].on, static_cast<int>(kDefaults.on[k])));
        // The registry is the user's to edit: a volume out of range would reach the engine.
        const int read =
            registry.GetInt(kSection, kNames[k].volume, static_cast<int>(kDefaults.volume[k]));
        volume[k] = static_cast<std::uint32_t>(std::clamp(read, 0, 100));
    }
}

bool SoundSettings::Save(CRegistryEx& registry) const {
    bool saved = true;
    for (int k = 0; k < kSoundKinds; ++k) {
        // With &= a failed write is remembered and the remaining values are still written.
        saved &= registry.WriteInt(kSection, kNames[k].on, static_cast<int>(on[k]));
        saved &= registry.WriteInt(kSection, kNames[k].volume, static_cast<int>(volume[k]));
    }
    return saved;
}
