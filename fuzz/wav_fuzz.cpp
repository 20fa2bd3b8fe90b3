// Wave files as the sound engine and the wave classes read them, and the mixer that plays
// what they accept.
#include "media/wave.h"
#include "media/wave_file_reader.h"
#include "platform/audio/mixer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWave wave;
    wave.LoadBytes(data, size);

    WaveFormatEx format;
    std::vector<std::uint8_t> samples;
    if (ReadWaveBytes(data, size, format, samples) != kWaveOk) return 0;
    if (format.formatTag != WAVE_FORMAT_PCM) return 0;
    static platform::AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(format.ToPcm(), samples.size());
    if (!buffer) return 0;
    buffer->Write(samples.data(), samples.size());
    buffer->SetFrequency(format.samplesPerSec / 3 + 100);
    buffer->Play(true);
    float out[2 * 256];
    mixer.Render(out, 256);
    return 0;
}
