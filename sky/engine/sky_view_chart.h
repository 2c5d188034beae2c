#pragma once
// The chart form's sky-view modes 2 to 4 ("Whole Sky", "Visible Sky", "Equatorial Sky"):
// the drawing pass of DrawChart and the drag that moves the view centre with the pen (the
// tap is the chart's own, chart/chart_sky_taps.h). The chart form calls them for those modes.
#include "shell/draw_targets.h"
#include "sky/engine/sky_view.h"

// Builds the sky matrix and projects the selection records when their flags ask for it,
// turns to the current object while the views keep it in their middle (TurnChartToObject),
// then draws the view
// around the chart centre into the chart rectangle on the current target.
// The first form with the chart's options, the second with the given ones (the first
// picture at the form's opening leaves the gauge out). The observer and the observing
// instant `when` are the ones the form draws for at this moment, after the clock step of the
// redraw; a rebuild of the matrix steps the clock again, and what is drawn after it follows
// the clock.
void DrawChartSkyView(const Observer& observer, const Instant& when);
void DrawChartSkyView(const Observer& observer, const Instant& when, const SkyViewOptions& options);
// The pen moved (dx, dy) pixels since the last step of a drag: the sky under the pen
// follows it, and the view is drawn quickly around the new centre.
void DragChartSkyView(int dx, int dy);
// Brings the sky matrix up to date for the chart's mode and the instant `when` (the records are then
// projected again at the next drawing) and makes a catalog place (right ascension hours,
// declination degrees; of date when `ofDate`: a body's, a comet's, a mount's) the centre of
// the view, in place of the turns to the current object (the caller asks for them again
// when the place is the chart's object).
void CentreChartSkyViewOn(const Observer& observer, const Instant& when, double raHours, double decDeg,
                          bool ofDate = false);
// An object as the status lines tell its magnitude (ChartTellsMagnitude decides whether
// they do): its catalog, type and magnitude in a selection record of its own, for an
// object that is not a row of the list (a star tapped with the list full, a typed place).
SelectionRecord StatusRecordOf(const ObjectRef& object);
// The catalog place (hours, degrees) at the centre of the view, through the same matrix.
void ChartSkyViewCentrePlace(const Observer& observer, const Instant& when, double* raHours, double* decDeg);
// The place of date (hours, degrees, with its altitude and azimuth) the chart tells for the
// middle of the view last drawn (sky/engine/chart_readout.h): the chart's object's own while
// the view looks at it (within a pixel), else the middle's. `when` is the instant the matrix
// is brought to; the place is told at the clock's instant after that.
void ChartSkyViewMiddleOfDate(const Observer& observer, const Instant& when, double* raHours, double* decDeg,
                              double* altitude, double* azimuth);

// The sky around a telescope position (right ascension hours, declination degrees), seen
// from the observer's site at the observing instant `when`, drawn with full detail into `target`'s
// rectangle at zoom level `zoom` with the given options (the views embedded in other
// forms, as the hand paddle's), or the chart's. The chart projects its stars and records
// again when it next draws.
void DrawSkyViewAroundPosition(const Observer& observer, const Instant& when, DrawWindow* target, const Bounds& rect,
                               double raHours, double decDeg, int zoom, const SkyViewOptions& options);
void DrawSkyViewAroundPosition(const Observer& observer, const Instant& when, DrawWindow* target, const Bounds& rect,
                               double raHours, double decDeg, int zoom);

// The sky around a position (right ascension hours, declination degrees, zoom level
// `field`) drawn by DrawSkyViewAroundPosition with `options` into `offscreen`, made or
// remade to the area's size, then copied to `area` of the current draw target.
// "Can't allocate offscreen window" and false when the bitmap can't be made; false with an
// empty area.
bool DrawEmbeddedSkyView(const Observer& observer, const Instant& when, DrawWindow*& offscreen, const Bounds& area,
                         double raHours, double decDeg, int field, const SkyViewOptions& options);
