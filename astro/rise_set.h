#pragma once
// Horizontal coordinates from an equatorial place, and the instants at which a body rises,
// crosses the meridian and sets: fixed objects from their catalog place, moving bodies
// (the Sun and the Moon) from three daily positions.
//
// Right ascension, hour angle and sidereal time in hours; declination, latitude,
// longitude, altitude and azimuth in degrees; longitudes positive WEST. Event times are
// hours of local clock time from local midnight starting the date; values a little below
// 0 or at and above 24 mean the previous or the next day.
//
//   case           status        fixed object (ComputeRiseSet)   moving body (Sun, Moon, planets)
//   never rises    kNeverRises   rise 0, transit 0, set 0        rise 0, transit 0, set 0
//   never sets     kNeverSets    rise 0, transit, set 23.99      rise 0, transit, set 23.99
//
// A moving body "never rises" (or "never sets") when its altitude stays below (above) the
// limit through the whole local day, as found from its places over the day. Otherwise a
// rise or set outside 0..24 means the day has none of its own: it is the nearest one before
// or after the day (a day and a half or more away when none is nearer), never a time at
// which the body is not at the limit.
#include "astro/observer.h"
#include "core/settings.h"

// The set time given to a body that never sets.
inline constexpr double kNeverSetsHour = 23.99;

// Whether an event time (hours from the local midnight starting the date) falls on that
// date: one outside is of the day before or after, and the date has none of its own.
inline bool EventOnTheDay(double hours) { return hours >= 0.0 && hours < 24.0; }

// Limit altitudes of the body's centre, degrees.
inline constexpr double kMoonRiseSetAltitude = 0.125;
inline constexpr double kSunRiseSetAltitude = -0.833333;
inline constexpr double kAstronomicalTwilightAltitude = -18.0;

// An hour angle reduced into -12..+12 (12 and -12 stay as they are).
double NormalizeHourAngle(double hours);

double ComputeAltitude(double lst, double ra, double dec, double latitude);
// Degrees 0..360 from north through east.
double ComputeAzimuth(double lst, double ra, double dec, double latitude);

// Which of the table's cases a day's events fall in.
enum class RiseSetStatus {
    kRisesAndSets,
    kNeverSets,   // rise 0, transit, set 23.99
    kNeverRises,  // rise 0, transit 0, set 0 (also a place at a pole)
};

// A place's or a body's events on a date, in solar hours, with the case they fall in: what
// every rise and set computation returns.
struct RiseSetTimes {
    RiseSetStatus status = RiseSetStatus::kNeverRises;
    double rise = 0.0;
    double transit = 0.0;
    double set = 0.0;
};

// Rise, transit and set of a fixed place on the instant's local date (its time of day is
// not used) at the observer's site (latitude, longitude, zone offset, height) for the
// altitude of the event; the horizon is lowered by the dip for a positive height and by a
// further 0.61 degrees.
RiseSetTimes ComputeRiseSet(const Observer& observer, const Instant& date, double altitude, double ra, double dec);

// Rise, transit and set of a moving body whose places (ra hours, dec degrees) are given at
// the local midnights starting the previous day, the day and the next day, counted from
// the instant `from` (its local midnight, as MakeInstant gives it for the date), whose
// Delta T serves, for the limit altitude of the body's centre.
RiseSetTimes ComputeRiseSetMoving(const Observer& observer, const Instant& from, const double ra[3],
                                  const double dec[3], double altitude);

// The Moon's events on the local date of `date` (its local midnight), its three places taken
// with the date's Delta T.
RiseSetTimes ComputeMoonRiseSet(const Observer& observer, const Instant& date);

// The Moon's events with its declination (degrees) at the local midnight starting the date.
struct MoonRiseSetDeclination {
    RiseSetTimes events;
    double declination = 0.0;
};
MoonRiseSetDeclination ComputeMoonRiseSetDeclination(const Observer& observer, const Instant& date);

// The same events, but a rise or set at 24 h or later is taken from the next day's
// computation (with the next day's Delta T) plus 24 (the home form's line). Its status is
// kNeverSets when the next day's computation says so, else kRisesAndSets whenever the next
// day was asked; the day's own otherwise.
RiseSetTimes ComputeMoonRiseSetTransit(const Observer& observer, const Instant& date);

// The Sun's rise, transit and set on the local date of `date`, its three places taken with
// the date's Delta T.
RiseSetTimes ComputeSunRiseSet(const Observer& observer, const Instant& date);

// The Sun's events with the evening end of astronomical twilight (23.99 when the Sun never
// sinks to -18 degrees, 0 when it never rises to it).
struct SunRiseSetTwilight {
    RiseSetTimes events;
    double twilightEnd = 0.0;
};
SunRiseSetTwilight ComputeSunRiseSetTwilight(const Observer& observer, const Instant& date);

// The limit altitude of a planet's centre: a point at the refraction of the horizon.
inline constexpr double kPlanetRiseSetAltitude = -0.5667;

// The events of a solar-system body (BodyIndex: the Sun 0 .. Pluto 9) on the local date of
// `date` as a moving body: the Sun's and the Moon's as above, a planet's centre at its limit
// from its geocentric places of date at the local midnights around the date. Every form that
// gives a body's rise and set takes them from here. An index outside 0..9 (or a date the
// ephemeris does not cover) never rises.
RiseSetTimes ComputeBodyRiseSet(const Observer& observer, int body, const Instant& date);
