// The program's clock: every pause of the program runs on it (the loop's timers, the waits that
// pump, GetTickCount). It runs at a rate that the process sets once at start: 1, a second a
// second, unless the environment variable QINVAR_CLOCK_RATE or SetClockRate says otherwise.
// At rate 10 a timer of a second fires after a tenth of a second of real time, and a second
// read from GetTickCount passes meanwhile. Only the platform knows the rate: the program's own
// code asks for pauses and reads elapsed time in the clock's milliseconds.
#pragma once

#include <chrono>
#include <optional>

namespace platform {

// A steady clock (in the sense of std::chrono) that runs at the process's clock rate.
struct ProgramClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ProgramClock>;
    static constexpr bool is_steady = true;
    static time_point now();
};

// The rates a process may choose from; anything else leaves the rate as it was.
constexpr double kMinClockRate = 0.01;
constexpr double kMaxClockRate = 1000;

// The rate a text names (QINVAR_CLOCK_RATE's value): a plain number within the rates above;
// nothing for anything else.
std::optional<double> ReadClockRate(const char* text);

// Sets the clock's rate; the clock runs on from where it stands, so it never jumps back.
// Meant for the start of a process, before the first timer.
void SetClockRate(double rate);
double ClockRate();

// The real time that a span of the clock takes at the current rate.
std::chrono::steady_clock::duration RealTimeOf(ProgramClock::duration span);

} // namespace platform
