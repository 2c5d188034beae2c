#include "catalog/object_rise_set.h"

#include <cstdint>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "catalog/databases.h"

ObjectRiseSetTimes ObjectRiseSet(const Observer& observer, const Instant& when, const ObjectRef& object,
                                 double horizonAltitude) {
    const bool body = object.catalog == kCatalogPlanet;
    ObjectRiseSetTimes r;
    r.ra = object.ra;
    r.dec = object.dec;
    const Instant midnight = LocalMidnight(observer, when);
    // The Sun, the Moon and the planets move through the day: every form takes their events
    // from their moving places, as the planet and Moon forms do.
    if (body && object.number <= static_cast<std::uint32_t>(kBodyPluto)) {
        r.events = ComputeBodyRiseSet(observer, static_cast<int>(object.number), midnight);
        return r;
    }
    // A catalog place is of J2000: the events follow the place of the date (precession alone
    // moves a transit by a minute in 25 years). Comets are placed for the date.
    const bool ofDate = body || object.catalog == kCatalogComet;
    double alt = 0, az = 0;
    ComputeApparentPosition(observer, ToMinute(observer, when), object.ra, object.dec, ofDate ? kModeNone : kModeTopocentric, &r.ra, &r.dec, &alt, &az);
    r.events = ComputeRiseSet(observer, midnight, horizonAltitude, r.ra, r.dec);
    return r;
}
