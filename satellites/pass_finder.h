#pragma once
// Whether a satellite can ever be seen from the site, and the next pass after an instant:
// an adaptive scan while the satellite is below the horizon, then the rise (AOS) and set
// (LOS) as roots of the elevation. The pass view and the next-pass list call it, the list
// once per satellite of the database.
#include <cstdint>

#include "astro/observer.h"
#include "satellites/two_line_elements.h"

// What a search ended with. Only Found writes AOS and LOS.
enum class PassOutcome {
    Found,          // AOS and LOS written
    NoPass,         // no pass begins before the end
    Stopped,        // the user held a navigation key
    CannotRise,     // the orbit never comes above the site's horizon
    Geostationary,  // it stands still in the sky: no passes
    DeepSpace,      // refused: no deep-space model
    Invalid,        // refused: the conversion rejected the elements
    Decayed,        // the propagator gave no position (or no finite elevation)
};

// The one search that runs at a time: its element set, its site and how many elevations it
// computed.
struct SatelliteSearchContext {
    TleElements* elements = nullptr;
    ObserverLocation site{};  // where the elevations are looked from
    std::uint32_t evaluations = 0;
};
extern SatelliteSearchContext satelliteSearchContext;

// Mean motion within 0.0002 of 1.0027 revolutions a day (strictly).
inline constexpr double kGeostationaryRevPerDay = 1.0027;
inline constexpr double kGeostationaryTolerance = 0.0002;

// 1 when inclination and apogee height bring the orbit above the horizon of a site at
// `latitude` (radians), else 0 (also for a mean motion of 0).
int CanSatelliteRise(const TleElements& elements, const double* latitude);
int IsGeostationary(const TleElements& elements);
// Elevation (degrees, SGP, the context's site with its height) of the context's satellite at a
// UT Julian day; counts one evaluation. NaN without a context or without a position.
double SatelliteElevationAt(double jd);

// The next pass of a converted set after `start` (UT Julian day), beginning no later than
// `end`. A pass in progress at the start is found with its AOS before the start. The scan
// below the horizon looks at the satellite only where the pass bounds (pass_bounds.h) cannot
// rule out a rise, and the set is the first crossing down after it rose, looked for only
// where they cannot keep it up: no pass, and no gap between two passes, longer than a second
// is stepped over. A search of more than a day
// draws its progress ("day hh:mm" of the scan, UT) at (x + 70, y) when there is a screen,
// and polls the navigation keys on every fifth step, a shorter one on every step. The
// elevations are looked at from the observer's site; the set's look-angle fields are left as
// at the last instant looked at. A set that comes down before a pass begins gives Decayed.
PassOutcome FindSatellitePasses(const Observer& observer, double start, double end, double* aos, double* los,
                                TleElements* elements, const double* latitude, int x, int y);

// The highest point of the pass aos..los (UT Julian days) of a converted set, for the
// observer's site: its instant, with its elevation (degrees) in *elevation. The elevation is sampled
// across the pass and the best sample's neighbours bracket Brent's search, so that an
// eccentric orbit, whose culmination lies far from the middle of the pass, is found too.
// NaN (and *elevation NaN) when the set gives no position inside the pass.
double FindPassCulmination(const Observer& observer, double aos, double los, TleElements* elements, double* elevation);
