#pragma once
// Where a telescope is sent for an object, and how low it is never sent. Every GoTo and
// every sync of the program, from whatever form, and every alignment star take their place
// from here: one object at one instant has one place.
#include "astro/observer.h"
#include "catalog/records.h"

// A GoTo to a place at or below this altitude (degrees, refracted, at the instant the mount
// is sent) is refused: a mount driven under the horizon can strike its pier or tripod.
inline constexpr double kLowestGotoAltitude = 2.0;
// What the user is told then.
inline constexpr const char kBelowHorizonMessage[] = "This object is below the horizon";

// Whether a place at that altitude may be sent (false for NaN too).
bool AboveGotoLimit(double altitude);

// Where a telescope points at a local civil time for an object as the forms hold it (the
// chart's object, a list row, ObjectInfo's or the Finder's object, an alignment pick): the
// place a GoTo and a sync send the mount to and the place an alignment pairs with the
// mount's reading.
//  - A body (catalog 45, or type 27; `number` its BodyIndex) is placed anew at the instant,
//    topocentric; its place as given serves only when it cannot be.
//  - A comet or asteroid of the comet catalog (12; `number` its record) is placed anew at
//    the instant; a comet row of no catalog keeps the place of date its list gave.
//  - Any other place is of J2000.0 and is taken to its topocentric apparent place (mode 3).
// Each is refracted for the site and taken to the date once. Writes right ascension
// (hours), declination, altitude and azimuth (degrees).
void ComputePointingPlace(const Observer& observer, const Instant& when, const ObjectRef& object, double* outRa,
                          double* outDec, double* altitude, double* azimuth);

// Its inverse for what a mount reports, the place a GoTo sent it to or its axes turned into
// the sky at the instant it was read (`when`): the J2000.0 place whose pointing place that
// is, the refraction taken off and the apparent place of date taken back to the catalog's.
// A mount sent to a star reads back as that star, in every readout and on the chart.
void CatalogPlaceOfPointing(const Observer& observer, const Instant& when, double ra, double dec, double* outRa,
                            double* outDec);
// What a form tells of a mount's reading: that catalog place as a readout tells a catalog
// place in `mode` (ComputeToldPlace), with its altitude and azimuth at `when`.
void ToldPlaceOfPointing(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                         double* outRa, double* outDec, double* altitude, double* azimuth);
