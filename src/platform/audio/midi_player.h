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
#include "platform/audio/sound_font_loader.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The sound font the synthesizer loads: the one set here, else the first of Debian's
// General MIDI fonts that exists (TimGM6mb first). An empty path restores the search.
void SetSoundFontPath(const std::string& path);
std::string GetSoundFontPath();

// True when there is a sound font for a synthesizer: a file that begins as one. The font
// itself is loaded only when a song is first opened.
bool IsMidiSynthAvailable();

class MidiPlayer : public AudioSource {
public:
    explicit MidiPlayer(AudioMixer& mixer);
    ~MidiPlayer() override;
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // Loads the song and joins the mix, stopped at the start; false (and closed) when the
    // file is no MIDI file or there is no sound font. The first song's synthesizer is made on
    // a worker thread: until it is there the song stays silent at its position, as if paused,
    // and it plays from there once it is (a font that fails to load leaves it silent).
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
    // Takes the synthesizer once it has loaded and brings it to the song's position.
    bool AdoptLoadedSynth();
    // Sends the programs, controllers and bends before the next event: they shape its notes.
    void SendControlsBeforeNext();
    bool AtEnd() const;
    double NowMs() const;
    void Anchor(double ms);

    AudioMixer& mixer_;
    mutable std::mutex mutex_;
    bool open_ = false;
    MidiSong song_;
    LoadedSynth synth_;    // empty while the sound font loads
    std::string font_;     // the sound font the synthesizer holds (or will)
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
