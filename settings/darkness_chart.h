#pragma once
// The yearly darkness chart drawn on the current target (the Twilight form): one pixel
// column per day from the first day of a month over a year (portrait) or two (a screen
// wider than the design), the hours of the night from 13:00 at the top to 13:00 of the
// next day at the bottom, the Sun's set-to-rise spans below -1, -6 and -18 degrees as
// nested bands, and an object's set, rise and transit curves over them.

#include "astro/observer.h"

// Time modes of the chart: the site's standard time, the same with a summer hour, UT.
inline constexpr int kDarknessLocalTime = 0;
inline constexpr int kDarknessDaylightTime = 1;
inline constexpr int kDarknessUniversalTime = 2;

// Days across: 720 when the screen is wider than 240 x the horizontal scale, else 380.
int DarknessChartDays();
// The chart's geometry on the current screen.
struct DarknessChartGeometry {
    float pixelsPerHour;
    float pixelsPerDay;
    int y0;    // the y of 00:00 of the evening's day (13:00 lies at y0 + 13 x pixelsPerHour)
    int x0;    // the first column
    int days;
};
DarknessChartGeometry GetDarknessChartGeometry();

// The night of one band: the Sun's centre (geometric, no horizon allowance) against the band's
// altitude through the night that follows the date of an instant (its clock is not used), at
// the observer's site, on a clock offsetMinutes ahead of UT. The night is the one around the
// Sun's lower culmination nearest the clock's midnight; evening is when the moving Sun sinks
// below the altitude after the upper culmination before it, morning when it rises above it
// again before the next one, both in hours from the midnight starting the date (morning past
// 24). When the Sun is below the altitude already at the upper culmination before (after),
// evening (morning) is that culmination. No night: the Sun stays above the altitude all night.
struct SunBandEvents {
    bool night = false;
    double evening = 0.0, morning = 0.0;
};
SunBandEvents GetSunBandEvents(const Observer& observer, const Instant& date, double altitude, int offsetMinutes);

// Draws the chart for the observer's site from day 1 of the month of `first` (its day and
// clock are not used). ra < 0: no object, the bands alone. bodyIndex >= 0:
// a planet (`BodyIndex`) placed day by day; catalog kCatalogComet: the comet or
// asteroid `number` placed day by day (the observing date is set to each day for the
// computation and put back); any other object stays at ra, dec. Stores the pixels per day
// for the date cursor. A held navigation key stops the drawing.
void DrawYearDarknessChart(const Observer& observer, const Instant& first, const char* name, int catalog, int number,
                           double ra, double dec, int bodyIndex, int timeMode);
