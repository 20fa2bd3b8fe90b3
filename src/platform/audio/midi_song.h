// A Standard MIDI File read into one time-ordered list of channel events with their times in
// milliseconds, from the file's tempo map (or its SMPTE division).
//
// Every length, count and running status in the file is checked: a track that goes wrong
// ends where it went wrong, and a chunk that claims more bytes than the file holds is read
// as far as the file goes. Format 2 files (independent patterns) are played all at once, as
// format 1. System-exclusive messages are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MidiEvent {
    double ms = 0;           // from the start of the song, at normal speed
    std::uint8_t status = 0; // 0x80..0xEF: the channel message's kind and channel
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

class MidiSong {
public:
    // False when the bytes are no MIDI file (no header, no track, a division of 0).
    bool Parse(const std::uint8_t* data, std::size_t size);
    bool Load(const std::string& path);

    const std::vector<MidiEvent>& Events() const { return events_; }
    // The time of the latest track end.
    double LengthMs() const { return lengthMs_; }

private:
    std::vector<MidiEvent> events_;
    double lengthMs_ = 0;
};

} // namespace platform
