// The synthesizers that hold a sound font. Loading a General MIDI font takes a good part of a
// second, so it is done once on a worker thread and the synthesizer is then kept: a player
// that finds none ready asks for a load and takes the synthesizer once it is there, while the
// program goes on. The last synthesizer let go is kept, reset, for the next song.
//
// Every function is thread-safe and none waits for a load (but WaitForSoundFontLoads).
#pragma once

#include <chrono>
#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace platform {

// A synthesizer at the mix rate and its settings; empty when there is none.
struct LoadedSynth {
    _fluid_hashtable_t* settings = nullptr;
    _fluid_synth_t* synth = nullptr;
    explicit operator bool() const { return synth != nullptr; }
};

// The idle synthesizer holding `font`, taken; empty when there is none (yet).
LoadedSynth TakeLoadedSynth(const std::string& font);

// Starts loading `font` into a new synthesizer on a worker thread, unless one holding it is
// idle or on its way. A load still running when the process exits is waited for.
void LoadSoundFontInBackground(const std::string& font);

// True while a synthesizer holding `font` is idle or a load is running; false once the load
// has failed (the font is no sound font after all): nothing will come then.
bool IsLoadedSynthComing(const std::string& font);

// Silences and resets a synthesizer (notes, programs, controllers) and keeps it idle for the
// next song, in place of any other.
void ReturnLoadedSynth(LoadedSynth loaded, const std::string& font);

// True once a synthesizer holding a sound font has been made in this process (the font is
// then kept for the next song).
bool IsSoundFontLoaded();

// For tests: while held, a load started in the background waits before it reads the font.
void HoldSoundFontLoads(bool hold);
// For tests: waits until no load is running; false when one still runs after `timeout`.
bool WaitForSoundFontLoads(std::chrono::milliseconds timeout);

} // namespace platform
