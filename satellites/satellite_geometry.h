#pragma once
// From a propagated satellite state to what the observer sees: position and velocity in km
// and km/s, the sub-point and height above the WGS-84 ellipsoid, azimuth, elevation, range
// and range rate from the site, the topocentric right ascension and declination, and the
// Earth's shadow with a low-precision Sun.
//
// Time scales: ComputeSatellitePosition takes local civil time (the site's zone offset),
// every other entry a UT Julian day. Longitudes are west-positive degrees in the element
// set's fields and east-positive radians in the GeodeticPoint records; SiteGeodetic is the
// one place that changes the sign.
#include "astro/observer.h"
#include "catalog/records.h"
#include "core/settings.h"
#include "satellites/satellite_math.h"
#include "satellites/two_line_elements.h"

// Latitude (geodetic, radians), longitude (radians), height (km), and the local sidereal
// angle (radians) that ComputeObserverState and ComputeSubpoint store.
struct GeodeticPoint {
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    double siderealAngle = 0.0;
};

// Azimuth (radians from north through east), elevation (radians), range (km), range rate
// (km/s, positive when receding). ComputeTopocentricRaDec and ComputeLineOfSight put their
// results into the same four slots (see there).
struct LookAngles {
    double azimuth = 0.0;
    double elevation = 0.0;
    double range = 0.0;
    double rangeRate = 0.0;
};

// Outcome of a computation on an element set: refused before any propagation, or the
// propagator found no orbit.
enum SatelliteStatus : int {
    kSatelliteComputed = 0,
    kSatelliteDeepSpace = 1,  // deepSpace set: no deep-space model here
    kSatelliteInvalid = 2,    // the conversion refused the elements
    kSatelliteDecayed = 3,    // no position at that instant
};
// The text a form shows for a status; null for kSatelliteComputed.
const char* SatelliteStatusText(int status);
// kSatelliteInvalid, kSatelliteDeepSpace or kSatelliteComputed for a converted set.
int SatellitePropagationStatus(const TleElements& elements);

// What ComputeSatellitePosition found, for the caller to keep: the state (km, km/s, both
// magnitudes set, except that the magnitude slot of the position holds tsince, the minutes
// from the epoch, not the distance), the point below the satellite, the site as placed for
// the look angles, and the look angles' slots holding the topocentric right ascension and
// declination (see ComputeTopocentricRaDec).
struct SatelliteGeometry {
    SatVector position;
    SatVector velocity;
    GeodeticPoint subpoint;
    GeodeticPoint site;
    LookAngles look;
};

// The satellite the satellite form shows; ComputeSatellitePosition converts it.
extern SatelliteRecord currentSatelliteRecord;

// Beyond this many days from the epoch ComputeSatellitePosition switches from SGP to SGP4.
inline constexpr double kSgp4FromDays = 5.0;

// The full state of currentSatelliteRecord at an instant (its UT Julian day) seen from the
// observer's site (whose height is not used here): converts the record into `elements`, propagates (SGP
// within 5 days of the epoch, SGP4 from there), fills fields 24 to 33 and, when given,
// `geometry`. A refused set propagates nothing; a refused or decayed one leaves every
// result field and the geometry as they were, and the status says which.
int ComputeSatellitePosition(const Observer& observer, const Instant& when, TleElements* elements,
                             SatelliteGeometry* geometry = nullptr);
// SGP state of a converted set at a UT Julian day, seen from `site` with its height:
// julianDay, elevation (degrees), azimuth (degrees, [0, 360)), range, rangeRate.
int ComputeSatelliteLookAngles(const ObserverLocation& site, double jd, TleElements* elements);
// SGP state at a UT Julian day: julianDay, subLatitude, subLongitude (west positive), height.
int ComputeSatelliteSubpoint(double jd, TleElements* elements);
// SGP4 state at a UT Julian day: 1 when the satellite is in the Earth's umbra, else 0 (also
// for a refused or decayed set, which `status` reports when given); sets julianDay. The Sun
// is placed with the observer's Delta T (see ComputeSunVector).
int IsSatelliteEclipsed(const Observer& observer, double jd, TleElements* elements, int* status = nullptr);

