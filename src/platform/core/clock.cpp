#include "platform/core/clock.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

using RealClock = std::chrono::steady_clock;

// Where the clock stood when the rate last changed, and how fast it has run since.
class Timeline {
public:
    static Timeline& Get() {
        static Timeline timeline;
        return timeline;
    }

    ProgramClock::time_point Now() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return NowLocked();
    }

    void SetRate(double rate) {
        if (!(rate >= kMinClockRate && rate <= kMaxClockRate)) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        programBase_ = NowLocked();
        realBase_ = RealClock::now();
        rate_ = rate;
    }

    double Rate() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return rate_;
    }

private:
    Timeline() : realBase_(RealClock::now()) {
        if (const std::optional<double> rate = ReadClockRate(std::getenv("QINVAR_CLOCK_RATE")))
            rate_ = *rate;
    }

    ProgramClock::time_point NowLocked() const {
        const auto real = RealClock::now() - realBase_;
        if (rate_ == 1) return programBase_ + real;
        return programBase_ + std::chrono::duration_cast<ProgramClock::duration>(real * rate_);
    }

    std::mutex mutex_;
    RealClock::time_point realBase_;
    // The clock starts at the process's first look at it: far from the ends of its range.
    ProgramClock::time_point programBase_{};
    double rate_ = 1;
};

} // namespace

std::optional<double> ReadClockRate(const char* text) {
    if (!text) return std::nullopt;
    // Read the same whatever the locale; a sign, blanks or anything after the number make the
    // text no rate.
    const char* end = text + std::strlen(text);
    double rate = 0;
    const auto [rest, error] = std::from_chars(text, end, rate, std::chars_format::fixed);
    if (error != std::errc() || rest != end || *text == '-') return std::nullopt;
    if (!(rate >= kMinClockRate && rate <= kMaxClockRate)) return std::nullopt;
    return rate;
}

ProgramClock::time_point ProgramClock::now() {
    return Timeline::Get().Now();
}

void SetClockRate(double rate) {
    Timeline::Get().SetRate(rate);
}

double ClockRate() {
    return Timeline::Get().Rate();
}

RealClock::duration RealTimeOf(ProgramClock::duration span) {
    const double rate = ClockRate();
    if (rate == 1) return span;
    return std::chrono::duration_cast<RealClock::duration>(span / rate);
}

} // namespace platform
