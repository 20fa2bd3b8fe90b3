// How every window plays a sound: PlaySoundEffect over the process-wide engine, honouring the
// effects switches and falling back on the simple wave player; the sounds of one kind
// (computer voices, spoken prompts, effects, player voices) under the user's switch and
// volume of that kind; the sounds the skin names in its [Sound] section.
#pragma once

#include "skin/sound_settings.h"

#include <cstdint>
#include <string>

// Plays the file unless effects are off or unavailable or the path is empty (then 0). The
// engine plays it at the volume (0-100), looping or once, in the group; when the engine
// cannot, the simple wave player does (synchronously with `fallbackWait`, refusing to cut a
// sound short when `loop` is set: it never loops). Non-zero when a player took the sound.
int PlaySoundEffect(const std::string& path, std::uint16_t group, bool fallbackWait, bool loop,
                    std::uint8_t volume);
// Stops the engine's sound of that file.
void StopSoundFile(const std::string& path);
// Frees every engine sound of the group (a player's voices when the player leaves).
void FreeSoundGroup(std::uint16_t group);

// PlaySoundEffect at the kind's volume, only while the kind's switch is on; once, no wait.
int PlayKindSound(SoundKind kind, const std::string& path, std::uint16_t group = 0);
// A spoken prompt (kSoundAssist), never while the own seat plays automatically.
int PlayAssistSound(const std::string& path, std::uint16_t group = 0);

// Answers whether the own seat plays automatically; the table sets it while it exists and
// resets it to null when it goes. Without one, the own seat never does.
using OwnSeatAutoPlayProbe = bool (*)();
void SetOwnSeatAutoPlayProbe(OwnSeatAutoPlayProbe probe);

// The package file of a sound key of the skin's [Sound] section; "" when the key is missing
// or empty (so nothing plays).
std::string SkinSoundPath(const std::string& key);
