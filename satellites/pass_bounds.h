#pragma once
// Where a satellite provably stays below a site's horizon, so that the pass search steps
// over it without propagating minute by minute. Bounds on the SGP orbit over a span (its
// farthest reach, how far its plane wobbles, how fast it turns and how fast its height over
// the site's horizon plane can change) give three proofs that no rise can come before some
// instant:
// - the plane: the site sees the satellite only while the orbit's plane passes within the
//   satellite's horizon distance of the site's zenith; the Earth turns the site through the
//   plane at a rate known in advance, so the time to the next such window needs no position;
// - the orbit: within that window, the satellite sweeps its plane always forward, so once it
//   has passed the arc over the site it must go round the whole orbit before it can come back;
// - the horizon: near the arc, its height over the horizon plane cannot grow faster than its
//   velocity and its fall towards the Earth allow.
// Each gives a span clear of any rise; the search takes the longest. Above the horizon the
// same rate and fall bound how long the satellite stays up, which the search for the set
// steps by.
#include "satellites/satellite_geometry.h"
#include "satellites/two_line_elements.h"

struct PassBounds {
    // False when the orbit may come apart in the span (the drift runs the mean motion out,
    // or the eccentricity out of range): only what holds for any orbit is cleared.
    bool usable = false;
    // The orbit never stands over the site's horizon plane in the span.
    bool neverVisible = false;
    double fromJD = 0.0;  // UT, the span the bounds hold for
    double toJD = 0.0;

    // The site: its longitude (east), latitude, and how far its horizon plane lies from the
    // Earth's centre (km).
    double longitude = 0.0;
    double sinPhi = 0.0;
    double cosPhi = 0.0;
    double horizonPlane = 0.0;

    // The mean plane: its node at the epoch and per minute, its inclination.
    double epochJD = 0.0;
    double raan = 0.0;
    double raanRate = 0.0;
    double sinI = 0.0;
    double cosI = 0.0;

    // The site's zenith makes A + B sin(node - sidereal angle) with the plane's normal; the
    // satellite can be seen only while that stays within `planeWindow`. The angle falls at
    // most `angleRate` radians a day; `windowArcs` are where the sine lets it be seen.
    double planeA = 0.0;
    double planeB = 0.0;
    double planeWindow = 0.0;
    double angleRate = 0.0;
    int windowArcCount = 0;  // 0: the window never opens in the span; -1: it never closes
    double windowArcs[2][2] = {};

    // Within |A + B sin| <= planeStay the site's zenith keeps an angle in the plane that
    // turns at most `zenithTurnRate` a day; the satellite can be seen only within
    // `arcHalfWidth` of it, and its own angle runs at most `satelliteRate` a day, always
    // forward, and wobbles by at most `arcWobble` (0 rates: the orbit proof does not hold).
    double planeStay = 0.0;
    double arcHalfWidth = 0.0;
    double arcWobble = 0.0;
    double arcCosine = 1.0;  // of arcHalfWidth + arcWobble
    double satelliteRate = 0.0;
    double zenithTurnRate = 0.0;

    // The height over the horizon plane changes by at most `speed` km a day, its rate by
    // at most `curvature` km a day a day. Its rate is the sighting's velocity along the
    // zenith, and the zenith's own turning, within `slopeSlack`; its curvature is the
    // satellite's fall towards the Earth's centre (gravity, km^3 a day^2) along the zenith,
    // within `curvatureSlack`, for a satellite between `nearest` and `farthest` km from the
    // centre; the zenith turns `siderealRate` radians a day.
    double speed = 0.0;
    double curvature = 0.0;
    double slopeSlack = 0.0;
    double curvatureSlack = 0.0;
    double gravity = 0.0;
    double nearest = 0.0;
    double farthest = 0.0;
    double siderealRate = 0.0;
};

// The bounds of a converted set seen from a site over [fromJD, toJD] (UT).
PassBounds MakePassBounds(const TleElements& elements, const SiteFrame& site, double fromJD, double toJD);

// MakePassBounds, or the bounds made last (per thread) when they are of the same set and
// site and hold for a span holding [fromJD, toJD]: a search that goes on from one pass to
// the next asks for spans within the last.
const PassBounds& PassBoundsFor(const TleElements& elements, const SiteFrame& site, double fromJD, double toJD);

// Days from jd through which the plane keeps the site out of the satellite's sight (0 when
// it may not; infinity when it does to the end of the span and beyond).
double PlaneClearDays(const PassBounds& bounds, double jd);

// The angle (radians, -pi to pi, positive ahead) by which the satellite has passed the
// site's zenith, measured along the orbit's mean plane.
double AngleAlongOrbit(const PassBounds& bounds, const SatelliteSighting& sighting);

// How fast the satellite's height over the site's horizon plane grows at a sighting (km a
// day), by SGP's velocity and the zenith's turning: within slopeSlack of the true rate.
double HeightRate(const PassBounds& bounds, const SatelliteSighting& sighting);

// Days from a sighting above the horizon through which the satellite provably stays above
// it, going forward (direction +1) or back (-1) in time: its height over the horizon plane
// falls no faster than SGP's velocity within its slack says, and bends down no more than
// the fall towards the Earth's centre and the site's turning allow. Without usable bounds,
// no faster than any orbit that stays above the ground can carry it (the escape speed at the
// ground and the site's turning). 0 at or below the horizon.
double SightingStaysUpDays(const PassBounds& bounds, const SatelliteSighting& now, int direction);

// Days from a sighting below the horizon through which the satellite provably stays below
// it; `before` is the sighting before it, when the search has one in the same span.
// Infinity when it can never be seen; without usable bounds, as long as any orbit that stays
// above the ground needs to reach the horizon.
double SightingClearDays(const PassBounds& bounds, const SatelliteSighting& now, const SatelliteSighting* before);
