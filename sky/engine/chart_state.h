#pragma once
// The state of the sky chart: the object and position it is centred on, the zoom level,
// the observing instant with its local sidereal time, the flags that say which projections
// are still valid, the chart's colours and layout, and the two save-under areas. These
// records are written only here, in sky/: the chart form, its commands and other forms
// read them directly and say what happened through the functions below. This file holds
// the records and their plain accessors and, of the chart, uses only its settings words;
// the operations that run over them are in the chart's other headers:
//
//   sky/engine/chart_clock.h         the clock step and the observing date (UpdateCurrentTime)
//   sky/engine/chart_redraw.h        the first pass of a redraw, the info lines, ReleaseChartResources
//   sky/engine/chart_zoom.h          zoom levels and their tables, SetChartZoom, GetChartMetrics
//   sky/engine/chart_colours.h       SetChartColors and the colour set of a redraw
//   sky/engine/chart_save_under.h    the info-bubble and cursor save-unders
//   sky/engine/chart_object_index.h  the chart's object popup over the selection list
//   sky/engine/chart_projection.h    the fixed-point plane of modes 0 and 1, and its inverses
//   sky/engine/sky_matrix.h          the sky matrix of the sky views (modes 2 to 4)
//
// Chart modes and the settings the chart reads are named in sky/engine/chart_settings.h.
#include <cstdint>

#include "astro/observer.h"
#include "catalog/records.h"
#include "platform/types.h"
#include "shell/draw_targets.h"

struct SelectionRecord;

// The object-information block of the object the chart is centred on: the 16 words that
// SelectionRecordToInfo writes (catalog code, object number + 1, type 0..41, constellation
// 0..88, right ascension in hours, declination in degrees, magnitude, two sizes in arc
// minutes, flags, then the name).
using ChartView = ObjectRef;
inline constexpr int kChartViewWords = 16;
static_assert(sizeof(ChartView) == 4 * kChartViewWords);

// The two view records of 72 words. The first record's view is the current ChartView; the
// right ascension and declination words (4 and 5) of the second are the chart centre. In
// modes 0 and 1 the chart centres on its current object, and SetChartCentre writes both;
// in the sky-view modes 2..4 the centre is an azimuth-like turn angle and an altitude
// instead, written into the second alone. The remaining words carry nothing the chart
// reads and are kept as they are.
inline constexpr int kChartViewRecordWords = 72;
struct ChartViewRecord {
    ChartView view;
    std::int32_t opaque[kChartViewRecordWords - kChartViewWords];
};
static_assert(sizeof(ChartViewRecord) == 4 * kChartViewRecordWords);
extern ChartViewRecord chartViews[2];

// The chart's clock: the tick second of the last clock step (0 before the first), the local
// sidereal time of the observing instant in hours and as an 8.24 angle (hours x 2^24 pi/12,
// truncated), and the last sidereal time SetSkyDateTime saw; and the observer the forms
// last set the clock for (UpdateCurrentTime, SetSkyDateTime), whose site every projection,
// line and overlay of the chart reads, so that a drawing never mixes two sites.
struct ChartClock {
    std::uint32_t lastStep;
    float siderealTime;
    std::int32_t siderealTimeFixed;
    float lastSeenLst;
    Observer observer;
};
extern ChartClock chartClock;

// A save-under: the screen rectangle at (x, y) copied before something is drawn over it.
struct SaveUnderArea {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    DrawWindow* bitmap;   // made on first use, kept until FreeChartBitmaps
};

// The colours of one redraw (PrepareChartView), by role.
struct ChartColourSet {
    platform::Color background;
    platform::Color foreground;
    platform::Color secondary;
    platform::Color label;          // text of labels: red on the dark backgrounds, black on white
    platform::Color line;           // by "Line Color"
    platform::Color constellation;  // constellation lines
    platform::Color grid;
    platform::Color darkBlue;
    platform::Color black;
    platform::Color red;
    platform::Color darkRed;
    platform::Color white;
    platform::Color lightGrey;
    platform::Color purple;
    platform::Color yellow;
};

struct ChartState {
    // Projection flags, 0 = must be redone. The first: the bright stars are projected
    // (modes 0-1) or the sky-view matrix is built (modes 2-4). The second: the selection
    // records are projected (every mode).
    int starsProjected;
    int selectionProjected;
    int redraw;                 // 1 when the time, the zoom or the current object changed
    int penMoved;               // the pen-moved flag of the chart form, cleared by a clock step
    int horizonZoom;            // the zoom level kept for the horizon view (mode 1)
    int otherZoom;              // the zoom level kept for the other modes
    float starLimit;            // magnitude limits of the zoom level (defaults 13 and 100)
    float objectLimit;
    int objectLimit10;          // the object limit x 10
    int xSign;                  // orientation: -1 in the horizon view, then ApplyChartFlip
    int ySign;
    int width;                  // the chart in pixels (the screen)
    int height;
    Bounds chartRect;           // below the title band
    Bounds pictureSquare;       // a tap here shows the current object's picture
    DrawWindow* offscreen;      // the chart's offscreen bitmap (made by the chart form)
    int rotation;               // the chart rotation angle in degrees (mode 0)
    int centreOffsetX;          // pixel offset of the current object from the plane origin
    int centreOffsetY;
    ChartColourSet colours;
    SaveUnderArea bubble;       // 78 x 28 x dpi factor
    SaveUnderArea cursor;       // 28 x 28 x dpi factor
    int turnToObject;           // the sky views keep the current object in their middle
};
extern ChartState chartState;
// The selection-projected flag under the name the rest of the program knows it by.
inline int& selectionProjected = chartState.selectionProjected;

