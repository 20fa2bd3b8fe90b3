// One sound of the sound-effects engine: a wave file's format, the sound buffer that plays its
// samples and the file's path, with the sound's play mode, fade mode and playing mark.
//
// The buffer holds the only copy of the samples: the engine keeps every sound it has played
// for the session, so a second copy would double what each costs. A lost buffer is refilled
// from the file.
//
// Volumes are attenuations in hundredths of a decibel (0 full, -10000 silence), pan runs from
// -10000 (left) to 10000 (right), frequencies are in hertz. Every operation on a sound that
// lacks its format or buffer fails.
#pragma once

#include "media/wave_format.h"
#include "platform/audio/mixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int kPlayOnce = 1;
constexpr int kPlayLoop = 2;
constexpr int kFadeNone = 0;
constexpr int kFadeIn = 1;
constexpr int kFadeOut = 2;

class CSoundData {
public:
    explicit CSoundData(std::uint16_t group);
    virtual ~CSoundData();
    CSoundData(const CSoundData&) = delete;
    CSoundData& operator=(const CSoundData&) = delete;

    // The samples and format read from the wave file at `path`.
    void SetData(std::vector<std::uint8_t> data, const WaveFormatEx& format, std::string path);
    // Makes the buffer (PCM only, as a wave file's samples), copies the samples in and lets
    // them go; only for a sound with format and samples and no buffer yet.
    bool CreateBuffer();
    bool IsValid() const;
    std::uint16_t GetGroup() const { return group_; }

    // Rewinds a buffer that is playing, then plays it in the play mode and sets the mark.
    bool Play();
    // Stops a sound that has the mark and clears it; a sound without it is left alone.
    bool Stop();
    // Brings a lost buffer back with its samples, read again from the file, playing again
    // when it has the mark. A file that is gone or no longer has the sound's format leaves
    // the buffer lost (and failing to play) for the next try.
    bool Restore();
    bool FadeInStep();
    bool FadeOutStep();

    bool GetStatus(std::uint32_t& status) const;
    bool IsPlaying() const { return playing_; }

    bool GetVolume(long& volume) const;
    // Held inside [floor, ceiling], except that silence (-10000) is set as it is.
    bool SetVolume(long volume);
    bool GetFrequency(unsigned long& frequency) const;
    bool SetFrequency(unsigned long frequency); // held inside [100, 100000]
    bool GetPan(long& pan) const;
    bool SetPan(long pan); // held inside [-10000, 10000]
    bool GetPosition(unsigned long& play, unsigned long& write) const;
    bool SetPosition(unsigned long position);

    int GetPlayMode() const { return playMode_; }
    void SetPlayMode(int mode) { playMode_ = mode; } // takes effect at the next play
    int GetFadeMode() const { return fadeMode_; }
    // Stores the mode and sets the volume to the floor for a fade in, else to the ceiling.
    bool SetFadeMode(int mode);
    void SetVolumeRange(long floor, long ceiling, long fadeStep);

private:
    std::uint16_t group_;
    std::vector<std::uint8_t> data_; // only until the buffer is made
    std::unique_ptr<WaveFormatEx> format_;
    std::string path_;
    int playMode_ = kPlayOnce;
    int fadeMode_ = kFadeNone;
    std::unique_ptr<platform::SoundBuffer> buffer_;
    bool playing_ = false;
    long floor_ = -4000;
    long ceiling_ = 0;
    long fadeStep_ = 200;
};
