// Listening to the program's mix in tests that open the output pulled: the next frames are
// rendered by the test itself and measured.
#pragma once

#include "platform/audio/audio.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace mixtest {

// The next `frames` frames of the mix, left and right interleaved.
inline std::vector<float> Pull(int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    platform::GetAudioMixer().Render(out.data(), frames);
    return out;
}

// The root mean square of the next `frames` frames of the mix, both channels: 0 exactly when
// nothing sounded.
inline double RenderedRms(int frames) {
    const std::vector<float> out = Pull(frames);
    double sum = 0;
    for (float s : out)
        sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(out.size()));
}

} // namespace mixtest
