// Background music: a MIDI song played by FluidSynth with a General MIDI sound font, mixed
// on the music line. The song advances only as the mix is rendered, so its position is
// exact to the frame whether a device or a test pulls the mix.
//
// Position and length are in milliseconds of the song; speed and volume are in thousandths
// (1000 is normal speed and full volume). Once the song has played to its end the position
// stays at the length.
#pragma once

#include "platform/audio/midi_song.h"
#include "platform/audio/mixer.h"

#include <mutex>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace platform {

// The sound font the synthesizer loads: the one set here, else the first of Debian's
// General MIDI fonts that exists (TimGM6mb first). An empty path restores the search.
void SetSoundFontPath(const std::string& path);
std::string GetSoundFontPath();

// True when there is a sound font for a synthesizer: a file that begins as one. The font
// itself is loaded only when a song is first opened.
bool IsMidiSynthAvailable();

// True once a synthesizer holding a sound font has been made in this process (the font is
// then kept for the next song).
bool IsSoundFontLoaded();

class MidiPlayer : public AudioSource {
public:
    explicit MidiPlayer(AudioMixer& mixer);
    ~MidiPlayer() override;
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // Loads the song and a synthesizer and joins the mix, stopped at the start; false (and
    // closed) when the file is no MIDI file or no synthesizer can be made.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;

    // Plays from the current position; Pause silences the notes and keeps the position.
    void Play();
    void Pause();
    bool IsPlaying() const;
    void Seek(long ms);

    long GetPosition() const;
    long GetLength() const;
    void SetVolume(long volume); // 0..2000
    long GetVolume() const;
    void SetSpeed(long speed); // 1..100000
    long GetSpeed() const;

    void MixInto(float* stereo, int frames, float gainLeft, float gainRight) override;
    bool IsSounding() const override;

private:
    void Dispatch(const MidiEvent& e);
    bool AtEnd() const;
    double NowMs() const;
    void Anchor(double ms);

    AudioMixer& mixer_;
    mutable std::mutex mutex_;
    MidiSong song_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::string font_;     // the sound font the synthesizer holds
    std::size_t next_ = 0; // the first event not yet sent
    // The song's time counts frames from an anchor, so it carries no rounding drift.
    double anchorMs_ = 0;
    std::uint64_t framesSinceAnchor_ = 0;
    bool playing_ = false;
    long volume_ = 1000;
    long speed_ = 1000;
    std::vector<float> scratch_;
};

} // namespace platform
