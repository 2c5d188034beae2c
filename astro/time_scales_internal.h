#pragma once
// The sidereal clock's one formula, for astro/observer.cpp (a site's instant) and
// astro/time_scales.cpp (a UT Julian day): both read the same local clock fields through it.

// Local mean sidereal time, hours 0..24, for local clock fields, a west-positive longitude
// in degrees and the zone offset in minutes.
double SiderealTimeOfClock(int year, int month, int day, int hour, int minute, int second, double longitudeWest,
                           int offsetMinutes);
