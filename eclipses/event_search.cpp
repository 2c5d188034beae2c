#include "eclipses/event_search.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "astro/lunar_phases.h"
#include "astro/numerical_tools.h"
#include "astro/observer.h"
#include "astro/planet_positions.h"
#include "astro/planetary_theory.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/report.h"
#include "core/settings.h"
#include "eclipses/eclipse_list.h"
#include "eclipses/eclipse_math.h"
#include "eclipses/eclipse_sun_moon.h"
#include "eclipses/event_list.h"
#include "theories/sun_series.h"

namespace {

constexpr int kFirstPlanet = kBodyMercury;
constexpr int kLastPlanet = kBodyPluto;
constexpr double kAlignedDegrees = 1.0;      // heliocentric directions this close: a candidate day
constexpr double kPairDegrees = 2.0;         // two planets this close: a conjunction to refine
constexpr double kRefinedPairDegrees = 3.0;  // kept when the refined separation is below this

struct LocalDate {
    int year, month, day;
};

LocalDate DayAfter(const LocalDate& start, int days) {
    LocalDate d = start;
    AddDays(&d.year, &d.month, &d.day, days);
    return d;
}

// A UT Julian day as the site's civil date and time.
void ToLocal(double jdUt, int zoneMinutes, int* year, int* month, int* day, int* hour, int* minute) {
    JDToDateTime(jdUt + zoneMinutes / 1440.0, year, month, day, hour, minute, nullptr);
}

// The UT Julian day of 0h local time on a date.
double LocalMidnight(const LocalDate& d, int zoneMinutes) {
    return JulianDay0h(d.year, d.month, d.day) - zoneMinutes / 1440.0;
}

// The New or Full Moons whose instants fall in the period, with the eclipses that fall on
// them. The lunation numbered from a date is the nearest one, whose New Moon may follow
// the date, so the count starts one lunation earlier and keeps only the phases inside the
// period: a Full Moon early in the first month is not lost, nor one past the end added.
void AddLunarPhases(const Observer& observer, double phase, float value, int eclipseEvent, const LocalDate& start,
                    int periodDays, int zoneMinutes) {
    const double from = LocalMidnight(start, zoneMinutes), to = from + periodDays;
    LocalDate d = start;
    int lunation = 0;
    GetMoonPhaseTime(observer, phase, 0, nullptr, nullptr, &lunation, 1, &d.day, &d.month, &d.year, 0, 0, nullptr);
    --lunation;
    for (int step = 0; step < periodDays / 29 + 3; ++step, ++lunation) {
        ShowBusy(1);
        double eclipseType = kEclipseNone, eclipseJD = 0.0;
        const double jd = GetMoonPhaseTime(observer, phase, 1, &eclipseType, &eclipseJD, &lunation, 0, &d.day, &d.month,
                                           &d.year, 0, 0, nullptr);
        if (!std::isfinite(jd) || jd >= to) return;
        if (jd < from) continue;
        int y, m, dd, h, mi;
        ToLocal(jd, zoneMinutes, &y, &m, &dd, &h, &mi);
        AddEvent(0, 0, 0, 0, kEventMoonPhase, value, y, m, dd, h, mi, 1, 0);
        if (phase == kPhaseFullMoon) RefineLunarEclipseType(observer, jd, &eclipseType, &eclipseJD);
        if (eclipseType != kEclipseNone && std::isfinite(eclipseJD)) {
            ToLocal(eclipseJD, zoneMinutes, &y, &m, &dd, &h, &mi);
            AddEvent(0, 0, 0, 0, eclipseEvent, static_cast<float>(eclipseType), y, m, dd, h, mi, 1, 0);
        }
    }
}

// A body's geocentric apparent place at a UT instant, whatever the user's coordinate mode:
// events are the same for every site.
bool GeocentricPlace(const Observer& observer, int body, double jdUt, int zoneMinutes, BodyRecord* record) {
    int y, m, d, h, mi, s;
    JDToDateTime(jdUt + zoneMinutes / 1440.0, &y, &m, &d, &h, &mi, &s);
    return ComputePlanet(observer, MakeInstant(observer, y, m, d, h, mi, s), kModeGeocentric, record, body) != 0;
}

double PairSeparation(const Observer& observer, int b1, int b2, double jdUt, int zoneMinutes) {
    BodyRecord first{}, second{};
    if (!GeocentricPlace(observer, b1, jdUt, zoneMinutes, &first) ||
        !GeocentricPlace(observer, b2, jdUt, zoneMinutes, &second))
        return std::numeric_limits<double>::quiet_NaN();
    return AngularSeparation(first.rightAscension, first.declination, second.rightAscension, second.declination);
}

// Searches on a callback take their abscissae in days from ten days before the instant
// they start from, so that the routines' fractional tolerance means about ten seconds.
constexpr double kSearchOrigin = 10.0;
constexpr double kSearchTolerance = 1e-5;
constexpr int kBracketWalk = 6;  // days a bracket may move to reach the minimum

// The least separation of two bodies near jdUt: the minimum is bracketed by whole days
// around the instant (walking downhill when it lies beyond them) and found by Brent's
// method. False when the bodies have no positions there.
bool ClosestApproach(const Observer& observer, int b1, int b2, double jdUt, int zoneMinutes, double* when,
                     double* degrees) {
    const double base = jdUt - kSearchOrigin;
    const ScalarFunction f = [&](double x) { return PairSeparation(observer, b1, b2, base + x, zoneMinutes); };
    double a = kSearchOrigin - 1.0, b = kSearchOrigin, c = kSearchOrigin + 1.0;
    double fa = f(a), fb = f(b), fc = f(c);
    for (int walk = 0; walk < kBracketWalk && (fa < fb || fc < fb); ++walk) {
        if (fa < fb) {
            c = b, fc = fb, b = a, fb = fa, a -= 1.0, fa = f(a);
        } else {
            a = b, fa = fb, b = c, fb = fc, c += 1.0, fc = f(c);
        }
    }
    if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fc)) return false;
    double x = 0.0;
    const double least = MinimizeBrent(&x, a, b, c, kSearchTolerance, f);
    // Still falling after the walk: no approach near the instant; the least sample stands.
    *when = base + (std::isfinite(least) ? x : b);
    *degrees = std::isfinite(least) ? least : fb;
    return true;
}

