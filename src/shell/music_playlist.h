// The background-music playlist: the package member "1.mid" first, then the members named by
// the skin's [Midi] section under the keys "1" to "Count" and then "0", over and over; with
// no Count (or one below 1) "1.mid" again and again.
#pragma once

#include <cstdint>
#include <string>

class CIniFile;

class CMusicPlaylist {
public:
    // The index before the first song, and after each "1.mid" of a list without a Count.
    static constexpr std::uint16_t kBeforeFirst = 0xFFFF;
    static constexpr const char* kOpeningSong = "1.mid";

    struct Step {
        std::uint16_t index; // the index after the step
        bool opening;        // the song is "1.mid", not the [Midi] key of the index
    };
    // The step after `index` in a list of `count` songs.
    static Step NextStep(std::uint16_t index, int count);

    // Steps on and returns the member name of the song to play: "1.mid" or the [Midi] value
    // of the new index ("" when the skin names none there).
    std::string Next(const CIniFile& skin);

    std::uint16_t Index() const { return index_; }

private:
    std::uint16_t index_ = kBeforeFirst;
};