// The same look-angle computation without the refusal checks, for the searches that
// checked the set once: kSatelliteComputed or kSatelliteDecayed.
int EvaluateSatelliteLookAngles(const ObserverLocation& site, double jd, TleElements* elements);
// A site as a GeodeticPoint: east-positive radians, height in km (0 when
// withHeight is false).
GeodeticPoint SiteGeodetic(const ObserverLocation& site, bool withHeight);

// What a site's place gives every look-angle computation: the sine and cosine of its
// latitude and its distances from the axis and the equator's plane (km). A search computes
// thousands of look angles from one site.
struct SiteFrame {
    double longitude = 0.0;  // east positive, radians
    double sinPhi = 0.0;
    double cosPhi = 0.0;
    double axisDistance = 0.0;  // from the Earth's axis
    double z = 0.0;             // from the equator's plane
};
SiteFrame MakeSiteFrame(const GeodeticPoint& site);
// The frame of a site with its height, as ComputeSatelliteLookAngles places it; kept (per
// thread) while the site is the same.
const SiteFrame& FrameOfSite(const ObserverLocation& site);

// One look at a satellite for the pass search: where it is and how far it stands over the
// site's horizon plane, without the azimuth, range rate and fields of a full computation.
struct SatelliteSighting {
    double jd = 0.0;            // UT
    SatVector position;         // km, inertial frame; the magnitude is the distance
    SatVector velocity;         // km/s, as SGP gives it
    double sinTheta = 0.0;      // the site's local sidereal angle
    double cosTheta = 0.0;
    double zenith = 0.0;        // km along the site's zenith from its horizon plane: > 0 above it
    double elevation = 0.0;     // degrees, exactly as ComputeSatelliteLookAngles gives it
};
// The SGP state of a converted set at a UT Julian day seen from `site` with its height:
// kSatelliteComputed, or kSatelliteDecayed (no position, or decayed before). The set is
// not changed.
int SightSatellite(const ObserverLocation& site, double jd, const TleElements& elements, SatelliteSighting* out);
// Fields julianDay, elevation, azimuth, range and rangeRate of the set as
// ComputeSatelliteLookAngles at the sighting's instant leaves them, from the sighting's state.
void LeaveSightingFields(const ObserverLocation& site, const SatelliteSighting& sighting, TleElements* elements);

// Earth radii and radii per minute to km and km/s; both magnitudes set.
void ScaleSatelliteState(SatVector* position, SatVector* velocity);
// Geodetic latitude, longitude (radians, positive west, (-pi, pi]), height (km) of the
// point below `position` (km); the fourth slot gets the position's right ascension.
void ComputeSubpoint(double jd, const SatVector& position, GeodeticPoint* out);
// The site in the inertial frame (km, km/s); stores its local sidereal angle in the site.
void ComputeObserverState(double jd, GeodeticPoint* site, SatVector* position, SatVector* velocity);
// 1 when the elevation is 0 or more, else 0. No refraction.
int ComputeLookAngles(double jd, const SatVector& position, const SatVector& velocity, GeodeticPoint* site,
                      LookAngles* out);
// out->azimuth becomes the right ascension (radians, [0, 2 pi)), out->elevation the
// declination (radians); the other slots keep the look angles' range and rate. Returns 1.
int ComputeTopocentricRaDec(double jd, const SatVector& position, const SatVector& velocity, GeodeticPoint* site,
                            LookAngles* out);
// The first three slots become the unit vector from the site to the satellite in the
// inertial frame (x, y, z in azimuth, elevation, range); the fourth keeps the range rate.
// Returns 1.
int ComputeLineOfSight(double jd, const SatVector& position, const SatVector& velocity, GeodeticPoint* site,
                       LookAngles* out);
// The geocentric Sun (km), magnitude the distance. Its low-precision theory needs no more
// than the observer's Delta T of the year's first day.
void ComputeSunVector(const Observer& observer, double jd, SatVector* sun);
// 1 when the satellite (km, magnitude set) is in the Earth's umbra; depth (radians, the
// Earth's semi-diameter less the Sun's less their separation) goes to *depth when given.
int IsInEarthShadow(const SatVector& satellite, const SatVector& sun, double* depth);
// Greenwich mean sidereal angle (radians) at a UT Julian day.
double GreenwichSiderealAngle(double jd);
