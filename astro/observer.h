#pragma once
// The observer a computation works for: the site and the Delta T of its dates. The forms,
// which own the user's choice, build it from the settings (CurrentObserver) and pass it to
// the computations; a computation reads no site or Delta T of its own, so the same inputs
// always give the same result and a cache keyed on them knows when it is stale.
#include "core/settings.h"

struct Observer {
    ObserverLocation site{};  // latitude, longitude (west positive), height, zone, weather
    double userDeltaT = 0.0;  // TT - UT the user set, seconds: serves the observing year
    int observingYear = 0;    // the year of the observing time
};

// The user's site and Delta T as the settings and the observing time hold them now.
Observer CurrentObserver();

// TT - UT in seconds for a date, as DeltaTSeconds gives it for the observer's values.
double ObserverDeltaT(const Observer& observer, int year, int month, int day);