// The Sun's apparent ecliptic longitude of date (degrees) from the long series, with
// nutation and aberration: the quick Sun of the body records is a minute of arc off, which
// moves an opposition by half an hour.
double SunApparentLongitude(const Observer& observer, double jdUt) {
    const double t = (ObserverTt(observer, jdUt) - kJ2000) / 36525.0;
    double longitude, latitude, distance, nutation, obliquity;
    GetSunEclipticPosition(t, &longitude, &latitude, &distance);
    GetNutation(t, &nutation, &obliquity);
    constexpr double kAberration = 20.4955 * kArcsecToRad;
    return (longitude + nutation - kAberration / distance) * kRadToDeg;
}

// Geocentric ecliptic longitude of the planet less the Sun's, less the target angle, in
// [-180, 180).
double LongitudeOffset(const Observer& observer, int body, double target, double jdUt, int zoneMinutes) {
    BodyRecord planet{};
    if (!GeocentricPlace(observer, body, jdUt, zoneMinutes, &planet)) return std::numeric_limits<double>::quiet_NaN();
    return ReduceDegrees180(planet.eclipticLongitude - SunApparentLongitude(observer, jdUt) - target);
}

// The heliocentric direction of the planet against the Earth's.
struct Alignment {
    double angle;  // degrees between the directions
    double cross;  // sign tells on which side of the Earth's direction the planet lies
    double dot;    // positive when both lie on the same side of the Sun
};

Alignment Align(const float planet[3], const float earth[3]) {
    const double pr = std::hypot(planet[0], planet[1]), er = std::hypot(earth[0], earth[1]);
    Alignment a{};
    if (pr == 0.0 || er == 0.0) {
        a.angle = 180.0;
        return a;
    }
    const double bx = planet[0] / pr, by = planet[1] / pr, ex = earth[0] / er, ey = earth[1] / er;
    a.dot = bx * ex + by * ey;
    a.cross = bx * ey - by * ex;
    a.angle = ClampedAcos(a.dot) * kRadToDeg;
    return a;
}

// The period of the search as UT Julian days, the site's zone and the observer searched for.
struct Period {
    double from, to;
    int zoneMinutes;
    const Observer& observer;
    bool Holds(double jd) const { return jd >= from && jd < to; }
};

