#include "platform/audio/sound_font_loader.h"

#include "platform/audio/mixer.h"

#include <fluidsynth.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

constexpr double kSynthGain = 0.5;

std::atomic<bool> g_fontLoaded{false};

struct SynthPool {
    std::mutex mutex;
    std::condition_variable changed;
    LoadedSynth idle;
    std::string idleFont;
    bool loading = false;
    bool held = false;
    std::thread worker; // the last load's thread, joined when the next starts or at exit
};

SynthPool& Pool() {
    // Kept to the end of the process: a load may still finish while statics are destroyed.
    static auto* pool = new SynthPool;
    return *pool;
}

// Waits, as the process exits, for a load still running: the library must not be torn down
// under it.
struct JoinLoadAtExit {
    ~JoinLoadAtExit() {
        SynthPool& pool = Pool();
        std::thread worker;
        {
            std::lock_guard<std::mutex> lock(pool.mutex);
            pool.held = false;
            worker = std::move(pool.worker);
        }
        pool.changed.notify_all();
        if (worker.joinable()) worker.join();
    }
};

void DeleteSynth(LoadedSynth loaded) {
    delete_fluid_synth(loaded.synth);
    delete_fluid_settings(loaded.settings);
}

// A synthesizer at the mix rate with the sound font loaded; empty (nothing left behind) when
// it cannot be made.
LoadedSynth MakeSynth(const std::string& font) {
    LoadedSynth loaded;
    loaded.settings = new_fluid_settings();
    if (!loaded.settings) return {};
    fluid_settings_setnum(loaded.settings, "synth.sample-rate", kAudioRate);
    fluid_settings_setnum(loaded.settings, "synth.gain", kSynthGain);
    // Samples are read when a song first plays a preset, not all at once with the font: a
    // General MIDI font holds far more instruments than a song uses.
    fluid_settings_setint(loaded.settings, "synth.dynamic-sample-loading", 1);
    loaded.synth = new_fluid_synth(loaded.settings);
    if (loaded.synth && fluid_synth_sfload(loaded.synth, font.c_str(), 1) != FLUID_FAILED)
        return loaded;
    if (loaded.synth) delete_fluid_synth(loaded.synth);
    delete_fluid_settings(loaded.settings);
    return {};
}

void LoadOnWorker(const std::string& font) {
    SynthPool& pool = Pool();
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        pool.changed.wait(lock, [&] { return !pool.held; });
    }
    const LoadedSynth loaded = MakeSynth(font);
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (loaded) {
            if (pool.idle) DeleteSynth(pool.idle);
            pool.idle = loaded;
            pool.idleFont = font;
            g_fontLoaded = true;
        }
        pool.loading = false;
    }
    pool.changed.notify_all();
}

void QuietLibraryLog() {
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        // Failures are reported by our results; the library's own log would only add noise.
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

LoadedSynth TakeLoadedSynth(const std::string& font) {
    SynthPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (!pool.idle || pool.idleFont != font) return {};
    const LoadedSynth taken = pool.idle;
    pool.idle = {};
    return taken;
}

void LoadSoundFontInBackground(const std::string& font) {
    static JoinLoadAtExit joinAtExit;
    QuietLibraryLog();
    SynthPool& pool = Pool();
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (font.empty() || pool.loading || (pool.idle && pool.idleFont == font)) return;
        pool.loading = true;
        finished = std::move(pool.worker);
        pool.worker = std::thread(LoadOnWorker, font);
    }
    if (finished.joinable()) finished.join(); // it has already handed its synthesizer over
}

bool IsLoadedSynthComing(const std::string& font) {
    SynthPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.loading || (pool.idle && pool.idleFont == font);
}

void ReturnLoadedSynth(LoadedSynth loaded, const std::string& font) {
    if (!loaded) return;
    fluid_synth_all_sounds_off(loaded.synth, -1);
    fluid_synth_system_reset(loaded.synth);
    SynthPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.idle) DeleteSynth(pool.idle);
    pool.idle = loaded;
    pool.idleFont = font;
}

bool IsSoundFontLoaded() {
    return g_fontLoaded;
}

void HoldSoundFontLoads(bool hold) {
    SynthPool& pool = Pool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.held = hold;
    }
    pool.changed.notify_all();
}

bool WaitForSoundFontLoads(std::chrono::milliseconds timeout) {
    SynthPool& pool = Pool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    return pool.changed.wait_for(lock, timeout, [&] { return !pool.loading; });
}

} // namespace platform
