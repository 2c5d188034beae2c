#pragma once
// The passes of a chart redraw that are not layers: the first pass that sets the view up
// from the zoom level and the screen, the two info lines at the bottom, and the release of
// the chart's bitmaps for the night-mode dialog.
#include "sky/engine/chart_state.h"

// The first pass of every redraw: a clock step (not forced), the orientation signs, the
// zoom level of the current mode into chartZoom, the magnitude limits of the level, the
// chart size and rectangles, and the colour set, for the observer the form draws for.
void PrepareChartView(const Observer& observer);

// The two text lines at the bottom left of the chart: the view's position (azimuth and
// altitude with a Mount Type set, else right ascension and declination) with its
// magnitude, and the date, time and local sidereal time. Nothing with "Hide InfoBar".
// The band under them is saved first from the current target. The view's place is seen by
// the observer at the observing instant `when`, both built by the form as it draws the lines,
// which may be newer than the chart's clock (a site or time changed since its last step);
// the date and time told are those of `when`.
void DrawChartInfoLines(const Observer& observer, const Instant& when, double lst, ChartView* view);
// The first of the two lines (the place and the magnitude) as DrawChartInfoLines wrote it
// last, for those who watch the chart.
const char* LastChartInfoLine();
// Puts the band saved by the last DrawChartInfoLines back onto the current target, so that
// lines drawn next replace those on the screen. Nothing when none was saved.
void PutBackChartInfoLinesArea();
// Frees the saved band (the chart form closes).
void FreeChartInfoLinesArea();

// The chart menu's "NightMode": frees the chart's saved and cached bitmaps and the map
// images, forces a clock step, runs the night-mode dialog and sets the chart colours.
void ReleaseChartResources(const Observer& observer);