// Records the opposition or inferior conjunction of `body` seen aligned near jdUt: dated,
// as almanacs do, by the instant the geocentric ecliptic longitudes of the planet and the
// Sun differ by 180 degrees (0 for Mercury and Venus), the root bracketed by whole days
// around the day found. Returns the instant, or NaN when none lies within three days.
double AddAlignment(int body, double jdUt, double angle, const Period& period) {
    const double target = body < kBodyMars ? 0.0 : 180.0;
    const double base = jdUt - kSearchOrigin;
    const ScalarFunction f = [&](double x) {
        return LongitudeOffset(period.observer, body, target, base + x, period.zoneMinutes);
    };
    double root = std::numeric_limits<double>::quiet_NaN();
    double previous = f(kSearchOrigin - 3.0);
    for (int k = -2; k <= 3 && std::isnan(root); ++k) {
        const double next = f(kSearchOrigin + k);
        // A sign change near 0, not the jump from +180 to -180 on the far side.
        if (std::isfinite(previous) && std::isfinite(next) && (previous < 0.0) != (next < 0.0) &&
            std::fabs(previous - next) < 90.0)
            root = FindRootBrent(f, kSearchOrigin + k - 1.0, kSearchOrigin + k, kSearchTolerance);
        previous = next;
    }
    if (std::isnan(root)) return root;
    const double when = base + root;
    if (!period.Holds(when)) return when;
    int y, m, d, h, mi;
    ToLocal(when, period.zoneMinutes, &y, &m, &d, &h, &mi);
    const float value = static_cast<float>(angle);
    AddEvent(0, body, 0, 0, kEventOpposition, value, y, m, d, h, mi, 1, 0);
    // An inferior planet is then also close to the Sun: its least separation is refined
    // with the two-body approaches.
    if (body < kBodyMars) AddEvent(0, body, 0, kBodySun, kEventConjunction, value, y, m, d, h, mi, 1, 0);
    return when;
}

constexpr int kPairCount = (kLastPlanet - kFirstPlanet + 1) * (kLastPlanet - kFirstPlanet) / 2;

void SearchPlanets(const LocalDate& start, const Period& period, int periodDays) {
    float positions[kOrbitBodyCount][3] = {};
    float equatorial[kOrbitBodyCount][2] = {};
    Alignment previous[kOrbitBodyCount];
    for (Alignment& a : previous) a = Alignment{180.0, 0.0, -1.0};
    double lastAligned[kOrbitBodyCount];
    for (double& a : lastAligned) a = -1e9;
    // The separations of every pair on the two days before the one sampled.
    double before[kPairCount], yesterday[kPairCount];
    for (int p = 0; p < kPairCount; ++p) before[p] = yesterday[p] = 1e9;

    // A day before the period and two after it, so that an approach on its first or last
    // day is bracketed (the last day's may be nearest the midnight that ends the period);
    // only instants inside the period are kept.
    for (int i = -1; i <= periodDays + 1; ++i) {
        if (i >= 0 && i < periodDays) ShowBusy(1);
        const LocalDate d = DayAfter(start, i);
        const double midnight = LocalMidnight(d, period.zoneMinutes);
        PlanetOrbitPosition(midnight, positions, equatorial, kOrbitHeliocentric, kFirstPlanet, kBodyEarth);
        for (int b = kFirstPlanet; b <= kLastPlanet; ++b) {
            const Alignment now = Align(positions[b], positions[kBodyEarth]);
            // Mercury can pass the Earth's direction between two daily samples: a change of
            // side on the near side of the Sun counts as well as a day within 1 degree.
            const bool crossed = i > -1 && now.dot > 0.0 && previous[b].dot > 0.0 &&
                                 (now.cross < 0.0) != (previous[b].cross < 0.0);
            if ((now.angle < kAlignedDegrees || crossed) && midnight - lastAligned[b] > 3.0) {
                const double found = AddAlignment(b, midnight, std::fmin(now.angle, previous[b].angle), period);
                if (std::isfinite(found)) lastAligned[b] = found;
            }
            previous[b] = now;
        }
        // A pair is recorded once per approach: on the day its separation is least among
        // its neighbours and under 2 degrees, whatever other records come between.
        int p = 0;
        for (int b1 = kFirstPlanet; b1 <= kLastPlanet; ++b1) {
            const double a1 = equatorial[b1][0] * 15.0 * kDegToRad, d1 = equatorial[b1][1] * kDegToRad;
            for (int b2 = b1 + 1; b2 <= kLastPlanet; ++b2, ++p) {
                const double a2 = equatorial[b2][0] * 15.0 * kDegToRad, d2 = equatorial[b2][1] * kDegToRad;
                const double s =
                    ClampedAcos(std::cos(a1 - a2) * std::cos(d1) * std::cos(d2) + std::sin(d1) * std::sin(d2)) *
                    kRadToDeg;
                if (yesterday[p] < kPairDegrees && yesterday[p] <= before[p] && yesterday[p] < s) {
                    const LocalDate least = DayAfter(start, i - 1);
                    AddEvent(0, b1, 0, b2, kEventConjunction, static_cast<float>(yesterday[p]), least.year,
                             least.month, least.day, 0, 0, 1, 0);
                }
                before[p] = yesterday[p];
                yesterday[p] = s;
            }
        }
    }
}

