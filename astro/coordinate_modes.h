#pragma once
// The coordinate modes a place is reduced in, shared by the apparent places of catalog
// objects (astro/horizontal.h) and of the bodies (astro/planet_positions.h).

// Coordinate modes of ComputeApparentPosition (the user's choice is `Preferences` word
// 10; the alignment forms use 3).
enum CoordinateMode {
    kModeNone = -1,              // the position is already of date
    kModeGeocentric = 0,         // precession and nutation (a readout adds the aberration)
    kModeGeocentricRefracted = 1,
    kModeTopocentric = 2,        // the full pipeline from the site
    kModeTopocentricRefracted = 3,
};
