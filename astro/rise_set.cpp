#include "astro/rise_set.h"
#include "astro/rise_set_internal.h"
#include "astro/time_scales_internal.h"

#include <cmath>

#include "core/angle_units.h"
#include "astro/horizontal.h"
#include "astro/numerical_tools.h"
#include "astro/planet_positions.h"
#include "astro/quick_sun_moon.h"
#include "astro/time_scales.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/settings.h"

RiseSetLstCache riseSetLstCache{};

namespace {

constexpr double kEarthRadiusMetres = 6378140.0;
// Refraction at the horizon and the semidiameter of a star-like object, radians.
constexpr double kHorizonAllowance = 0.010646508;
// Sidereal hours per solar hour.
constexpr double kSiderealRate = 1.00273790935;
constexpr double kSiderealDayHours = 24.0 / kSiderealRate;
constexpr int kCorrectionPasses = 2;
// How close (degrees) a rise or set must bring the body to the limit altitude to stand.
constexpr double kSettledAltitude = 0.002;
constexpr double kRootTolerance = 1e-7;  // days

double SiderealTimeAtNoon(int year, int month, int day, double longitude, int offsetMinutes) {
    RiseSetLstCache& c = riseSetLstCache;
    if (!c.filled || c.year != year || c.month != month || c.day != day || c.offsetMinutes != offsetMinutes ||
        c.longitude != longitude) {
        c.year = year;
        c.month = month;
        c.day = day;
        c.offsetMinutes = offsetMinutes;
        c.longitude = longitude;
        c.lst = SiderealTimeOfClock(year, month, day, 12, 0, 0, longitude, offsetMinutes);
        c.filled = true;
        ++c.computations;
    }
    return c.lst;
}

// Brings a day fraction into 0..1.
double IntoDay(double m) {
    while (m > 1.0) m -= 1.0;
    while (m < 0.0) m += 1.0;
    return m;
}


// The crossings of the limit altitude around a day (m from 0 to 1, days): `height` is the
// altitude above the limit, `transit` an upper culmination within the day or close to it,
// `cycle` the days from one transit to the next. Without `times` only `any` is found,
// which seldom needs a root.
struct DayCrossings {
    bool any;     // a rise or a set within the day
    double rise;  // the day's first rise, or else the nearest one before or after it
    double set;   // the same for the set
};

DayCrossings FindDayCrossings(const ScalarFunction& height, double transit, double cycle, bool times) {
    // Culminations from a cycle and a half before the transit to a cycle and a half after
    // it: upper at even steps, lower at odd ones; the day lies well inside.
    constexpr int kSteps = 6;
    double at[kSteps + 1], value[kSteps + 1];
    for (int k = 0; k <= kSteps; ++k) {
        at[k] = transit + (k - kSteps / 2) * 0.5 * cycle;
        value[k] = height(at[k]);
    }
    DayCrossings c{false, std::nan(""), std::nan("")};
    // How far a time lies outside the day; 0 inside it.
    auto outside = [](double m) { return m < 0.0 ? -m : (m >= 1.0 ? m - 1.0 : 0.0); };
    // The first one within the day wins, else the one nearest to it.
    auto keep = [&](double* best, double m) {
        const double a = outside(m), b = outside(*best);
        if (std::isnan(*best) || a < b || (a == 0.0 && b == 0.0 && m < *best)) *best = m;
    };
    for (int k = 0; k < kSteps; ++k) {
        if ((value[k] > 0.0) == (value[k + 1] > 0.0)) continue;
        if (!times) {
            // A stretch wholly inside or outside the day holds its crossing there.
            if (at[k] >= 0.0 && at[k + 1] < 1.0) return DayCrossings{true, 0.0, 0.0};
            if (at[k + 1] < 0.0 || at[k] >= 1.0) continue;
        }
        const double root = FindRootBrent(height, at[k], at[k + 1], kRootTolerance);
        if (std::isnan(root)) continue;
        if (root >= 0.0 && root < 1.0) c.any = true;
        keep(value[k] > 0.0 ? &c.set : &c.rise, root);
    }
    // A partner not found within a cycle and a half is put beyond that span.
    if (std::isnan(c.rise)) c.rise = at[0];
    if (std::isnan(c.set)) c.set = at[kSteps];
    return c;
}

}  // namespace

double NormalizeHourAngle(double hours) {
    double h = std::fmod(hours, 24.0);
    if (h > 12.0) h -= 24.0;
    if (h < -12.0) h += 24.0;
    return h;
}

