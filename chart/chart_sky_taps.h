#pragma once
// The chart's tap in its sky-view modes 2 to 4: what lies under the tap becomes the chart's
// current object, marked by the target cursor, as in modes 0 and 1 (chart/chart_tap.h).

// The tap on a chart in modes 2 to 4 (x, y in screen pixels): the chart's current object
// becomes the record, object or star under the tap, or the tap's sky position ("???").
// Returns 0.
int IdentifyStellarTap(int x, int y);

// A tap on the view (IdentifyStellarTap). Returns 1: the cursor was drawn.
int TapChartSkyView(int x, int y);
