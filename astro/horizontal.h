#pragma once
// What the observer sees: a catalog place turned into the apparent (or topocentric) place
// of date and its altitude and azimuth at a site, with atmospheric refraction.
// This is the road of every GoTo and of the positions the forms show.
//
// Azimuth is degrees from north (0) through east (90), 0 to 360; altitude is 90 minus the
// zenith distance.
#include "astro/apparent_place.h"
#include "astro/coordinate_modes.h"
#include "astro/observer.h"

// A J2000.0 right ascension (hours) and declination (degrees), or a place of date for
// mode −1, seen by the observer at an instant: outRa (hours, [0, 24); mode −1 hands the
// given place back) and outDec of date, refracted in modes 1 and 3, with the altitude and
// azimuth. Modes below −1 count as −1, above 3 as 3. The topocentric modes fall back to the
// geocentric reduction (keeping their refraction) where the solar-system ephemeris does not
// reach (before 1694 and after 2296). At the zenith the azimuth keeps the value it had.
void ComputeApparentPosition(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                             double* outRa, double* outDec, double* altitude, double* azimuth);
// Its inverse: the J2000.0 right ascension (hours, [0, 24)) and declination (degrees) that
// ComputeApparentPosition takes to the given place in `mode` at the instant, found by
// successive corrections to well under a milli-arc second (a place typed or read of date
// kept as the catalog place that reads back as it). Mode -1 hands the place back.
void CatalogPlaceOfApparent(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                            double* outRa, double* outDec);

// The place a form tells of a J2000.0 place (or of a place of date, mode -1) in `mode`: as
// ComputeApparentPosition, but the geocentric modes give the apparent place from the
// geocentre (the light's deflection and the annual aberration, up to 20", with precession
// and nutation), as the topocentric modes give it from the site, so that what a readout
// tells of a star is the place a GoTo sends the mount to (ComputePointingPlace) less the
// parallax and refraction. The chart draws its catalog places through
// ComputeApparentPosition; a readout takes them through this.
void ComputeToldPlace(const Observer& observer, const Instant& when, double ra, double dec, int mode, double* outRa,
                      double* outDec, double* altitude, double* azimuth);
// Its inverse: the J2000.0 place that ComputeToldPlace takes to the given place in `mode`
// (a place typed or read of date kept as the catalog place that reads back as it).
void CatalogPlaceOfTold(const Observer& observer, const Instant& when, double ra, double dec, int mode, double* outRa,
                        double* outDec);

// Where a telescope is sent for a solar-system body (`BodyIndex`, astro/planet_positions.h)
// at a local civil time, from the observer's site: its topocentric place of date, refracted
// for the site's temperature and pressure, as mode 3 gives a catalog place. False (nothing
// written) for a body or date the ephemeris does not give.
bool ComputeBodyPointingPlace(const Observer& observer, const Instant& when, int bodyIndex, double* raHours,
                              double* decDeg);
// Where a telescope is sent for a place that is already of date (a body's, a comet's): the
// place refracted for the site's temperature and pressure at a local civil time, as mode 3
// refracts a catalog place, with its altitude and azimuth (degrees). Nothing else is added:
// the place is taken to date once, where it was computed.
void ComputeRefractedPlaceOfDate(const Observer& observer, const Instant& when, double ra, double dec, double* outRa,
                                 double* outDec, double* altitude, double* azimuth);

// Refraction options of EquToHor.
enum RefractionOption {
    kRefractionNone = 0,
    kRefractionStandard = 1,  // standard atmosphere at the site's height
    kRefractionSite = 2,      // the site's temperature and pressure
};

// The true equator of date to the horizon of `site` at the TT Julian day jd, deltaT =
// TT − UT1 in seconds; x, y pole offsets (arc seconds) are not applied. Writes the zenith
// distance and azimuth (degrees; azimuth untouched at the zenith) and the refracted right
// ascension and declination (the given ones when no refraction applies).
void EquToHor(double jd, double deltaT, double x, double y, const SiteInfo& site, double ra, double dec,
              int refractionOption, double* zd, double* az, double* rar, double* decr);

// Refraction in degrees for an observed zenith distance in degrees: 0 below 0.1 and beyond
// 91 degrees. Temperatures below −100 °C are taken as −100 °C.
double RefractionAngle(const SiteInfo& site, int option, double zd);

// out = rotation of in about the z axis by the sidereal time gst (hours).
void RotateAboutPole(double gst, const double in[3], double out[3]);

// Sky matrix from the true equator of date to the local horizon of `site` at a local civil
// time in its zone. Applied to (cos δ sin α, cos δ cos α, sin δ) it gives a westward, a
// northward and an upward component: (−cos a sin A, cos a cos A, sin a).
void HorizonMatrix(const Observer& observer, const Instant& when, double M[9]);
