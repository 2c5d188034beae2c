#pragma once
// The observer a computation works for (the site and the Delta T of its dates) and the
// instant it works at (the site's civil time with its UT and TT). The forms, which own the
// user's choice, build both from the settings (CurrentObserver, CurrentInstant) and pass them
// to the computations; a computation reads no site, time or Delta T of its own, so the same
// inputs always give the same result and a cache keyed on them knows when it is stale.
#include "core/settings.h"

struct Observer {
    ObserverLocation site{};  // latitude, longitude (west positive), height, zone, weather
    double userDeltaT = 0.0;  // TT - UT the user set, seconds: serves the observing year
    int observingYear = 0;    // the year of the observing time
};

// The user's site and Delta T as the settings and the observing time hold them now.
Observer CurrentObserver();

// TT - UT in seconds for the calendar date of a Julian day (JDToDate's, the time of day
// rounded to the second), as DeltaTSeconds gives it for the observer's values: what the
// searches that step through Julian days (eclipses, lunar phases, satellite passes) take
// for a day that has no civil time at the site. MakeInstant applies the same for its date.
double ObserverDeltaT(const Observer& observer, double jd);

// The TT Julian day of a UT Julian day with Delta T in seconds: the one rule every instant's
// TT is made by (MakeInstant), for a search that keeps one Delta T over its steps.
inline double TtFromUt(double jdUt, double deltaT) { return jdUt + deltaT / 86400.0; }
// The TT Julian day of a UT Julian day with the observer's Delta T of its date
// (ObserverDeltaT).
double ObserverTt(const Observer& observer, double jdUt);

// An instant at the observer's site: its local civil time, and the Julian days in UT and TT
// it stands for. Delta T is applied once, where the instant is made, so every computation
// given it uses the same TT.
struct Instant {
    int year = 0;
    int month = 1;        // 1..12
    int day = 1;          // 1..31
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    double deltaT = 0.0;  // TT - UT, seconds, the observer's for the date
    double jdUt = 0.0;    // the civil time less the site's zone offset
    double jdTt = 0.0;    // jdUt + deltaT
};

// The instant of a local civil time at the observer's site, with the observer's Delta T of
// the date.
Instant MakeInstant(const Observer& observer, int year, int month, int day, int hour = 0, int minute = 0,
                    int second = 0);
// The instant at the local midnight starting the date of `when`.
Instant LocalMidnight(const Observer& observer, const Instant& when);
// The same local clock time `days` dates on (back when negative), the date carried through
// month and year ends, with the Delta T of the date it lands on as MakeInstant gives it.
Instant DaysLater(const Observer& observer, const Instant& when, int days);
// The instant with its seconds dropped: the minute it falls in.
Instant ToMinute(const Observer& observer, const Instant& when);

// Local mean sidereal time, hours 0..24, at the observer's site at the instant.
double LocalSiderealTime(const Observer& observer, const Instant& when);

// The observing time as the settings hold it now, at the observer's site.
Instant CurrentInstant(const Observer& observer);
