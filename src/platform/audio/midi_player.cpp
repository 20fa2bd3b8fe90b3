#include "platform/audio/midi_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr int kChunkFrames = 256;
constexpr double kSynthGain = 0.5;

std::mutex g_fontMutex;
std::string g_fontPath;
std::atomic<bool> g_fontLoaded{false};

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Loading the sound font takes a good part of a second, so the last synthesizer let go is
// kept, reset, for the next song (songs follow one another).
struct IdleSynth {
    std::mutex mutex;
    std::string font;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

IdleSynth& Idle() {
    static auto* idle = new IdleSynth; // kept to the end of the process
    return *idle;
}

void DeleteSynth(fluid_settings_t* settings, fluid_synth_t* synth) {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

// A synthesizer at the mix rate with the sound font loaded; false (nothing left behind)
// when it cannot be made.
bool TakeSynth(fluid_settings_t*& settings, fluid_synth_t*& synth, std::string& font) {
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        // Failures are reported by our results; the library's own log would only add noise.
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
    font = GetSoundFontPath();
    if (font.empty()) return false;
    {
        IdleSynth& idle = Idle();
        std::lock_guard<std::mutex> lock(idle.mutex);
        if (idle.synth && idle.font == font) {
            settings = idle.settings;
            synth = idle.synth;
            idle.settings = nullptr;
            idle.synth = nullptr;
            return true;
        }
    }
    settings = new_fluid_settings();
    if (!settings) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kAudioRate);
    fluid_settings_setnum(settings, "synth.gain", kSynthGain);
    // Samples are read when a song first plays a preset, not all at once with the font: a
    // General MIDI font holds far more instruments than a song uses.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth = new_fluid_synth(settings);
    if (synth && fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED) {
        g_fontLoaded = true;
        return true;
    }
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
    return false;
}

// Silences and resets a synthesizer (notes, programs, controllers) and keeps it idle.
void ReturnSynth(fluid_settings_t* settings, fluid_synth_t* synth, const std::string& font) {
    fluid_synth_all_sounds_off(synth, -1);
    fluid_synth_system_reset(synth);
    IdleSynth& idle = Idle();
    std::lock_guard<std::mutex> lock(idle.mutex);
    if (idle.synth) DeleteSynth(idle.settings, idle.synth);
    idle.font = font;
    idle.settings = settings;
    idle.synth = synth;
}

bool IsNoteEvent(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

} // namespace

void SetSoundFontPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    g_fontPath = path;
}

std::string GetSoundFontPath() {
    {
        std::lock_guard<std::mutex> lock(g_fontMutex);
        if (!g_fontPath.empty()) return FileExists(g_fontPath) ? g_fontPath : std::string();
    }
    for (const char* candidate :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (FileExists(candidate)) return candidate;
    return {};
}

bool IsMidiSynthAvailable() {
    const std::string font = GetSoundFontPath();
    if (font.empty()) return false;
    // A sound font is a RIFF file of form "sfbk"; the 6 MB of it wait for the first song.
    std::ifstream in(font, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head)) return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

bool IsSoundFontLoaded() {
    return g_fontLoaded;
}

MidiPlayer::MidiPlayer(AudioMixer& mixer) : mixer_(mixer), scratch_(2 * kChunkFrames) {}

MidiPlayer::~MidiPlayer() {
    Close();
}

bool MidiPlayer::Open(const std::string& path) {
    Close();
    MidiSong song;
    if (!song.Load(path)) return false;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string font;
    if (!TakeSynth(settings, synth, font)) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        song_ = std::move(song);
        settings_ = settings;
        synth_ = synth;
        font_ = font;
        next_ = 0;
        Anchor(0);
        playing_ = false;
    }
    mixer_.AddSource(this, AudioLine::Music);
    return true;
}

void MidiPlayer::Close() {
    if (!IsOpen()) return;
    mixer_.RemoveSource(this); // no render runs past this point
    std::lock_guard<std::mutex> lock(mutex_);
    ReturnSynth(settings_, synth_, font_);
    synth_ = nullptr;
    settings_ = nullptr;
    song_ = MidiSong();
    next_ = 0;
    Anchor(0);
    playing_ = false;
}

bool MidiPlayer::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return synth_ != nullptr;
}

