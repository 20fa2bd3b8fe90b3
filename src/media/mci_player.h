// The background-music player: one MIDI file at a time, played by the program's own
// synthesizer into the audio output. Positions and the length are in milliseconds; volume
// and speed in thousandths (1000 normal). Without an open file every command does nothing
// and every query gives 0.
//
// CanMciDevicePlay answers the start-up probes: "Sequencer" (music) can play when the audio
// output opens and a sound font is there (the first song loads it), "Waveaudio" (simple
// wave playback) when the audio output opens; device types are matched ignoring case, and
// any other type cannot play.
#pragma once

#include "platform/core/loop.h"

#include <memory>
#include <string>

namespace platform {
class MidiPlayer;
}

constexpr long MCIERR_HARDWARE = 262;
constexpr long MCIERR_INVALID_DEVICE_NAME = 263;

class CMCIPlayer {
public:
    CMCIPlayer();
    virtual ~CMCIPlayer();
    CMCIPlayer(const CMCIPlayer&) = delete;
    CMCIPlayer& operator=(const CMCIPlayer&) = delete;

    // Closes any open file first; with a non-empty path and a parent window, opens the file
    // and keeps its length. TRUE when the file is open: a file that is missing or no MIDI
    // file leaves the player closed.
    bool Open(platform::Hwnd parent, const std::string& file);
    void Close();
    bool IsOpen() const { return player_ != nullptr; }

    // Plays from the current position.
    void Play();
    void Pause();
    void Resume();
    // Seeking stops the music at the new position.
    void SeekStart();
    void Seek(long position);

    long GetPosition() const;
    long GetLength() const { return length_; }
    long GetVolume() const;
    void SetVolume(long volume);
    long GetSpeed() const;
    void SetSpeed(long speed);

private:
    std::unique_ptr<platform::MidiPlayer> player_;
    bool holdsOutput_ = false;
    long length_ = 0;
};

bool CanMciDevicePlay(const std::string& deviceType);

// Opens (open set) or closes the CD drive's door. The drive is the machine's default CD drive
// whatever `drive` names, as drives have no letters here. Returns 0, or the MCI error:
// MCIERR_INVALID_DEVICE_NAME without a CD drive, MCIERR_HARDWARE when the door did not move.
long SetCdDoor(bool open, int drive);
