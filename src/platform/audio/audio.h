// The program's audio output: one device that plays the process-wide mixer (audio_mixer.h),
// opened by its first user and closed by its last, and the mixer's two volume lines.
//
// The lines are the program's own and never touch the system's volume; their values are
// kept between runs in GetConfigHome() + "qinvar16/mixer.txt", read when the output first
// opens and written by the next close of the output after a change. Every change is announced
// to the listeners, on the thread that made it.
//
// Tests open the output "pulled": no device is opened, and the test reads the mix itself
// with GetAudioMixer().Render.
#pragma once

#include "platform/audio/mixer.h"

#include <functional>

namespace platform {

AudioMixer& GetAudioMixer();

// Opens the output (the device, on the first open); false when no audio driver or device
// can be opened. Every successful open is matched by one close.
bool OpenAudioOutput();
void CloseAudioOutput();
bool IsAudioOutputOpen();

// How many times this process has opened an output device: once for a whole session of
// users that overlap.
int GetAudioDeviceOpenCount();
// True while a device is open and taking the mix; an open device pauses itself while the mix
// is silent and runs again when a sound starts.
bool IsAudioDeviceRunning();

// From the next first open on, open no device: only the caller renders the mix.
void SetAudioOutputPulled(bool pulled);

// Sets both channels of a line, then tells every listener once.
void SetAudioLineVolume(AudioLine line, unsigned left, unsigned right);
unsigned GetAudioLineVolume(AudioLine line, int channel);

using AudioLineListener = std::function<void(AudioLine)>;
// Returns a token for RemoveAudioLineListener.
int AddAudioLineListener(AudioLineListener listener);
void RemoveAudioLineListener(int token);

} // namespace platform
