/*
 * Plays a MIDI song through FluidSynth as a source of the mixer. Open parses the song, takes a
 * loaded synthesizer or asks for one, and joins the mix; from then on the mixer pulls sound
 * through MixInto, which sends the events that are due and renders up to the next one. Song time
 * is the count of rendered frames since an anchor, scaled by the speed. mutex_ guards the state,
 * and because the mixer calls in with its own lock held, calls out to the mixer are made without
 * mutex_.
 */
#include "platform/audio/midi_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr int kChunkFrames = 256;

std::mutex g_fontMutex;
std::string g_fontPath;

bool FileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a font counts while a directory does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsNoteEvent(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    // Key pressure (0xA0) belongs to a sounding note, so it is left out with the notes when
    // controls are replayed.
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
        // A path that was set but names no file gives an empty result; the search below is only
        // for when none was set.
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
    // Bytes 4 to 7 hold the RIFF chunk's size and are not compared.
    char head[12] = {};
    if (!in.read(head, sizeof head)) return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

MidiPlayer::MidiPlayer(AudioMixer& mixer) : mixer_(mixer), scratch_(2 * kChunkFrames) {}

MidiPlayer::~MidiPlayer() {
    // The mixer keeps a plain pointer to this player, so it must be taken out before the members
    // go.
    Close();
}

bool MidiPlayer::Open(const std::string& path) {
    Close();
    MidiSong song;
    if (!song.Load(path)) return false;
    const std::string font = GetSoundFontPath();
    if (font.empty()) return false;
    LoadedSynth synth = TakeLoadedSynth(font);
    if (!synth) LoadSoundFontInBackground(font); // the render takes it once it is there
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        song_ = std::move(song);
        synth_ = synth;
        font_ = font;
        next_ = 0;
        Anchor(0);
        playing_ = false;
    }
    // Outside the block above: the mixer locks itself here, while a render holds that lock and
    // then takes mutex_. Holding both in the opposite order could deadlock.
    mixer_.AddSource(this, AudioLine::Music);
    return true;
}

void MidiPlayer::Close() {
    if (!IsOpen()) return;
    mixer_.RemoveSource(this); // no render runs past this point
    std::lock_guard<std::mutex> lock(mutex_);
    // A synthesizer still loading is kept idle by the loader for the next song.
    ReturnLoadedSynth(synth_, font_);
    synth_ = {};
    open_ = false;
    song_ = MidiSong();
    next_ = 0;
    Anchor(0);
    playing_ = false;
}

bool MidiPlayer::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

void MidiPlayer::Play() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return;
        // Playing does not rewind: at the end of the song, a Seek is needed before anything sounds
        // again.
        playing_ = true;
    }
    mixer_.Wake(); // unlocked: a wake waits for the render in progress, which takes our lock
}

void MidiPlayer::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    playing_ = false;
    if (synth_) fluid_synth_all_sounds_off(synth_.synth, -1);
}

bool MidiPlayer::IsPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Turns false at the song's end although playing_ stays set, so that MixInto can go on
    // rendering the last notes as they fade.
    return playing_ && !AtEnd();
}

void MidiPlayer::Seek(long ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    const double target = std::clamp(static_cast<double>(ms), 0.0, song_.LengthMs());
    const auto& events = song_.Events();
    next_ = 0;
    // Stops at the first event not earlier than the target, so notes that begin exactly there are
    // still sent.
    while (next_ < events.size() && events[next_].ms < target)
        ++next_;
    if (synth_) {
        fluid_synth_all_sounds_off(synth_.synth, -1);
        // The reset drops programs, controllers and bends from the old position; replaying those
        // before the new one restores what its notes need. Without a synthesizer this waits for
        // AdoptLoadedSynth.
        fluid_synth_system_reset(synth_.synth);
        SendControlsBeforeNext();
    }
    Anchor(target);
}

void MidiPlayer::SendControlsBeforeNext() {
    const auto& events = song_.Events();
    for (std::size_t i = 0; i < next_; ++i)
        if (!IsNoteEvent(events[i].status)) Dispatch(events[i]);
}

bool MidiPlayer::AdoptLoadedSynth() {
    synth_ = TakeLoadedSynth(font_);
    if (!synth_) return false;
    SendControlsBeforeNext();
    return true;
}

