#include "platform/audio/play_sound.h"

#include "platform/audio/audio.h"

#include <SDL2/SDL.h>

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Player {
    std::mutex mutex;
    std::shared_ptr<SoundBuffer> current;
    bool holdsOutput = false;
};

Player& ThePlayer() {
    static auto* player = new Player; // sounds may still play while the process ends
    return *player;
}

// The file's samples as 16-bit stereo at the file's rate (the mixer resamples as it plays;
// SDL's own resampler drops the last stretch of a sound); empty when it cannot be decoded.
std::vector<std::uint8_t> DecodeWave(const std::string& path, PcmFormat& format) {
    SDL_AudioSpec loaded{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &loaded, &samples, &length)) return {};
    format = {2, static_cast<unsigned long>(loaded.freq), 16, 4};
    std::vector<std::uint8_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(loaded.format, loaded.channels, loaded.freq,
                                                 AUDIO_S16LSB, 2, loaded.freq);
    if (stream && SDL_AudioStreamPut(stream, samples, static_cast<int>(length)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        // The stream hands out what it has converted so far; ask until it has no more.
        std::uint8_t block[16384];
        int got = 0;
        while ((got = SDL_AudioStreamGet(stream, block, sizeof block)) > 0)
            out.insert(out.end(), block, block + got);
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(samples);
    return out;
}

} // namespace

bool PlaySound(const std::string& path, unsigned flags) {
    Player& p = ThePlayer();
    std::unique_lock<std::mutex> lock(p.mutex);
    std::uint32_t status = 0;
    if ((flags & SND_NOSTOP) && p.current && p.current->GetStatus(status) &&
        (status & kBufferPlaying))
        return false;
    PcmFormat format;
    const std::vector<std::uint8_t> samples = DecodeWave(path, format);
    if (samples.empty()) return false;
    if (!p.holdsOutput) {
        if (!OpenAudioOutput()) return false;
        p.holdsOutput = true;
    }
    if (p.current) p.current->Stop(); // wakes a synchronous caller still waiting on it
    p.current.reset();
    std::shared_ptr<SoundBuffer> buffer = GetAudioMixer().CreateBuffer(format, samples.size());
    if (!buffer || !buffer->Write(samples.data(), samples.size()) || !buffer->Play(false))
        return false;
    p.current = buffer;
    lock.unlock();
    if (!(flags & SND_ASYNC)) buffer->WaitUntilStopped();
    return true;
}

} // namespace platform
