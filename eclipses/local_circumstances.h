#pragma once
// The local circumstances of a solar eclipse at one place: from the fitted Besselian
// elements (what the map's tap box and the information page show of a place), and from the
// topocentric Sun and Moon with a search for greatest eclipse and the contacts.
//
// Hours are UT hours of the date; latitudes geodetic degrees, longitudes degrees WEST.
#include "eclipses/bessel_elements.h"
#include "eclipses/eclipse_list.h"
#include "eclipses/eclipse_state.h"
#include "eclipses/local_eclipse.h"

// What GetLocalCircumstances finds at the place for the hour it was given.
struct LocalCircumstances {
    double centralDuration = 0.0;  // seconds
    double outerDuration = 0.0;    // seconds
    double magnitude = 0.0;        // at greatest eclipse; negative outside the penumbra
    double positionAngle = 0.0;    // of the Moon's centre from the Sun's, from north, degrees
    double vertexAngle = 0.0;      // the same from the Sun's vertex, degrees
    double altitude = 0.0;         // of the Sun, degrees
    double azimuth = 0.0;          // of the Sun, degrees [0, 360)
    double pathWidth = 0.0;        // km; 0 while the axis misses the Earth
    double obscuration = 0.0;      // percent of the Sun's area, to a tenth
    double coveredShare = 0.0;     // the same as a share, 0 to 1, not rounded
};

// One linearised step from *utHours toward the first contact (which -1), greatest eclipse
// (0) or the last contact (+1) at the place, or the second (-2) or the third contact (+2);
// writes that hour back into *utHours and returns it. Repeated calls refine it. Where the
// place stays outside the penumbra (the umbra or antumbra) those contacts do not exist:
// -1 is returned and written.
double GetLocalCircumstances(const BesselElements& elements, int which, double latitude, double longitudeWest,
                             double heightMetres, double deltaTSeconds, double* utHours, LocalCircumstances* out);

// The topocentric Sun and Moon at the place and instant of `eclipseState` (base
// t0UtCenturies with the state's clock hours): the ratio of the Moon's apparent diameter
// to the Sun's and the magnitude; keeps twice the distance of the centres (radians) in
// `centreSeparation` and returns it.
double ComputeLocalOverlap(double t0UtCenturies, double* diameterRatio, double* magnitude);

// Sets the clock hours and returns the centres' distance there: what the search for
// greatest eclipse minimises.
double LocalSeparationAt(double utHours);

// From fromHours (greatest eclipse), steps the clock hours by `step` until the magnitude
// falls below `threshold`, then interpolates linearly. Returns the contact hour, or -1 when
// the magnitude is below the threshold from the start or 12 hours of steps do not reach
// it.
double StepToContact(double t0UtCenturies, double fromHours, double step, double threshold, double* diameterRatio);

// Both contacts of a threshold around greatest eclipse.
void FindInnerContacts(double* start, double* end, double t0UtCenturies, double fromHours, double step,
                       double threshold, double diameterRatio);

// The whole search at a place around a UT instant (eclipses/ut_instant.h): greatest eclipse
// within +-3 hours, its magnitude, obscuration and the Sun's place, then the contacts. Shows
// "No Eclipse found!" when the greatest magnitude is below 0.
void FindLocalContacts(const Instant& when, LocalEclipse* local, double latitude, double longitudeWest);
// The local eclipse at a place from the fitted elements, each instant refined by five steps:
// greatest eclipse from fromHours (UT hours of the date) with its magnitude, obscuration
// and the Sun's place, then from there the first and last contacts and, where the place
// sees the central phase, the second and third (-1 where a contact does not happen). What
// the map's tap box and the information page show of a place. Reports nothing.
void GetPlaceEclipse(const BesselElements& elements, double fromHours, double latitude, double longitudeWest,
                     double deltaTSeconds, LocalEclipse* local);
// That for an eclipse of the list, from its instant, with the observer's Delta T of its date.
void GetEntryPlaceEclipse(const Observer& observer, const BesselElements& elements, const EclipseEntry& e,
                          double latitude, double longitudeWest, LocalEclipse* local);
// That into the computed eclipse's local circumstances and its four contact hours.
void FindEclipseContacts(const Observer& observer, ComputedEclipse* computed, const EclipseEntry& e, double latitude,
                         double longitudeWest);

// The share of the Sun's disc (radius 1) covered by the Moon's (radius k) at the distance
// r of their centres: 0 to 1.
double CoveredShare(double k, double r);
