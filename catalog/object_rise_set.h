#pragma once
// The rise, transit and set of any object a form shows: what the object forms (ObjectInfo,
// the Finder, the Night Tripper, the Ephemeris table) give for it on a date.
#include "astro/observer.h"
#include "astro/rise_set.h"
#include "catalog/records.h"

// An object's events on a date with the place (right ascension hours, declination degrees)
// they were found from.
struct ObjectRiseSetTimes {
    RiseSetTimes events;
    double ra = 0.0;
    double dec = 0.0;
};

// Rise, transit and set of an object on the local date of `when` at the observer's site, in
// local hours:
//  - the Sun, the Moon and the planets from their moving places (ComputeBodyRiseSet, whatever
//    the horizon altitude); the place is the object's as given;
//  - a comet from the place given (already of its date), any catalog place (J2000) from its
//    place of date at the instant's time of day to the minute, for the horizon altitude
//    (degrees); the place is the one used.
ObjectRiseSetTimes ObjectRiseSet(const Observer& observer, const Instant& when, const ObjectRef& object,
                                 double horizonAltitude);

// The object's altitude (degrees) at the transit of `events`, its events on the local date of
// `when` as ObjectRiseSet gives them: a body's from its place at the transit instant in the
// coordinate mode its readouts use (the Moon climbs or sinks by up to 6 degrees between the
// evening and its transit), any other object's from the place its events were found from.
// NaN when the date has no transit of its own: the object never rises, or its transit falls
// on the day before or after.
double ObjectTransitAltitude(const Observer& observer, const Instant& when, const ObjectRef& object,
                             const ObjectRiseSetTimes& events, int coordinateMode);
