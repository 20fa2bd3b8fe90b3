/*
 * Shares one output device among counted users and keeps the mixer's two volume lines between
 * runs. The first open starts the device, unless the output is pulled, and loads the saved
 * volumes; closes save changed volumes, and the last one stops the device. Volume changes go
 * straight to the mixer, then mark the lines for saving, then reach the listeners. One mutex
 * guards the user count and flags, another the listeners.
 */
#include "platform/audio/audio.h"

#include "platform/audio/output_device.h"
#include "platform/core/files.h"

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
    // Set only by a successful start, so the last close knows whether there is a device to stop,
    // even if `pulled` has changed since.
    bool deviceStarted = false;
    OutputDevice device{GetAudioMixer(), kAudioQuietBeforeClose};
    bool linesLoaded = false;
    bool linesChanged = false;

    // Separate from `mutex`, so adding or removing a listener never waits for a device to start or
    // stop.
    std::mutex listenerMutex;
    std::map<int, AudioLineListener> listeners;
    int nextToken = 1;
};

// Lives for the whole process: buffers and sources may outlast any scope.
OutputState& State() {
    static auto* state = new OutputState;
    return *state;
}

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
    // A line "music 80 70" sets channel 0 to 80 and channel 1 to 70. Unknown names are skipped,
    // and reading stops at the first entry that does not parse, keeping what was set before it.
    // Setting the mixer directly neither tells the listeners nor marks the lines as changed.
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
    // The error code form keeps a directory that cannot be made from throwing out of a close.
    std::filesystem::create_directories(GetConfigHome() + "qinvar16", ec);
    WriteFileAtomically(LinesFile(), out.str());
}

} // namespace

AudioMixer& GetAudioMixer() {
    static auto* mixer = new AudioMixer;
    return *mixer;
}

bool OpenAudioOutput() {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A failed start returns before the user is counted, so it must not be matched by a close, and
    // the next open tries again.
    if (s.users == 0 && !s.pulled) {
        if (!s.device.Start()) return false;
        s.deviceStarted = true;
    }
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
    // An extra close does nothing; the count never drops below 0.
    if (s.users == 0) return;
    // Every close keeps the lines, not only the last: a user may hold the output to the end.
    if (s.linesChanged) {
        SaveLines();
        s.linesChanged = false;
    }
    // The count falls even when no device was started: with two users the first close leaves 1 and
    // returns, the second reaches 0 and stops the device if there is one.
    if (--s.users > 0 || !s.deviceStarted) return;
    s.device.Stop();
    s.deviceStarted = false;
}

int GetAudioDeviceOpenCount() {
    return State().device.OpenCount();
}

bool IsAudioDeviceRunning() {
    return State().device.IsRunning();
}

bool IsAudioDeviceOpen() {
    return State().device.IsOpen();
}

void SetAudioQuietBeforeClose(std::chrono::milliseconds quiet) {
    State().device.SetQuietBeforeClose(quiet);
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
    // Listeners run from a copy with neither mutex held, so one may add or remove listeners, or
    // set a volume, without deadlock.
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
    // Tokens count up from 1 and are not reused after a removal.
    const int token = s.nextToken++;
    s.listeners.emplace(token, std::move(listener));
    return token;
}

void RemoveAudioLineListener(int token) {
    OutputState& s = State();
    std::lock_guard<std::mutex> lock(s.listenerMutex);
    // An unknown token is ignored. A volume change that has already copied the listeners may still
    // call this one after the removal.
    s.listeners.erase(token);
}

} // namespace platform
