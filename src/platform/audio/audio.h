// The program's audio output: one device that plays the process-wide mixer (audio_mixer.h),
// opened by its first user and closed by its last (and meanwhile while all is quiet, see
// IsAudioDeviceOpen), and the mixer's two volume lines.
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

#include <chrono>
#include <functional>

namespace platform {

AudioMixer& GetAudioMixer();

// Opens the output (the device, on the first open); false when no audio driver or device
// can be opened. Every successful open is matched by one close.
bool OpenAudioOutput();
void CloseAudioOutput();
bool IsAudioOutputOpen();

// How many times this process has opened an output device: once for a whole session of
// users that overlap, and once more for every sound that reopens it after a silence.
int GetAudioDeviceOpenCount();
// True while a device is open and taking the mix; an open device pauses itself while the mix
// is silent and runs again when a sound starts.
bool IsAudioDeviceRunning();
// True while a device is open, running or paused. A paused SDL device still wakes its thread
// to feed the driver silence dozens of times a second, so once the mix has been silent for a
// stretch (kAudioQuietBeforeClose) the device is closed, on a thread of its own, and SDL's
// audio layer let go with it. The next sound opens it again on the thread that starts it and
// is heard from its first sample, a couple of milliseconds later; a sound started while the
// device is being closed opens the next one as soon as the close is done (SDL cannot open one
// meanwhile). Music keeps the device open: its source sounds while it plays.
bool IsAudioDeviceOpen();

constexpr std::chrono::milliseconds kAudioQuietBeforeClose{5000};
// The stretch of silence after which the device closes.
void SetAudioQuietBeforeClose(std::chrono::milliseconds quiet);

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
