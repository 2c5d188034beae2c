#pragma once
// The places the chart tells: the info lines of the sky map and the horizon view, the status
// lines of the sky views and the start of the position input give the place of date the
// object information form and the finder give. A body's or a comet's place, which the list
// keeps of date, is told as it stands; any other (a catalog place of J2000.0, the frame the
// chart keeps its objects in) is taken to its apparent place at the chart's observing instant
// by the coordinate mode of the preferences (ComputeToldPlace: the annual aberration as well
// as precession and nutation, as a GoTo takes it). A place that comes in of date (typed in the position input, read
// from the mount) enters the chart through the inverse, so that it is told as it came.
#include "astro/observer.h"

// The place of date (hours, degrees) of a place as the catalog `catalogCode` keeps it, seen
// by the observer at the observing instant `when`, with its altitude and azimuth (degrees).
void ChartReadoutPlace(const Observer& observer, const Instant& when, int catalogCode, double ra, double dec,
                       double* outRa, double* outDec, double* altitude, double* azimuth);
// The same without the horizon.
void ChartReadoutPlace(const Observer& observer, const Instant& when, int catalogCode, double* raHours,
                       double* decDeg);
// The inverse for a place of date that is no body's: the catalog place (J2000.0) the chart
// keeps, whose place of date is the one given.
void ChartCatalogPlaceOfDate(const Observer& observer, const Instant& when, double* raHours, double* decDeg);
// Whether the chart tells a magnitude beside what it shows, of the catalog `catalogCode`
// and type `typeCode` with the magnitude given: a place has none (a tap on empty sky, the
// mount's place, the zenith: no catalog), nor has a user object kept without one (a place
// typed in the position input, an object imported without one: 0, the catalog files' "no
// magnitude"), nor an object no source gives one (HasMagnitude: a record's 0, a search's
// 99.0).
bool ChartTellsMagnitude(int catalogCode, int typeCode, double magnitude);
