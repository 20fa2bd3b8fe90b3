/*
 * Lists audio devices and records from the default capture device through SDL's queue. Open starts
 * SDL's audio subsystem and leaves the device paused; Start lets the queue fill, and Available and
 * Read drain it. SDL counts subsystem initializations, so a successful InitAudio is matched by one
 * SDL_QuitSubSystem, which for an open device happens in Close. Setup and teardown hold the SDL
 * audio lock.
 */
#include "platform/audio/capture.h"

#include "platform/audio/sdl_audio_lock.h"

#include <SDL2/SDL.h>

namespace platform {

namespace {

bool InitAudio() {
    // Set before SDL starts, since otherwise SDL may install its own SIGINT and SIGTERM handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

} // namespace

std::vector<std::string> ListAudioDevices(bool capture) {
    std::vector<std::string> names;
    std::lock_guard<std::mutex> sdl(SdlAudioLock());
    if (!InitAudio()) return names;
    const int count = SDL_GetNumAudioDevices(capture ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0);
        // A null name becomes an empty one, so positions in the list still match SDL's device
        // indexes.
        names.emplace_back(name ? name : "");
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

AudioCapture::~AudioCapture() {
    Close();
}

bool AudioCapture::Open(const PcmFormat& format) {
    // Runs before the lock is taken, because Close locks the same non-recursive mutex.
    Close();
    if (!IsSupportedPcm(format)) return false;
    std::lock_guard<std::mutex> sdl(SdlAudioLock());
    if (!InitAudio()) return false;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 1024;
    // No callback: SDL queues what it records until we dequeue it.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    // Close does nothing while device_ is 0, so a failed open has to give the subsystem back here.
    if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device_ != 0;
}

void AudioCapture::Close() {
    if (device_ == 0) return;
    std::lock_guard<std::mutex> sdl(SdlAudioLock());
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void AudioCapture::Start() {
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void AudioCapture::Stop() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
}

void AudioCapture::Clear() {
    if (device_) SDL_ClearQueuedAudio(device_);
}

std::size_t AudioCapture::Available() const {
    return device_ ? SDL_GetQueuedAudioSize(device_) : 0;
}

std::size_t AudioCapture::Read(void* out, std::size_t bytes) {
    if (!device_) return 0;
    return SDL_DequeueAudio(device_, out, static_cast<Uint32>(bytes));
}

} // namespace platform