double ComputeAltitude(double lst, double ra, double dec, double latitude) {
    const double H = NormalizeHourAngle(lst - ra) * kHoursToRad;
    const double d = dec * kDegToRad, phi = latitude * kDegToRad;
    // At the zenith or the nadir the sum rounds to just past 1 or -1.
    return ClampedAsin(std::sin(d) * std::sin(phi) + std::cos(d) * std::cos(H) * std::cos(phi)) * kRadToDeg;
}

double ComputeAzimuth(double lst, double ra, double dec, double latitude) {
    const double H = NormalizeHourAngle(lst - ra) * kHoursToRad;
    const double d = dec * kDegToRad, phi = latitude * kDegToRad;
    double A = std::atan2(-std::sin(H) * std::cos(d), std::sin(d) * std::cos(phi) - std::cos(H) * std::cos(d) * std::sin(phi));
    if (A < 0.0) A += kTwoPi;
    return A * kRadToDeg;
}

RiseSetTimes ComputeRiseSet(const Observer& observer, const Instant& date, double altitude, double ra, double dec) {
    const ObserverLocation& site = observer.site;
    const int year = date.year, month = date.month, day = date.day;
    const double latitude = site.latitude, longitude = site.longitude;
    const int offsetMinutes = site.zoneMinutes, height = site.height;
    // A site below sea level sees no lower horizon than one at sea level.
    const double dip = height > 0 ? std::acos(kEarthRadiusMetres / (kEarthRadiusMetres + height)) : 0.0;
    const double lst12 = SiderealTimeAtNoon(year, month, day, longitude, offsetMinutes);

    // Sidereal hours from noon turned into clock hours.
    double t = 12.0 + NormalizeHourAngle(ra - lst12) / kSiderealRate;
    if (t < 0.0) t += 24.0;
    if (t > 24.0) t -= 24.0;

    const double h = altitude * kDegToRad - (dip + kHorizonAllowance);
    const double phi = latitude * kDegToRad, d = dec * kDegToRad;
    const double cosH0 = (std::sin(h) - std::sin(phi) * std::sin(d)) / (std::cos(phi) * std::cos(d));
    if (cosH0 < -1.0) return RiseSetTimes{RiseSetStatus::kNeverSets, 0.0, t, kNeverSetsHour};
    if (!(cosH0 <= 1.0)) return RiseSetTimes{};  // also the undefined case at a pole
    // A rise before midnight or a set after it is replaced by the one of the neighbouring
    // transit that falls on this date, a sidereal day away.
    const double H0 = std::acos(cosH0) * kRadToDeg / 15.0 / kSiderealRate;
    double r = t - H0;
    if (r < 0.0) r += kSiderealDayHours;
    double s = t + H0;
    if (s > 24.0) s -= kSiderealDayHours;
    return RiseSetTimes{RiseSetStatus::kRisesAndSets, r, t, s};
}

namespace {

// The day a moving body stays below the limit: no events.
constexpr RiseSetTimes kMovingNeverRises{RiseSetStatus::kNeverRises, 0.0, 0.0, 0.0};

}  // namespace

