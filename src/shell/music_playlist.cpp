#include "shell/music_playlist.h"

#include "foundation/ini_file.h"

#include <algorithm>

CMusicPlaylist::Step CMusicPlaylist::NextStep(std::uint16_t index, int count) {
    if (index == kBeforeFirst) return {0, true};
    if (count < 1) return {kBeforeFirst, true};
    // The index is 16 bits and its top value means "before the first song": a longer list
    // ends below it rather than wrapping into it.
    const int last = std::min(count, kBeforeFirst - 1);
    return {static_cast<std::uint16_t>(index >= last ? 0 : index + 1), false};
}

std::string CMusicPlaylist::Next(const CIniFile& skin) {
    const Step step = NextStep(index_, skin.GetInt("Midi", "Count", 0));
    index_ = step.index;
    if (step.opening) return kOpeningSong;
    return skin.GetString("Midi", std::to_string(index_), "");
}
