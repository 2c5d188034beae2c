#pragma once
// Eclipses are computed, listed and shown in UT. An instant of a UT date and clock is made
// for the observer moved to zone 0: its fields are then the UT date and clock, its Julian
// days true, and its Delta T the observer's of the date, as for any other instant:
// MakeInstant(UtObserver(observer), year, month, day, hour, minute, second).
#include "astro/observer.h"

inline Observer UtObserver(const Observer& observer) {
    Observer ut = observer;
    ut.site.zoneMinutes = 0;
    return ut;
}
