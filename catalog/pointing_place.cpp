/*
 * Works out where a telescope mount is sent for an object and converts a pointing back to a
 * catalog place or a told place. A fixed object goes straight to its topocentric refracted
 * apparent place. A planet or comet is first placed anew for the instant and then refracted for
 * the date. The reverse path takes an apparent pointing to its catalog place and from there to a
 * told place in the requested mode.
 */
#include "catalog/pointing_place.h"

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "catalog/databases.h"
#include "catalog/object_types.h"
#include "catalog/selection_hooks.h"

// The limit itself fails: an altitude exactly at kLowestGotoAltitude is not reachable.
bool AboveGotoLimit(double altitude) { return altitude > kLowestGotoAltitude; }

void ComputePointingPlace(const Observer& observer, const Instant& when, const ObjectRef& object, double* outRa,
                          double* outDec, double* altitude, double* azimuth) {
    const int catalog = static_cast<int>(object.catalog);
    const int number = static_cast<int>(object.number);
    // A body is recognized by catalog or by type, but a comet by type only when it has no catalog.
    const bool body = catalog == kCatalogPlanet || object.type == kTypePlanet;
    const bool comet = catalog == kCatalogComet || (catalog == kCatalogNone && object.type == kTypeComet);
    double ra = object.ra, dec = object.dec;
    if (!body && !comet) {
        ComputeApparentPosition(observer, when, ra, dec, kModeTopocentricRefracted, outRa, outDec, altitude, azimuth);
        return;
    }
    // A body or a comet moves between the instant its place was given for (the chart's, the
    // list's, the form's) and the instant the mount is sent: it is placed anew.
    if (body) {
        BodyRecord placed{};
        // Only numbers below kBodyEarth are recomputed; on any failure the given place is kept.
        if (number >= 0 && number < kBodyEarth &&
            ComputePlanet(observer, when, kModeTopocentric, &placed, number)) {
            ra = placed.rightAscension;
            dec = placed.declination;
        }
    } else if (catalog == kCatalogComet) {
        CometRecord elements;
        CometPlace placed{};
        // The index is checked before the elements are read; if the elements or the position fail,
        // the given place is kept.
        if (number >= 0 && number < GetCometCount() && GetCometData(number, &elements) &&
            ComputeCometPositionHook(elements, when.jdUt, when.year, &placed)) {
            ra = placed.rightAscension;
            dec = placed.declination;
        }
    }
    // A comet of no catalog arrives here with its given place unchanged but is still refracted for
    // the date.
    ComputeRefractedPlaceOfDate(observer, when, ra, dec, outRa, outDec, altitude, azimuth);
}

void CatalogPlaceOfPointing(const Observer& observer, const Instant& when, double ra, double dec, double* outRa,
                            double* outDec) {
    CatalogPlaceOfApparent(observer, when, ra, dec, kModeTopocentricRefracted, outRa, outDec);
}

void ToldPlaceOfPointing(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                         double* outRa, double* outDec, double* altitude, double* azimuth) {
    double catalogRa = 0.0, catalogDec = 0.0;
    // The pointing is first taken back to its catalog place, so that ComputeToldPlace starts from
    // the same coordinates as a catalog object would.
    CatalogPlaceOfPointing(observer, when, ra, dec, &catalogRa, &catalogDec);
    ComputeToldPlace(observer, when, catalogRa, catalogDec, mode, outRa, outDec, altitude, azimuth);
}
