/*
 * Collects the observer's site, the user's Delta T setting and the observing year into an Observer
 * value, and builds Instants from it. Every Delta T passes through DeltaTOfDate, so all callers
 * share the same user override. MakeInstant fixes the civil fields, Delta T for the date, the UT
 * Julian day (with the zone offset) and TT in that order, because each step needs the one before
 * it.
 */
#include "astro/observer.h"

#include "astro/time_scales.h"
#include "astro/time_scales_internal.h"
#include "core/calendar.h"
#include "core/observing_time.h"

Observer CurrentObserver() {
    Observer o;
    o.site = observerLocation;
    // The observer is a snapshot; later changes to the preferences or site are not seen until this
    // is called again.
    o.userDeltaT = static_cast<double>(PreferenceFloat(pref::deltaTUser));
    o.observingYear = observingDateTime.year;
    return o;
}

namespace {

double DeltaTOfDate(const Observer& observer, int year, int month, int day) {
    return DeltaTSeconds(year, month, day, observer.userDeltaT, observer.observingYear);
}

}  // namespace

double GetDeltaT(int year, int month, int day) { return DeltaTOfDate(CurrentObserver(), year, month, day); }

double ObserverDeltaT(const Observer& observer, double jd) {
    int year, month, day;
    // The date is taken from jd's calendar day, so Delta T changes only from one day to the next.
    JDToDate(jd, &year, &month, &day, nullptr, nullptr, nullptr);
    return DeltaTOfDate(observer, year, month, day);
}

double ObserverTt(const Observer& observer, double jdUt) { return TtFromUt(jdUt, ObserverDeltaT(observer, jdUt)); }

Instant MakeInstant(const Observer& observer, int year, int month, int day, int hour, int minute, int second) {
    Instant t{year, month, day, hour, minute, second};
    t.deltaT = DeltaTOfDate(observer, year, month, day);
    // The zone offset in minutes turns the local civil time into UT.
    t.jdUt = DateTimeToJD(year, month, day, hour, minute, second, observer.site.zoneMinutes);
    t.jdTt = TtFromUt(t.jdUt, t.deltaT);
    return t;
}

Instant LocalMidnight(const Observer& observer, const Instant& when) {
    return MakeInstant(observer, when.year, when.month, when.day);
}

Instant DaysLater(const Observer& observer, const Instant& when, int days) {
    // Through the Julian day, so that a date given out of range (the 32nd) lands right too.
    int year, month, day;
    JDToDate(JulianDay0h(when.year, when.month, when.day) + days, &year, &month, &day, nullptr, nullptr, nullptr);
    // The clock time is kept while the date moves, and Delta T is looked up again for the new
    // date.
    return MakeInstant(observer, year, month, day, when.hour, when.minute, when.second);
}

Instant ToMinute(const Observer& observer, const Instant& when) {
    return MakeInstant(observer, when.year, when.month, when.day, when.hour, when.minute);
}

Instant CurrentInstant(const Observer& observer) {
    const ObservingDateTime& t = observingDateTime;
    return MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

double LocalSiderealTime(const Observer& observer, const Instant& when) {
    // Computed from the clock fields and the zone, not from jdUt, so the time stays to the second.
    return SiderealTimeOfClock(when.year, when.month, when.day, when.hour, when.minute, when.second,
                               observer.site.longitude, observer.site.zoneMinutes);
}
