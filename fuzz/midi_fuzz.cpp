// The MIDI file reader behind background music.
#include "platform/audio/midi_song.h"

#include <cstddef>
#include <cstdint>

// Parses the input as a song and, if that succeeds, reads every event's time, so the event list is
// walked too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::MidiSong song;
    if (song.Parse(data, size)) {
        double last = 0;
        for (const platform::MidiEvent& event : song.Events())
            last += event.ms;
        (void)last;
    }
    return 0;
}
