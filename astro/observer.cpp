#include "astro/observer.h"

#include "astro/time_scales.h"
#include "core/observing_time.h"

Observer CurrentObserver() {
    Observer o;
    o.site = observerLocation;
    o.userDeltaT = static_cast<double>(PreferenceFloat(pref::deltaTUser));
    o.observingYear = observingDateTime.year;
    return o;
}

double ObserverDeltaT(const Observer& observer, int year, int month, int day) {
    return DeltaTSeconds(year, month, day, observer.userDeltaT, observer.observingYear);
}
