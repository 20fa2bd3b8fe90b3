// The program's sound devices, shared by every window: the sound-effects engine that all
// effects, voices and button sounds play through, and the four switches the main dialog
// keeps for them (music available and enabled, effects available and enabled). Start-up
// probes the devices once on the main dialog's window; the mute buttons change the enabled
// switches. Main thread only.
#pragma once

#include "media/sound_player.h"
#include "platform/core/loop.h"

struct SoundSwitches {
    bool midiDevice = false; // the music player can play
    bool midiOn = false;     // registry System/MidiEnable, only while midiDevice
    bool waveDevice = false; // the engine started, or else the simple wave player can play
    bool waveOn = false;     // registry System/WaveEnable, only while waveDevice
};

extern SoundSwitches g_SoundSwitches;

// The process-wide sound-effects engine.
CSoundPlayer& SoundEngine();

// Probes the music device, starts the engine on the window (its first sound, "Stop.wav" of
// the package, plays once silently so the first real sound starts without delay) or falls
// back on the simple wave player, and reads the two enable switches of the registry section
// "System" (default 1). The failures are written to the error log.
void StartSoundDevices(platform::Hwnd window);
// Frees the engine's sounds and stops it; the switches stay as they are.
void ShutdownSoundDevices();
