/*
 * Ties one mixer line to a volume control and forwards change notices to the caller's procedure.
 * Open first closes what was open, then claims the audio output, makes the hidden window and
 * registers a listener that posts to it. Close undoes these and clears valid_, which the volume
 * calls test first, so without a valid control they return -1 or do nothing.
 */
#include "media/mixer_output.h"

#include "platform/audio/audio.h"

#include <atomic>

namespace {

constexpr long kSteps = 65536;

// The control of each line, as the mixer numbers them.
std::uint32_t ControlIdOf(platform::AudioLine line) {
    return line == platform::AudioLine::Music ? 2 : 1;
}

} // namespace

class CMixerOutput::NotifyWindow : public platform::MessageTarget {
public:
    explicit NotifyWindow(MixerWindowProc procedure) : procedure_(procedure) {}
    std::intptr_t OnMessage(const platform::Message& m) override {
        return procedure_ ? procedure_(Handle(), m.id, m.wParam, m.lParam) : 0;
    }

private:
    MixerWindowProc procedure_;
};

CMixerOutput::CMixerOutput() = default;

CMixerOutput::~CMixerOutput() {
    if (opened_) Close();
}

bool CMixerOutput::Open(MixerWindowProc procedure, std::uint32_t componentType, std::uint32_t) {
    Close();
    if (!platform::OpenAudioOutput()) return true; // no mixer: TRUE, not valid
    static std::atomic<std::uintptr_t> lastHandle{0};
    opened_ = true;
    // Counts up from 1 across all instances, so the handle in wParam tells which opening a notice
    // belongs to.
    mixerHandle_ = ++lastHandle;
    className_ = "MixerOutput " + std::to_string(static_cast<int>(componentType));
    window_ = std::make_unique<NotifyWindow>(procedure);

    if (componentType == MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER)
        line_ = platform::AudioLine::Music;
    else if (componentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT)
        line_ = platform::AudioLine::Effects;
    else {
        // The window and the audio output are already held here, so Close has to release both.
        Close();
        return false;
    }
    controlId_ = ControlIdOf(line_);
    minimum_ = 0;
    maximum_ = platform::kAudioLineMaximum;
    steps_ = kSteps;
    valid_ = true;
    // The listener captures both handles by value, not this object. It does not filter by line, so
    // a procedure compares lParam with GetControlId to pick out its own notices.
    listener_ = platform::AddAudioLineListener(
        [target = window_->Handle(), handle = mixerHandle_](platform::AudioLine changed) {
            platform::PostMessage(target, {MM_MIXM_CONTROL_CHANGE, handle,
                                           static_cast<std::intptr_t>(ControlIdOf(changed))});
        });
    return true;
}

void CMixerOutput::Close() {
    // The listener goes before the window it posts to. Each step tests or resets its own state, so
    // a second Close does nothing.
    if (listener_) platform::RemoveAudioLineListener(listener_);
    listener_ = 0;
    window_.reset();
    if (opened_) platform::CloseAudioOutput();
    opened_ = false;
    // A closed control is no longer usable, whatever was found while it was open.
    valid_ = false;
}

long CMixerOutput::GetVolume() const {
    if (!valid_) return -1;
    return static_cast<long>(platform::GetAudioLineVolume(line_, 0));
}

void CMixerOutput::SetVolume(long value) {
    if (!valid_ || value < minimum_ || value > maximum_) return;
    platform::SetAudioLineVolume(line_, static_cast<unsigned>(value), static_cast<unsigned>(value));
}

platform::Hwnd CMixerOutput::GetWindow() const {
    return window_ ? window_->Handle() : platform::Hwnd();
}