void MidiPlayer::Play() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!synth_) return;
        playing_ = true;
    }
    mixer_.Wake(); // unlocked: a wake waits for the render in progress, which takes our lock
}

void MidiPlayer::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_) return;
    playing_ = false;
    fluid_synth_all_sounds_off(synth_, -1);
}

bool MidiPlayer::IsPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_ && !AtEnd();
}

void MidiPlayer::Seek(long ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_) return;
    const double target = std::clamp(static_cast<double>(ms), 0.0, song_.LengthMs());
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_system_reset(synth_);
    // Programs, controllers and bends before the target shape the notes after it.
    const auto& events = song_.Events();
    for (next_ = 0; next_ < events.size() && events[next_].ms < target; ++next_)
        if (!IsNoteEvent(events[next_].status)) Dispatch(events[next_]);
    Anchor(target);
}

namespace {

// Whole milliseconds as the player reports them. A crafted file can claim a length far
// beyond any integer; the report stops at the largest 32-bit count, as the system's own
// millisecond counts do.
long WholeMs(double ms) {
    return static_cast<long>(std::min(std::floor(ms + 1e-6), 2147483647.0));
}

} // namespace

long MidiPlayer::GetPosition() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return WholeMs(std::min(NowMs(), song_.LengthMs()));
}

long MidiPlayer::GetLength() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return WholeMs(song_.LengthMs());
}

void MidiPlayer::SetVolume(long volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = std::clamp(volume, 0L, 2000L);
}

long MidiPlayer::GetVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

void MidiPlayer::SetSpeed(long speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    Anchor(NowMs());
    speed_ = std::clamp(speed, 1L, 100000L);
}

long MidiPlayer::GetSpeed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_;
}

double MidiPlayer::NowMs() const {
    return anchorMs_ + static_cast<double>(framesSinceAnchor_) * 1000.0 / kAudioRate *
                           static_cast<double>(speed_) / 1000.0;
}

void MidiPlayer::Anchor(double ms) {
    anchorMs_ = ms;
    framesSinceAnchor_ = 0;
}

bool MidiPlayer::AtEnd() const {
    return next_ >= song_.Events().size() && NowMs() >= song_.LengthMs();
}

void MidiPlayer::Dispatch(const MidiEvent& e) {
    const int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth_, channel, e.data1);
        break;
    case 0x90:
        if (e.data2 == 0)
            fluid_synth_noteoff(synth_, channel, e.data1);
        else
            fluid_synth_noteon(synth_, channel, e.data1, e.data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth_, channel, e.data1, e.data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth_, channel, e.data1, e.data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth_, channel, e.data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, e.data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth_, channel, e.data1 | (e.data2 << 7));
        break;
    }
}

void MidiPlayer::MixInto(float* stereo, int frames, float gainLeft, float gainRight) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_ || !playing_) return;
    const auto& events = song_.Events();
    const double msPerFrame = 1000.0 / kAudioRate * static_cast<double>(speed_) / 1000.0;
    const float volume = static_cast<float>(volume_) / 1000.0f;
    const float left = gainLeft * volume;
    const float right = gainRight * volume;
    int done = 0;
    while (done < frames) {
        const double now = NowMs();
        while (next_ < events.size() && events[next_].ms <= now)
            Dispatch(events[next_++]);
        int chunk = std::min(frames - done, kChunkFrames);
        if (next_ < events.size()) {
            // Stop the chunk at the next event, so every event starts on its own frame.
            const double until = std::ceil((events[next_].ms - now) / msPerFrame);
            chunk = static_cast<int>(std::clamp(until, 1.0, static_cast<double>(chunk)));
        } else if (AtEnd() && fluid_synth_get_active_voice_count(synth_) == 0) {
            return; // the song is over and its last notes have died away
        }
        float* out = scratch_.data();
        fluid_synth_write_float(synth_, chunk, out, 0, 2, out, 1, 2);
        float* mix = stereo + 2 * done;
        for (int i = 0; i < chunk; ++i) {
            mix[2 * i] += out[2 * i] * left;
            mix[2 * i + 1] += out[2 * i + 1] * right;
        }
        framesSinceAnchor_ += static_cast<std::uint64_t>(chunk);
        done += chunk;
    }
}

bool MidiPlayer::IsSounding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_ || !playing_) return false;
    return !AtEnd() || fluid_synth_get_active_voice_count(synth_) > 0;
}

} // namespace platform