RiseSetTimes ComputeRiseSetMoving(const Observer& observer, const Instant& from, const double raAt[3],
                                  const double decAt[3], double altitude) {
    const ObserverLocation& site = observer.site;
    const double deltaT = from.deltaT;
    const double theta0 =
        SiderealTimeOfClock(from.year, from.month, from.day, from.hour, from.minute, from.second, 0.0, site.zoneMinutes) *
        15.0;
    // The site's own sine and cosine are single precision: their squares sum to more than 1,
    // which puts a body within about 40" of the zenith out of the arc sine's range.
    const double phi = static_cast<double>(site.latitude) * kDegToRad;
    const double sinLat = std::sin(phi);
    const double cosLat = std::cos(phi);
    const double h0 = altitude;
    const double ra1 = raAt[0], dec1 = decAt[0], dec2 = decAt[1], dec3 = decAt[2];
    double ra2 = raAt[1], ra3 = raAt[2];

    const double cosH0 = (std::sin(h0 * kDegToRad) - sinLat * std::sin(dec2 * kDegToRad)) /
                         (cosLat * std::cos(dec2 * kDegToRad));
    // Right ascensions across 0 h continue past 24 h (or below 0 for a planet moving
    // backwards); a day's motion is far less than 12 h, so a planet in retrograde motion
    // keeps its falling values rather than gaining a day.
    auto nextTo = [](double previous, double ra) { return previous + std::remainder(ra - previous, 24.0); };
    ra2 = nextTo(ra1, ra2);
    ra3 = nextTo(ra2, ra3);

    const double L = site.longitude;
    // Altitude (degrees), declination and hour angle (radians) at m days.
    struct Place {
        double altitude, dec, hourAngle;
    };
    auto placeAt = [&](double m) {
        const double theta = std::fmod(theta0 + 360.985647 * m, 360.0);
        const double n = m + deltaT * 1.1574074074074073e-5;
        Place p;
        p.dec = Interpolate3(dec1, dec2, dec3, n) * kDegToRad;
        p.hourAngle = (theta - L - 15.0 * Interpolate3(ra1, ra2, ra3, n)) * kDegToRad;
        p.altitude =
            ClampedAsin(sinLat * std::sin(p.dec) + cosLat * std::cos(p.dec) * std::cos(p.hourAngle)) * kRadToDeg;
        return p;
    };
    auto transitAfterCorrections = [&](double m) {
        for (int pass = 0; pass < kCorrectionPasses; ++pass) {
            double H = std::fmod(placeAt(m).hourAngle * kRadToDeg, 360.0);
            if (H > 180.0) H -= 360.0;
            if (H < -180.0) H += 360.0;
            m -= H / 360.0;
        }
        return m;
    };
    const double cycle = 360.0 / (360.985647 - 7.5 * (ra3 - ra1));  // days from transit to transit
    const double firstTransit = IntoDay((15.0 * ra2 - theta0 + L) / 360.0);

    // Whether the body rises or sets at all is decided from its altitudes over the day, not
    // from the declination at midnight alone: at the edge of the polar night the Sun may
    // clear the horizon for a few minutes around noon though its midnight declination keeps
    // it below. Between an upper and a lower culmination the altitude only falls (or
    // rises), so each such stretch holds at most one crossing of the limit.
    const bool estimated = std::fabs(cosH0) <= 1.0;
    const ScalarFunction height = [&](double m) { return placeAt(m).altitude - h0; };
    const DayCrossings crossings = FindDayCrossings(height, transitAfterCorrections(firstTransit), cycle, !estimated);
    if (!crossings.any) {
        // A body up all day still crosses the meridian: its transit is the day's as for one
        // that rises and sets.
        if (placeAt(0.5).altitude > h0)
            return RiseSetTimes{RiseSetStatus::kNeverSets, 0.0, 24.0 * transitAfterCorrections(firstTransit),
                                kNeverSetsHour};
        return kMovingNeverRises;
    }
    if (!estimated) {
        // The midnight declination gives no estimate to start from: the crossings found
        // are the events.
        return RiseSetTimes{RiseSetStatus::kRisesAndSets, 24.0 * crossings.rise,
                            24.0 * transitAfterCorrections(firstTransit), 24.0 * crossings.set};
    }

    const double H0 = std::acos(cosH0) * kRadToDeg;
    double m0 = firstTransit;
    double m1 = IntoDay(m0 - H0 / 360.0);
    double m2 = IntoDay(m0 + H0 / 360.0);
    // The transit each event belongs to: this day's (0), the next (1) or the previous (-1).
    const double riseCycle = std::round(m1 - m0 + H0 / 360.0);
    const double setCycle = std::round(m2 - m0 - H0 / 360.0);

    auto correctRiseOrSet = [&](double m) {
        const Place p = placeAt(m);
        return m + (p.altitude - h0) / (360.0 * std::cos(p.dec) * cosLat * std::sin(p.hourAngle));
    };
    for (int pass = 0; pass < kCorrectionPasses; ++pass) {
        m1 = correctRiseOrSet(m1);
        double H = std::fmod(placeAt(m0).hourAngle * kRadToDeg, 360.0);
        if (H > 180.0) H -= 360.0;
        if (H < -180.0) H += 360.0;
        m0 -= H / 360.0;
        m2 = correctRiseOrSet(m2);
    }

    // The crossings of the day itself, searched for only when an estimate does not settle
    // or settles on another day.
    bool searched = false;
    DayCrossings ofTheDay{};
    auto dayCrossings = [&]() -> const DayCrossings& {
        if (!searched) ofTheDay = FindDayCrossings(height, transitAfterCorrections(firstTransit), cycle, true);
        searched = true;
        return ofTheDay;
    };

    // Where the body only just rises (high latitudes, the Moon's fast change of
    // declination) the estimates start far from the event and the two passes either stop
    // short of it or run off to another one. Such a result is replaced by the crossing of
    // the limit altitude between the event's transit and the culmination below the pole
    // before (rise) or after (set) it. When that stretch holds no crossing, the transit has
    // no such event, and the estimate is no time of one: the day's own crossing stands in,
    // else the nearest one before or after the day, which reports no event on the day.
    auto settle = [&](double m, bool isSet) {
        const double side = isSet ? 1.0 : -1.0;
        const double transitOfEvent = m0 + (isSet ? setCycle : riseCycle) * cycle;
        const double fromTransit = side * (m - transitOfEvent);
        if (fromTransit > 0.0 && fromTransit < 0.5 * cycle && std::fabs(placeAt(m).altitude - h0) < kSettledAltitude)
            return m;
        const double far = transitOfEvent + side * 0.5 * cycle;
        if (placeAt(transitOfEvent).altitude > h0 && placeAt(far).altitude < h0) {
            const double root = FindRootBrent(height, transitOfEvent, far, kRootTolerance);
            if (!std::isnan(root)) return root;
        }
        return isSet ? dayCrossings().set : dayCrossings().rise;
    };
    m1 = settle(m1, false);
    m2 = settle(m2, true);
    // An event of the day before or after may leave the day a crossing of its own (the
    // twilight of the evening before ending after midnight): that one is the day's event.
    auto onTheDay = [](double m) { return m >= 0.0 && m < 1.0; };
    if (!onTheDay(m1) && onTheDay(dayCrossings().rise)) m1 = dayCrossings().rise;
    if (!onTheDay(m2) && onTheDay(dayCrossings().set)) m2 = dayCrossings().set;
    return RiseSetTimes{RiseSetStatus::kRisesAndSets, 24.0 * m1, 24.0 * m0, 24.0 * m2};
}