// Whether a record before `index` holds the same approach, refined to within a day of it.
bool RefinedBefore(int index, int zoneMinutes) {
    const EventRecord& r = eventList.records[index];
    const double when = DateTimeToJD(r.year, r.month, r.day, r.hour, r.minute, 0, zoneMinutes);
    for (int j = 0; j < index; ++j) {
        const EventRecord& e = eventList.records[j];
        if (e.type == r.type && e.keyA == r.keyA && e.firstBody == r.firstBody && e.keyB == r.keyB &&
            e.secondBody == r.secondBody &&
            std::fabs(DateTimeToJD(e.year, e.month, e.day, e.hour, e.minute, 0, zoneMinutes) - when) < 1.0)
            return true;
    }
    return false;
}

void RemoveRecord(int index) {
    std::memmove(&eventList.records[index], &eventList.records[index + 1],
                 sizeof(EventRecord) * static_cast<std::size_t>(eventList.count - index - 1));
    --eventList.count;
}

// Two-body records whose refined instant left the period belong to the next or the last.
void DropOutside(const Period& period) {
    for (int i = 0; i < eventList.count;) {
        const EventRecord& r = eventList.records[i];
        if (r.type == kEventConjunction &&
            !period.Holds(DateTimeToJD(r.year, r.month, r.day, r.hour, r.minute, 0, period.zoneMinutes)))
            RemoveRecord(i);
        else
            ++i;
    }
}

}  // namespace

void RefineConjunctions(const Observer& observer) {
    const int zoneMinutes = observer.site.zoneMinutes;
    for (int i = 0; i < eventList.count;) {
        EventRecord& r = eventList.records[i];
        if (r.type != kEventConjunction) {
            ++i;
            continue;
        }
        const double found = DateTimeToJD(r.year, r.month, r.day, r.hour, r.minute, 0, zoneMinutes);
        double instant = 0.0, degrees = 0.0;
        if (!ClosestApproach(observer, r.firstBody, r.secondBody, found, zoneMinutes, &instant, &degrees)) {
            ++i;  // no positions for these dates: the record stays as found
            continue;
        }
        if (degrees < kRefinedPairDegrees) {
            r.value = static_cast<float>(degrees);
            ToLocal(instant, zoneMinutes, &r.year, &r.month, &r.day, &r.hour, &r.minute);
            if (!RefinedBefore(i, zoneMinutes)) {
                ++i;
                continue;
            }
        }
        RemoveRecord(i);
    }
}

int SearchEventPeriod(const Observer& observer, const Instant& from, int periodDays) {
    if (eventList.count > 0) {
        SortEvents();
        return eventList.count;
    }
    const int zone = observer.site.zoneMinutes;
    const LocalDate start{from.year, from.month, from.day};
    const Period period{LocalMidnight(start, zone), LocalMidnight(start, zone) + periodDays, zone, observer};
    AddLunarPhases(observer, kPhaseFullMoon, 100.0f, kEventLunarEclipse, start, periodDays, zone);
    AddLunarPhases(observer, kPhaseNewMoon, 0.0f, kEventSolarEclipse, start, periodDays, zone);
    SortEvents();
    SearchPlanets(start, period, periodDays);
    if (eventList.count > 0) {
        RefineConjunctions(observer);
        DropOutside(period);
    }
    SortEvents();
    HideBusy(1);
    return eventList.count;
}
