#include "platform/audio/audio.h"

#include "platform/core/files.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace platform {

namespace {

struct OutputState {
    std::mutex mutex;
    int users = 0;
    bool pulled = false;
    SDL_AudioDeviceID device = 0;
    int devicesOpened = 0;
    bool linesLoaded = false;
    bool linesChanged = false;

    std::mutex listenerMutex;
    std::map<int, AudioLineListener> listeners;
    int nextToken = 1;
};

// Lives for the whole process: buffers and sources may outlast any scope.
OutputState& State() {
    static auto* state = new OutputState;
    return *state;
}

// The open device, for its callback and for waking it; 0 while none is open.
std::atomic<SDL_AudioDeviceID> g_runningDevice{0};

const char* LineName(AudioLine line) {
    return line == AudioLine::Music ? "music" : "effects";
}

std::string LinesFile() {
    return GetConfigHome() + "qinvar16/mixer.txt";
}

void LoadLines() {
    std::string text;
    if (!ReadWholeFile(LinesFile(), text)) return;
    std::istringstream in(text);
    std::string name;
    unsigned left = 0, right = 0;
    while (in >> name >> left >> right) {
        for (AudioLine line : {AudioLine::Effects, AudioLine::Music}) {
            if (name != LineName(line)) continue;
            GetAudioMixer().SetLineVolume(line, 0, left);
            GetAudioMixer().SetLineVolume(line, 1, right);
        }
    }
}

void SaveLines() {
    std::ostringstream out;
    for (AudioLine line : {AudioLine::Effects, AudioLine::Music})
        out << LineName(line) << ' ' << GetAudioMixer().GetLineVolume(line, 0) << ' '
            << GetAudioMixer().GetLineVolume(line, 1) << '\n';
    std::error_code ec;
    std::filesystem::create_directories(GetConfigHome() + "qinvar16", ec);
    WriteFileAtomically(LinesFile(), out.str());
}

// Runs on SDL's audio thread with the device locked. A device left running through a silence
// would wake to render nothing dozens of times a second, so it pauses itself once the mix has
// gone quiet; whatever starts a sound resumes it (ResumeDevice). Both hold the device's lock,
// so a sound started while this block was rendered resumes the device after the pause below.
void RenderToDevice(void*, Uint8* stream, int bytes) {
    const bool sounding = GetAudioMixer().Render(reinterpret_cast<float*>(stream),
                                                 bytes / static_cast<int>(2 * sizeof(float)));
    if (!sounding) SDL_PauseAudioDevice(g_runningDevice.load(), 1);
}

void ResumeDevice() {
    SDL_PauseAudioDevice(g_runningDevice.load(), 0);
}

bool OpenDevice(OutputState& s) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = RenderToDevice;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our float stereo to whatever the device takes.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    ++s.devicesOpened;
    // SDL opens a device paused: it runs once its id is known to the callback, and pauses
    // itself at the first silent block.
    g_runningDevice = s.device;
    GetAudioMixer().SetWakeHandler(ResumeDevice);
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void CloseDevice(OutputState& s) {
    // No wake reaches the device once this returns.
    GetAudioMixer().SetWakeHandler(nullptr);
    SDL_CloseAudioDevice(s.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_runningDevice = 0;
    s.device = 0;
}

} // namespace

AudioMixer& GetAudioMixer() {
    static auto* mixer = new AudioMixer;
    return *mixer;
}

bool OpenAudioOutput() {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.users == 0 && !s.pulled && !OpenDevice(s)) return false;
    if (!s.linesLoaded) {
        LoadLines();
        s.linesLoaded = true;
    }
    ++s.users;
    return true;
}

void CloseAudioOutput() {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.users == 0) return;
    // Every close keeps the lines, not only the last: a user may hold the output to the end.
    if (s.linesChanged) {
        SaveLines();
        s.linesChanged = false;
    }
    if (--s.users > 0 || s.device == 0) return;
    CloseDevice(s);
}

int GetAudioDeviceOpenCount() {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.devicesOpened;
}

bool IsAudioDeviceRunning() {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.device != 0 && SDL_GetAudioDeviceStatus(s.device) == SDL_AUDIO_PLAYING;
}

bool IsAudioOutputOpen() {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.users > 0;
}

void SetAudioOutputPulled(bool pulled) {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pulled = pulled;
}

void SetAudioLineVolume(AudioLine line, unsigned left, unsigned right) {
    OutputState& s = State();
    GetAudioMixer().SetLineVolume(line, 0, left);
    GetAudioMixer().SetLineVolume(line, 1, right);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.linesChanged = true;
    }
    std::map<int, AudioLineListener> listeners;
    {
        std::lock_guard<std::mutex> lock(s.listenerMutex);
        listeners = s.listeners;
    }
    for (auto& entry : listeners)
        entry.second(line);
}

unsigned GetAudioLineVolume(AudioLine line, int channel) {
    return GetAudioMixer().GetLineVolume(line, channel);
}

int AddAudioLineListener(AudioLineListener listener) {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.listenerMutex);
    const int token = s.nextToken++;
    s.listeners.emplace(token, std::move(listener));
    return token;
}

void RemoveAudioLineListener(int token) {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.listenerMutex);
    s.listeners.erase(token);
}

} // namespace platform
