/*
 * Keeps one replaceable "now" function in a function-local static: Cs_ClockNow calls it when one
 * is installed and otherwise builds the local date-time from the system clock. Cs_SetClock swaps
 * clocks and hands back the old one. TFixedClock installs a lambda over its own Now and puts the
 * previous clock back when destroyed, so nested fixed clocks must end in reverse order.
 */
#include "common/cs_clock.h"
#include "common/cs_date.h"

#include <chrono>
#include <ctime>

namespace {
TClockFunc& InstalledClock()
{
    static TClockFunc Clock;
    return Clock;
}
} // namespace

double Cs_SystemClockNow()
{
    using namespace std::chrono;
    const auto Now = system_clock::now();
    const std::time_t Seconds = system_clock::to_time_t(Now);
    const auto Millis = duration_cast<milliseconds>(Now.time_since_epoch()).count() % 1000;
    std::tm Local{};
    localtime_r(&Seconds, &Local);
    double Day = 0;
    // Returns 0 when the local year falls outside 1 to 9999, where Cs_TryEncodeDate fails.
    if (!Cs_TryEncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Day)) return 0;
    double Time = 0;
    // A leap second (tm_sec 60) is held at 59, which Cs_TryEncodeTime would otherwise reject.
    Cs_TryEncodeTime(Local.tm_hour, Local.tm_min, Local.tm_sec > 59 ? 59 : Local.tm_sec,
                     static_cast<int>(Millis < 0 ? 0 : Millis), Time);
    return Cs_ComposeDateTime(Day, Time);
}

double Cs_ClockNow()
{
    const TClockFunc& Clock = InstalledClock();
    return Clock ? Clock() : Cs_SystemClockNow();
}

TClockFunc Cs_SetClock(TClockFunc Clock)
{
    TClockFunc Previous = std::move(InstalledClock());
    InstalledClock() = std::move(Clock);
    return Previous;
}

TFixedClock::TFixedClock(double Value) : Now(Value)
{
    // The lambda captures this, so Set changes what every caller of Cs_ClockNow sees.
    Previous = Cs_SetClock([this] { return Now; });
}

TFixedClock::~TFixedClock() { Cs_SetClock(std::move(Previous)); }
