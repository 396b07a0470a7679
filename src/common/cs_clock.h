// The one replaceable clock of the date routines.
//
// Cs_NowText and Cs_ParseDate ask this clock for "now": the current local
// date and time as a date-time value (day count from 1899-12-30, time of day
// as the fraction). By default it reads the system's local time; tests install
// a fixed clock to pin "today".
#pragma once

#include <functional>

using TClockFunc = std::function<double()>;

// The current local date-time through the installed clock.
double Cs_ClockNow();

// The system's local date-time (what the default clock returns).
double Cs_SystemClockNow();

// Installs Clock (an empty function restores the system clock) and returns
// the clock that was installed before (empty when it was the system clock).
TClockFunc Cs_SetClock(TClockFunc Clock);

// Installs a clock that always returns Value for its lifetime, then puts the
// previous clock back.
class TFixedClock {
public:
    explicit TFixedClock(double Value);
    ~TFixedClock();
    TFixedClock(const TFixedClock&) = delete;
    TFixedClock& operator=(const TFixedClock&) = delete;
    void Set(double Value) { Now = Value; }
private:
    double Now;
    TClockFunc Previous;
};
