#include "host/ClockCheck.h"

#include <chrono>
#include <utility>

namespace kalvo::reinf {

namespace {

// Seconds since 1970-01-01 of the wall-clock reading, without any time-zone adjustment: both readings are
// local wall-clock times, only their difference matters.
long long wallSeconds(const db::DateTime& t)
{
    using namespace std::chrono;
    const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                        std::chrono::day{static_cast<unsigned>(t.day)}};
    return day.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

constexpr long long kToleranceSeconds = 86400LL / 8; // 0.125 day

} // namespace

ClockCheck::ClockCheck(Clock serverClock, Clock localClock)
    : serverClock_(std::move(serverClock)), localClock_(std::move(localClock))
{
}

bool ClockCheck::clocksAgree() const
{
    const db::DateTime server = serverClock_();
    const db::DateTime local = localClock_();
    return withinTolerance(server, local);
}

bool ClockCheck::withinTolerance(const db::DateTime& server, const db::DateTime& local)
{
    const long long s = wallSeconds(server);
    const long long l = wallSeconds(local);
    return !(s - kToleranceSeconds > l || s + kToleranceSeconds < l);
}

} // namespace kalvo::reinf
