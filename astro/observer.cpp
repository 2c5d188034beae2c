#include "astro/observer.h"

#include "astro/time_scales.h"
#include "core/calendar.h"
#include "core/observing_time.h"

Observer CurrentObserver() {
    Observer o;
    o.site = observerLocation;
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
    JDToDate(jd, &year, &month, &day, nullptr, nullptr, nullptr);
    return DeltaTOfDate(observer, year, month, day);
}

double ObserverTt(const Observer& observer, double jdUt) { return TtFromUt(jdUt, ObserverDeltaT(observer, jdUt)); }

Instant MakeInstant(const Observer& observer, int year, int month, int day, int hour, int minute, int second) {
    Instant t{year, month, day, hour, minute, second};
    t.deltaT = DeltaTOfDate(observer, year, month, day);
    t.jdUt = DateTimeToJD(year, month, day, hour, minute, second, observer.site.zoneMinutes);
    t.jdTt = TtFromUt(t.jdUt, t.deltaT);
    return t;
}

Instant CurrentInstant(const Observer& observer) {
    const ObservingDateTime& t = observingDateTime;
    return MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

double LocalSiderealTime(const Observer& observer, const Instant& when) {
    return LocalSiderealTime(when.year, when.month, when.day, when.hour, when.minute, when.second,
                             observer.site.longitude, observer.site.zoneMinutes);
}