namespace {

// Whole milliseconds as the player reports them. A crafted file can claim a length far
// beyond any integer; the report stops at the largest 32-bit count, as the system's own
// millisecond counts do.
long WholeMs(double ms) {
    // The small addition keeps a time such as 1999.9999999 from being reported as 1999.
    return static_cast<long>(std::min(std::floor(ms + 1e-6), 2147483647.0));
}

} // namespace

long MidiPlayer::GetPosition() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // NowMs runs on past the length while the last notes fade, hence the limit.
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
    // Fixes the time reached at the old speed before the new one applies. Without it, one second
    // played at 1000 would jump from 1000 ms to 2000 ms when the speed became 2000.
    Anchor(NowMs());
    speed_ = std::clamp(speed, 1L, 100000L);
}

long MidiPlayer::GetSpeed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_;
}

double MidiPlayer::NowMs() const {
    // With speed 500, kAudioRate frames (one second of output) advance the song by 500 ms.
    return anchorMs_ + static_cast<double>(framesSinceAnchor_) * 1000.0 / kAudioRate *
                           static_cast<double>(speed_) / 1000.0;
}

void MidiPlayer::Anchor(double ms) {
    anchorMs_ = ms;
    framesSinceAnchor_ = 0;
}

bool MidiPlayer::AtEnd() const {
    // Both tests are needed: the track end may come well after the last event, and events due at
    // the very end must be sent first.
    return next_ >= song_.Events().size() && NowMs() >= song_.LengthMs();
}

void MidiPlayer::Dispatch(const MidiEvent& e) {
    // Callers hold mutex_ and have made sure that synth_ is loaded.
    fluid_synth_t* synth = synth_.synth;
    const int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, e.data1);
        break;
    case 0x90:
        // By MIDI convention a note-on with velocity 0 is a note-off.
        if (e.data2 == 0)
            fluid_synth_noteoff(synth, channel, e.data1);
        else
            fluid_synth_noteon(synth, channel, e.data1, e.data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, e.data1, e.data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, e.data1, e.data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, e.data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, e.data1);
        break;
    case 0xE0:
        // Two 7-bit halves, low first: 0x00 and 0x40 give 8192, the centre position.
        fluid_synth_pitch_bend(synth, channel, e.data1 | (e.data2 << 7));
        break;
    }
}

void MidiPlayer::MixInto(float* stereo, int frames, float gainLeft, float gainRight) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The song's time stands still until the synthesizer can sound its first notes.
    if (!open_ || !playing_ || (!synth_ && !AdoptLoadedSynth())) return;
    const auto& events = song_.Events();
    const double msPerFrame = 1000.0 / kAudioRate * static_cast<double>(speed_) / 1000.0;
    const float volume = static_cast<float>(volume_) / 1000.0f;
    const float left = gainLeft * volume;
    const float right = gainRight * volume;
    int done = 0;
    while (done < frames) {
        const double now = NowMs();
        // Sends everything due, so the events of a chord all start on the same frame.
        while (next_ < events.size() && events[next_].ms <= now)
            Dispatch(events[next_++]);
        int chunk = std::min(frames - done, kChunkFrames);
        if (next_ < events.size()) {
            // Stop the chunk at the next event, so every event starts on its own frame.
            const double until = std::ceil((events[next_].ms - now) / msPerFrame);
            // Rounded up so that the event is due when the chunk ends: 2.3 frames away gives 3.
            // The minimum of 1 guarantees that the loop advances, and the maximum keeps the chunk
            // within scratch_.
            chunk = static_cast<int>(std::clamp(until, 1.0, static_cast<double>(chunk)));
        } else if (AtEnd() && fluid_synth_get_active_voice_count(synth_.synth) == 0) {
            return; // the song is over and its last notes have died away
        }
        float* out = scratch_.data();
        // Offsets 0 and 1 with a stride of 2 make FluidSynth write both channels interleaved into
        // one buffer.
        fluid_synth_write_float(synth_.synth, chunk, out, 0, 2, out, 1, 2);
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
    if (!open_ || !playing_) return false;
    // While the font loads the output keeps running, so that the render takes it at once.
    if (!synth_) return IsLoadedSynthComing(font_);
    // Stays true after the last event while voices still fade, so their tails are not cut off.
    return !AtEnd() || fluid_synth_get_active_voice_count(synth_.synth) > 0;
}

} // namespace platform
