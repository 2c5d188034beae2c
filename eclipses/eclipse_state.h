#pragma once
// The working state of the eclipse computations: the instant under study, the apparent Sun
// and Moon for it, the nutation, the sidereal time, the point of the Earth under the shadow
// axis and the place the local circumstances are computed for. Valid for the whole run.
// Beside it, what the computations found for one eclipse (ComputedEclipse): its elements,
// central line, contacts and magnitudes at a place, and its track. The eclipse form keeps
// its own state (list, page, pen, map buffer, colours) apart, in eclipses/eclipse_form_state.h.
//
// Angles are radians unless a field says otherwise; longitudes are degrees positive WEST.
#include <cstdint>

#include "eclipses/bessel_records.h"
#include "eclipses/local_eclipse.h"

// The body the topocentric correction works on: the last body computed (the Sun or the
// Moon) or the one a caller put there.
struct EclipseBody {
    double raHours = 0.0;      // right ascension, hours
    double declination = 0.0;  // radians
    double distance = 0.0;     // AU
};

// One instant of the shadow's track on the Map page.
inline constexpr int kTrackCapacity = 60;
inline constexpr int kTrackLevelRows = 10;  // magnitudes 0, 0.25, 0.5, 0.75, 0.99 on both sides
struct TrackRecord {
    double latitude = 0.0, longitude = 0.0;  // the point under the axis, degrees, west positive
    double hours = 0.0;                      // UT hours from 0h of the entry's date
    std::int32_t major = 0, minor = 0;       // umbra ellipse half-axes, km
    std::int32_t rows[kTrackLevelRows] = {};  // map rows (from the north pole) of the magnitude lines
    std::int32_t x = 0, y = 0;               // position in the map buffer at the last drawing
    std::int32_t angle = 0;                  // azimuth of the ellipse's long axis, degrees 0..180
    std::int32_t centralSeconds = 0;         // central duration on the axis, whole seconds
    std::int32_t hour = 0, minute = 0;       // clock time of the instant
};

struct EclipseState {
    // The instant.
    double eclipseT = 0.0;          // Julian centuries TT from J2000.0
    double clockHours = 0.0;        // UT clock time of the instant, decimal hours
    double dayNumber = 0.0;         // days from J2000.0 (kJ2000) to 0h UT of the date
    double minusDeltaTHours = 0.0;  // -Delta T, hours
    double siderealTime0 = 0.0;     // apparent sidereal time at 0h of the date less Delta T, hours
    double siderealTime = 0.0;      // apparent Greenwich sidereal time at the instant, hours (not reduced)

    // Nutation in longitude, and the mean obliquity plus the nutation in obliquity.
    double nutationLongitude = 0.0;
    double trueObliquity = 0.0;

    // The apparent Sun and Moon.
    double sunRA = 0.0;
    double sunRAHours = 0.0;
    double sunDec = 0.0;
    double sunDistance = 0.0;  // AU
    double moonRA = 0.0;
    double moonDec = 0.0;
    double moonDistance = 0.0;  // AU
    double moonParallax = 0.0;  // equatorial horizontal parallax

    // The working body: the last body computed, in hours, radians and AU.
    EclipseBody work;

    // 0 while the places are being computed, 1 once they are ready.
    int positionsReady = 1;

    // The point under the Sun-Moon line, or the place of the local circumstances.
    double axisLatitude = 0.0;   // geodetic, degrees
    double axisLongitude = 0.0;  // degrees west, [-180, 180)
    int axisHit = 0;             // 1 when the line meets the ellipsoid

    // Altitude and azimuth (from north through east) of the body the last topocentric
    // correction worked on.
    double bodyAltitude = 0.0;
    double bodyAzimuth = 0.0;

    // Twice the angular distance of the topocentric centres, from the last local overlap.
    double centreSeparation = 0.0;

    // The place recorded last (degrees), the start of the shadow's direction of motion.
    double previousLatitude = 0.0;
    double previousLongitude = 0.0;
};
extern EclipseState eclipseState;

// What the computations found for the selected eclipse: the Besselian elements fitted for a
// solar one, its central line, the local circumstances and contacts at the typed place, and
// the shadow's track on the Map page.
struct ComputedEclipse {
    double centralLatitude = 0.0, centralLongitude = 0.0;  // the central point at greatest eclipse
    double centralDuration = 0.0;         // seconds
    int centralLine = 0;                  // 1 when the selected solar eclipse has a central line
    double localMaximumHours = 0.0;       // UT of the local maximum at the typed place
    double partialStartHours = -1.0;      // -1 while the local contacts are stale
    LocalEclipse local;                   // the local circumstances at the typed place
    BesselElements elements;              // fitted for the selected solar eclipse
    // The track (allocated at its first drawing).
    TrackRecord* trackTable = nullptr;
    int trackCount = 0;                   // 0 when the selection changes
    // The local contacts at the place, UT hours; -1 when they do not happen.
    double partialEndHours = -1.0, centralStartHours = -1.0, centralEndHours = -1.0;
};
extern ComputedEclipse computedEclipse;

// Where the Sun and Moon come from: 0 the long series, otherwise the five-point tables
// (which fall back on the series while they are empty). 1 at start.
extern int positionSource;
// -Delta T in seconds for the date of the instant.
extern double minusDeltaTSeconds;

// Sets the position source and forgets the nutation kept for the tables.
void SelectPositionSource(int source);