namespace {

// The Moon's or the Sun's places at the local midnights starting the day before, the day
// and the day after `date`.
template <typename Place>
void MidnightPlaces(const Observer& observer, const Instant& date, Place place, double ra[3], double dec[3]) {
    for (int i = 0; i < 3; ++i) place(observer, LocalMidnight(observer, DaysLater(observer, date, i - 1)), &ra[i], &dec[i]);
}

void SunPlace(const Observer&, const Instant& when, double* ra, double* dec) { SunPosition(when, ra, dec); }

}  // namespace

MoonRiseSetDeclination ComputeMoonRiseSetDeclination(const Observer& observer, const Instant& date) {
    double ra[3], dec[3];
    MidnightPlaces(observer, date, MoonPosition, ra, dec);
    return MoonRiseSetDeclination{
        ComputeRiseSetMoving(observer, LocalMidnight(observer, date), ra, dec, kMoonRiseSetAltitude),
        dec[1]};
}

RiseSetTimes ComputeMoonRiseSet(const Observer& observer, const Instant& date) {
    return ComputeMoonRiseSetDeclination(observer, date).events;
}

RiseSetTimes ComputeMoonRiseSetTransit(const Observer& observer, const Instant& date) {
    RiseSetTimes events = ComputeMoonRiseSetDeclination(observer, date).events;
    if (events.rise >= 24.0 || events.set >= 24.0) {
        const RiseSetTimes next = ComputeMoonRiseSetDeclination(observer, DaysLater(observer, date, 1)).events;
        if (events.rise >= 24.0) events.rise = next.rise + 24.0;
        if (events.set >= 24.0) events.set = next.set + 24.0;
        events.status = next.status == RiseSetStatus::kNeverSets ? RiseSetStatus::kNeverSets
                                                                  : RiseSetStatus::kRisesAndSets;
    }
    return events;
}

RiseSetTimes ComputeSunRiseSet(const Observer& observer, const Instant& date) {
    double ra[3], dec[3];
    MidnightPlaces(observer, date, SunPlace, ra, dec);
    return ComputeRiseSetMoving(observer, LocalMidnight(observer, date), ra, dec, kSunRiseSetAltitude);
}

SunRiseSetTwilight ComputeSunRiseSetTwilight(const Observer& observer, const Instant& date) {
    double ra[3], dec[3];
    MidnightPlaces(observer, date, SunPlace, ra, dec);
    const Instant midnight = LocalMidnight(observer, date);
    SunRiseSetTwilight r;
    r.twilightEnd = ComputeRiseSetMoving(observer, midnight, ra, dec, kAstronomicalTwilightAltitude).set;
    r.events = ComputeRiseSetMoving(observer, midnight, ra, dec, kSunRiseSetAltitude);
    return r;
}

RiseSetTimes ComputeBodyRiseSet(const Observer& observer, int body, const Instant& date) {
    if (body == kBodySun) return ComputeSunRiseSet(observer, date);
    if (body == kBodyMoon) return ComputeMoonRiseSet(observer, date);
    const RiseSetTimes none = kMovingNeverRises;
    if (body < kBodyMercury || body > kBodyPluto) return none;
    double ra[3], dec[3];
    for (int i = 0; i < 3; ++i) {
        BodyRecord r{};
        if (!ComputePlanet(observer, LocalMidnight(observer, DaysLater(observer, date, i - 1)), kModeGeocentric, &r,
                           body))
            return none;
        ra[i] = r.rightAscension;
        dec[i] = r.declination;
    }
    return ComputeRiseSetMoving(observer, LocalMidnight(observer, date), ra, dec, kPlanetRiseSetAltitude);
}
