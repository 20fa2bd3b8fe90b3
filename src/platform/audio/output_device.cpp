#include "platform/audio/output_device.h"

#include "platform/audio/sdl_audio_lock.h"

#include <SDL2/SDL.h>

#include <pthread.h>

namespace platform {

std::mutex& SdlAudioLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

namespace {

// Closes a device and lets go of the audio layer its opening took: slow (tens of milliseconds
// on the dummy driver, about a hundred on ALSA, which plays out what it holds).
void CloseSdlDevice(SDL_AudioDeviceID device) {
    std::lock_guard<std::mutex> sdl(SdlAudioLock());
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

OutputDevice::OutputDevice(AudioMixer& mixer, std::chrono::milliseconds quietBeforeClose)
    : mixer_(mixer), quietBeforeClose_(quietBeforeClose) {}

OutputDevice::~OutputDevice() {
    Stop();
}

bool OutputDevice::Start() {
    {
        std::lock_guard<std::mutex> lock(deviceMutex_);
        if (!OpenLocked()) return false;
        {
            std::lock_guard<std::mutex> quiet(quietMutex_);
            quiet_ = false;
            stopping_ = false;
        }
        // It runs until its first silent block.
        SDL_PauseAudioDevice(device_, 0);
    }
    closer_ = std::thread([this] { CloseWhenQuiet(); });
    mixer_.SetWakeHandler([this] { Wake(); });
    return true;
}

void OutputDevice::Stop() {
    // A wake in progress ends before this returns; none comes after.
    mixer_.SetWakeHandler(nullptr);
    {
        std::lock_guard<std::mutex> quiet(quietMutex_);
        stopping_ = true;
    }
    quietChanged_.notify_all();
    if (closer_.joinable()) closer_.join();
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (device_ != 0) CloseSdlDevice(device_);
    device_ = 0;
    rendering_ = 0;
    reopenWanted_ = false;
}

bool OutputDevice::IsOpen() {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    return device_ != 0 || closing_;
}

bool OutputDevice::IsRunning() {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

int OutputDevice::OpenCount() {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    return opened_;
}

void OutputDevice::SetQuietBeforeClose(std::chrono::milliseconds quiet) {
    {
        std::lock_guard<std::mutex> lock(quietMutex_);
        quietBeforeClose_ = quiet;
    }
    quietChanged_.notify_all();
}

bool OutputDevice::OpenLocked() {
    std::lock_guard<std::mutex> sdl(SdlAudioLock());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Render;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our float stereo to whatever the device takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused: its render knows it before it runs.
    device_ = device;
    rendering_ = device;
    ++opened_;
    return true;
}

void OutputDevice::SetQuiet(bool quiet) {
    {
        std::lock_guard<std::mutex> lock(quietMutex_);
        quiet_ = quiet;
    }
    quietChanged_.notify_all();
}

// Runs on SDL's audio thread with the device locked. Pausing and resuming both hold that lock,
// so a sound started while this block was rendered resumes the device after the pause below.
void OutputDevice::Render(void* self, std::uint8_t* stream, int bytes) {
    auto& device = *static_cast<OutputDevice*>(self);
    const bool sounding = device.mixer_.Render(reinterpret_cast<float*>(stream),
                                               bytes / static_cast<int>(2 * sizeof(float)));
    if (sounding) return;
    SDL_PauseAudioDevice(device.rendering_.load(), 1);
    device.SetQuiet(true);
}

void OutputDevice::ResumeLocked() {
    SDL_LockAudioDevice(device_);
    SetQuiet(false);
    SDL_PauseAudioDevice(device_, 0);
    SDL_UnlockAudioDevice(device_);
}

// On the thread that started a sound, with the mixer's wake lock held.
void OutputDevice::Wake() {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (closing_) {
        // SDL cannot open a device while one closes: the closing thread opens it when done.
        reopenWanted_ = true;
        return;
    }
    ReopenOrResumeLocked();
}

void OutputDevice::ReopenOrResumeLocked() {
    if (device_ != 0 || OpenLocked()) {
        ResumeLocked();
        return;
    }
    // The device went while it was closed: the sounds are lost as they would be with it, and
    // the next start after a restore tries again.
    mixer_.LoseBuffers();
}

void OutputDevice::CloseWhenQuiet() {
    pthread_setname_np(pthread_self(), "audio closer");
    std::unique_lock<std::mutex> quiet(quietMutex_);
    for (;;) {
        quietChanged_.wait(quiet, [this] { return stopping_ || quiet_; });
        if (stopping_) break;
        const bool interrupted = quietChanged_.wait_for(quiet, quietBeforeClose_,
                                                        [this] { return stopping_ || !quiet_; });
        if (interrupted) continue;
        quiet.unlock();
        CloseIfStillQuiet();
        quiet.lock();
    }
    // SDL keeps state per thread (its error text) that it frees by itself only for threads of
    // its own making.
    SDL_TLSCleanup();
}

void OutputDevice::CloseIfStillQuiet() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard<std::mutex> lock(deviceMutex_);
        {
            // A wake that came after the stretch ended keeps the device.
            std::lock_guard<std::mutex> quiet(quietMutex_);
            if (!quiet_ || stopping_ || device_ == 0) return;
            quiet_ = false;
        }
        device = device_;
        device_ = 0;
        closing_ = true;
    }
    // Outside the device lock: a sound started meanwhile waits for nothing.
    CloseSdlDevice(device);
    std::lock_guard<std::mutex> lock(deviceMutex_);
    closing_ = false;
    if (!reopenWanted_) return;
    reopenWanted_ = false;
    ReopenOrResumeLocked();
}

} // namespace platform