// The zoom level 0..13, -1 until the chart first opens.
extern int chartZoom;
// The current row of the chart's object popup, -1 for none.
extern int chartSelectionIndex;
// The row the last drawing showed as current; -2 after a zoom change or a tap, -3 after a
// re-centre.
extern int lastDrawnRow;
// The row of the type-filter popup: 0 "All", 1..6 one category, 7..10 list commands.
extern int chartFilterRow;
// 1 while another form's sky view is open (0 when the chart form opens), and its partner
// flag: 0 while such a view is open, 1 after it closed (1 at start).
extern int skyViewOwner;
extern int skyViewFlag;
// Set while the chart follows the mount.
extern int scopeTracking;

// Marks the chart's star and object buffers (what the chart last drew where) empty: a new
// zoom or rotation leaves nothing of what they held in place.
void MarkChartBuffersEmpty();

// ---- What the chart's forms and commands tell the records --------------------------------
// The records are written here; the chart form, its commands and the other forms say what
// happened through these and read the records directly.

// The next drawing redraws the chart whole (the time, the zoom, the object or the view
// changed), or the chart form has just done so.
void MarkChartForRedraw();
void ClearChartRedraw();
// The pen moved far enough on the chart to drag it.
void MarkChartPenMoved();
// Both projection flags cleared: the stars (or the sky-view matrix) and the selection
// records are projected again before the next drawing.
void InvalidateChartProjections();
// The chart's size in pixels (the screen) as the chart form opens.
void SetChartSize(int width, int height);
// The chart's offscreen bitmap: made as the chart form opens (null when it can't be), freed
// as it closes.
DrawWindow* MakeChartOffscreen(int width, int height);
void FreeChartOffscreen();
// The chart rotation angle in degrees (mode 0), once the tables are turned by the change.
void SetChartRotation(int degrees);
// Where the current object falls from the plane origin, in pixels.
void SetChartCentreOffset(int x, int y);
// The magnitude limits of a zoom level, and the object limit x 10 from them.
void SetChartMagnitudeLimits(float starLimit, float objectLimit);

// The current row of the object popup (-1 for none).
void SelectChartRow(int row);
// The row of the type-filter popup.
void SetChartFilterRow(int row);
// The current row is no longer the one the last drawing showed: after a tap or a zoom
// change (-2), after a re-centre (-3).
void MarkChartTapped();
void MarkChartRecentred();

// The sky views (modes 2 to 4) keep the current object in their middle: each drawing turns
// to it after its clock step, at the instant it shows, as the sky map and the horizon view
// centre on it at every drawing, so that the object, the cursor, the lines and the gauges
// stay together as the sky turns. A centre the view is given by itself (a drag, a cursor
// key, a direction picked: SetChartCentre) ends it, as does centring on a place
// (sky/engine/sky_view_chart.h) until the place is made the chart's object.
void TurnChartToObject();
// Whether the sky views keep the current object in their middle.
bool ChartTurnsToObject();

// The chart follows the mount, or no longer does.
void StartScopeTracking();
void StopScopeTracking();

// The clock's next step starts the count again (the observing time was just set).
void RestartChartClock();

// ---- Time --------------------------------------------------------------------------------
// The clock step and the observing date that move this time are in sky/engine/chart_clock.h.

// The local sidereal time of the chart in hours.
void GetChartLst(float* lst);

// Clears the selection-projected flag: the chart projects its selection records again.
// Called whenever the selection list changes.
void InvalidateSelectionProjection();

// ---- View and centre ---------------------------------------------------------------------

// Copy the current ChartView out of or into a 16-word block; null is ignored. A new
// current object is in the sky views' middle only once they are turned to it
// (TurnChartToObject): until then they keep the direction they face.
void GetChartView(ChartView* out);
void SetChartView(const ChartView* view);
// The current ChartView from a selection record (SelectionRecordToInfo), as SetChartView.
void SetChartViewFromRecord(const SelectionRecord* record);
// The same, named by the record's list label (a listed object chosen on the chart).
void SetChartViewFromListedRecord(const SelectionRecord& record);
// The current ChartView takes the name another view carries.
void NameChartViewAs(const ChartView& named);
// The centre (of the second view record) and the chart rectangle; each pointer may be null.
void GetChartCentre(float* ra, float* dec, Bounds* rect);
// Writes the centre into both view records; in the sky-view modes into the second alone,
// the first keeping the current object's place, and the views no longer keep the object
// in their middle (TurnChartToObject).
void SetChartCentre(float ra, float dec);
// The centre of the sky-view modes alone (the second record): a turn angle and an
// altitude in degrees, the current object keeping its place.
void SetChartSkyCentre(float turn, float altitude);

// The magnitude limits the chart draws with (PrepareChartView, sky/engine/chart_redraw.h): -30 (nothing) to 100 (everything); a limit
// that is not a number reads as -30.
inline constexpr float kBrightestLimit = -30.0f;
inline constexpr float kFaintestLimit = 100.0f;
float ChartMagnitudeLimit(float limit);

void SetSkyViewOwner(int value);
void SetSkyViewFlag(int value);

// Initial rows of the chart's popups: the object row (lastDrawnRow, negative gives 0), the
// type filter row (above 5 gives 0), the zoom row (chartZoom, negative gives the saved
// level) and the chart-menu row of the mode (mode + 5). The orientation row of the zoom
// level is GetChartFovIndex (sky/engine/chart_zoom.h).
int GetChartPopup1();
int GetChartPopup2();
int GetChartZoomSelection();
int GetChartPopup3();
