#pragma once
// The drawing of the PlanetAssistant's views (form 2450) into its drawing area, for the
// form's date and time as the observer the form passes sees them.
#include "astro/observer.h"
#include "catalog/selection_list.h"
#include "shell/draw_targets.h"
#include "sky/engine/sky_view.h"

// The drawing area: from 24 x the vertical scale below the top to 22 x it above the bottom.
Bounds PlanetDrawingArea();

// Where the ecliptic strip and its table lie in the drawing area: the table's rows on forms
// taller than 240 layout pixels, below the strip, and on forms taller than 320 with their
// headings above it, the strip moved down under them.
struct EclipticLayout {
    bool headings = false;
    bool rows = false;
    int headingY = 0;
    int firstRowY = 0;      // top of the Sun's row; the others follow in body order
    int rowHeight = 0;
    int centreY = 0;        // the strip's line of declination 0
    double perDegree = 1;   // pixels per degree of declination
};
EclipticLayout PlanetEclipticLayout();
// The strip of the sky along the ecliptic, with the default stars and constellation lines of
// declinations -40 to +40, the bodies at the form's date and time, and the table that the
// form's height leaves room for.
void DrawEclipticView(const Observer& observer);
// Returns the number of path dots drawn (tests).
int DrawSunView(const Observer& observer);
// Views 2 (Position), 4 (Info) and 5 (Rise&Set).
void DrawPlanetTable(const Observer& observer, int view);

// A body's rise, transit and set on a local date, local hours, as the home form computes the
// Sun's and the Moon's (the moving-body search over the places at the local midnights
// around the date): the Sun's centre at -50', the Moon at +0.125 degree, a planet's centre
// at -34' (refraction at the horizon). An event outside 0 to 24 h falls on the day before
// or after; allDay for a body that stays above (neverSets) or below the limit all day, with
// then the transit of the day for one that stays above.
struct BodyDayEvents {
    double rise = 0, transit = 0, set = 0;
    bool allDay = false;
    bool neverSets = false;
};
// `date`: an instant of the local date (its time of day is not used).
BodyDayEvents PlanetDayEvents(const Observer& observer, int body, const Instant& date);
// The Rise&Set table's cells of those events: "%02dh%02d", or "-----" for an event of the day
// before or after, for the rise and set of a body up or down all day, and for the transit
// of one down all day.
void PlanetRiseSetCells(const BodyDayEvents& events, char (*cells)[24]);
// The sky view with the planets' paths; returns the number of records handed to it.
int DrawPlanetSkyView(const Observer& observer);
// The records of the last sky view (for a tap).
SelectionRecord* PlanetSkyRecords(int* count);
// One year of the chosen quantity (0..4) from the form's month.
void DrawPlanetCharts(const Observer& observer, int year, int month, int quantity);
// The Charts legend of Mercury, Venus, Mars and Jupiter, left to right: each symbol's
// centre, its name's left and right ends. Returns the height of the legend's band.
struct ChartLegendItem {
    int symbolX = 0, textX = 0, textRight = 0;
};
int ChartLegendLayout(ChartLegendItem items[4]);
// The Events view: the search over the chosen period, filtered, in list 2447.
void SearchEvents(const Observer& observer);
// The event row view: the row's instant becomes the form's, and the day bars are drawn.
void DrawPlanetEventList(const Observer& observer, int row);
// Bodies of the Sky View's paths by the step index: the first and the last body index.
void SkyPathBodies(int stepIndex, int* first, int* last);

// The options of the assistant's sky view: a whole-sky view without labels or legend.
SkyViewOptions PlanetSkyViewOptions();
