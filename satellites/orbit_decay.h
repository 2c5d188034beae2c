#pragma once
// The instant from which an element set has decayed. The propagators answer for one instant
// at a time: drag that has brought the orbit down leaves no position there, but their
// polynomials in time can give one again later (a semi-major axis that went through zero
// grows anew, an eccentricity at its bound swings back with the mean anomaly, a perigee
// just under the ground leaves the rest of the orbit above it). A satellite that has come
// down stays down: from the first minute after the epoch at which SGP or SGP4 gives no
// position, every later instant is decayed, whichever propagator a computation uses.
#include "satellites/two_line_elements.h"

// Whether the set has decayed by `tsince` minutes after its epoch: never before the epoch;
// from the first whole minute after it at which SGP or SGP4 has no position. The search
// clears at once the spans where bounds on the mean orbit keep the radius above the ground
// and looks minute by minute where they do not; what it found is kept for the last 256 sets
// (per thread), so that a search that propagates one set thousands of times, or the Next
// view that goes through the database, pays once.
bool OrbitDecayedBy(const TleElements& elements, double tsince);

// The first whole minute after the epoch, up to `until` minutes, at which SGP or SGP4 gives
// no position; infinity when there is none.
double OrbitDecayMinute(const TleElements& elements, double until);
