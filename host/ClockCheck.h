#pragma once

#include "db/DateTime.h"

#include <functional>

namespace kalvo::reinf {

// The check made before the Apuração REINF screen opens modally: the database server's clock and the local
// clock may differ by at most 0.125 day (3 hours); exactly 0.125 day is still accepted.
// The two clocks are functions so that a caller can supply the server-time routine and the local clock (and a
// test fixed times). Reads the server first, then the local clock. Exceptions of the clocks propagate.
class ClockCheck {
public:
    using Clock = std::function<db::DateTime()>;

    ClockCheck(Clock serverClock, Clock localClock);

    // True when the screen may open.
    bool clocksAgree() const;

    // The rule itself: false when server - 0.125 day is later than local, or server + 0.125 day is earlier.
    static bool withinTolerance(const db::DateTime& server, const db::DateTime& local);

private:
    Clock serverClock_;
    Clock localClock_;
};

} // namespace kalvo::reinf
