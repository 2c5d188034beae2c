#include "catalog/object_rise_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "catalog/databases.h"

namespace {

bool IsBody(const ObjectRef& object) {
    return object.catalog == kCatalogPlanet && object.number <= static_cast<std::uint32_t>(kBodyPluto);
}

}  // namespace

ObjectRiseSetTimes ObjectRiseSet(const Observer& observer, const Instant& when, const ObjectRef& object,
                                 double horizonAltitude) {
    const bool body = object.catalog == kCatalogPlanet;
    ObjectRiseSetTimes r;
    r.ra = object.ra;
    r.dec = object.dec;
    const Instant midnight = LocalMidnight(observer, when);
    // The Sun, the Moon and the planets move through the day: every form takes their events
    // from their moving places, as the planet and Moon forms do.
    if (IsBody(object)) {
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

double ObjectTransitAltitude(const Observer& observer, const Instant& when, const ObjectRef& object,
                             const ObjectRiseSetTimes& events, int coordinateMode) {
    const RiseSetTimes& e = events.events;
    if (e.status == RiseSetStatus::kNeverRises || !EventOnTheDay(e.transit)) return std::nan("");
    const long seconds = std::clamp(std::lround(e.transit * 3600.0), 0L, 24L * 3600 - 1);
    const Instant at = MakeInstant(observer, when.year, when.month, when.day, static_cast<int>(seconds / 3600),
                                   static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    double ra = events.ra, dec = events.dec;
    BodyRecord place{};
    if (IsBody(object) && ComputePlanet(observer, at, coordinateMode, &place, static_cast<int>(object.number))) {
        ra = place.rightAscension;
        dec = place.declination;
    }
    return ComputeAltitude(LocalSiderealTime(observer, at), ra, dec, observer.site.latitude);
}
