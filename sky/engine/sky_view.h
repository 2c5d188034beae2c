#pragma once
// The sky views: a second renderer that draws the sky around a centre direction into any
// rectangle, orthographically through the sky matrix (sky/engine/sky_matrix.h) in 8.24 fixed
// point. It draws the chart's "Whole Sky", "Visible Sky" and "Equatorial Sky" modes, the
// small views other forms embed, and the finder chart of one object; it identifies taps
// on those views and writes the views' two status lines.
//
// A view is drawn from view records (selection records whose sky-matrix x and y were set
// by ProjectObjects) and the bright-star table (projected by ProjectStarTable). Drawing
// writes each record's pixel words and its offChart flag (1 = not drawn), through the
// records' owner (SkyRecordMarks), and each star's pixel words and hidden word (1 = not
// drawn; a negative word is never drawn) through the table's setters, so that a later tap
// is matched against what was drawn. Pixels are those of the drawing target:
// the screen for a view drawn in place, the view's own window for one drawn there.
#include <cstdint>

#include "catalog/records.h"
#include "shell/draw_targets.h"
#include "sky/engine/sky_matrix.h"

struct SelectionRecord;

// The display choices a view is drawn with. The chart's own views take them from the
// chart's settings (ChartSkyViewOptions); a form that embeds a view starts from those and
// makes its own choices, so that drawing it leaves the chart's settings alone.
struct SkyViewOptions {
    int chartMode;      // kChartMode*: "Visible Sky" drops what is below the horizon, "Equatorial Sky" the matrix grid
    int objectNames;    // every record drawn labelled, and the object index's objects
    int starsLegend;    // the magnitude legend at the top left
    int objDrilldown;   // the object index's objects drawn, and found by a tap
    int plain;          // no grid and no bright stars
    int hideInfoBar;    // no status lines
    int hideCompass;    // no direction gauge
    int altAzGrid;      // the grid and the status line's position in azimuth and altitude
    int everyRecord;    // the records drawn whatever their magnitude: a form's own bodies and track points
    int flips[10];      // the flip (0..3, as ApplyFlip takes it) of zoom levels 0..9; higher levels use 9
};
SkyViewOptions ChartSkyViewOptions();
// The options of the small views other forms embed and of the finder chart: the chart's,
// as a whole-sky view with zoom level 2 unflipped and no status lines.
SkyViewOptions EmbeddedSkyViewOptions();

// The renderer's state: the last view drawn, the finder chart's cache key and the five
// view bitmaps (0: the save of SaveRestoreSkyView, 1: under the label of a tap, 2: under
// the centre cursor, 3: under the two status lines, so that a tap's lines replace the
// drawing's instead of printing over them, 4: under the label of the record at the
// centre, which a tap on an embedded view takes off with the centre cursor), each made on
// first use.
struct SkyViewState {
    SkyView view;            // origin of the drawing on the screen, centre pixel, scales, angles
    Bounds rect;             // the view rectangle of the last drawing (screen pixels)
    int zoom;
    int visibleOnly;         // chart mode 3: nothing below the horizon
    int horizontalGrid;      // "Alt/Az Grid" at the last drawing
    int finderKeyValid;      // the finder chart's sky matrix is the one below
    int finderYear, finderMonth, finderDay, finderHour, finderMinute;
    std::uint32_t finderBuild;  // the build of the matrix (skyMatrixBuilds) it made
    OffscreenPtr bitmaps[5];
    Bounds saved[5];         // where each bitmap was last saved from (1 to 4: in screen pixels)
    char statusLines[2][80]; // the two status lines as they were written last
};
// Never destroyed: at exit the platform's drawing objects its bitmaps hold may already be
// gone. A state replaced by another deletes its bitmaps.
extern SkyViewState& skyViewState;

// Draws the view of `count` records into `rect` around the direction (first angle: the
// turn atan2(x, y) of the sky matrix, degrees; second: the tilt, the altitude in the
// horizon frame, degrees) at zoom 0..13. `window` is the view's own window (drawn at its
// origin, then copied to the current target at the rectangle), or null to draw on the
// current target clipped to the rectangle. With `detail` 0 the quick drawing of a scroll.
// Returns the selection position (FindSelectionPos) of the record labelled at the centre,
// -1 when none was, and -1 at once without a drawing target. The marks go straight into
// the handed array: for arrays the caller owns.
int DrawSkyView(SelectionRecord* records, int count, const Bounds& rect, DrawWindow* window, int zoom, float first,
                float second, int detail, const SkyViewOptions& options);
// The same with the chart's options.
int DrawSkyView(SelectionRecord* records, int count, const Bounds& rect, DrawWindow* window, int zoom, float first,
                float second, int detail);
// The same for records another folder owns: they are read, and their pixels and offChart
// flags written through `marks` (SelectionListMarks for the selection list).
int DrawSkyView(const SelectionRecord* records, int count, const SkyRecordMarks& marks, const Bounds& rect,
                DrawWindow* window, int zoom, float first, float second, int detail, const SkyViewOptions& options);

// The finder chart of one object for an instant's local date and time (to the minute) at the
// observer's site, centred on it, drawn on the current target with full detail. The sky
// matrix is rebuilt only when the minute changes.
// It is a plain whole-sky view: no status lines, no gauge, level 2 unflipped.
void DrawFinderChart(const Observer& observer, const Instant& when, const ObjectRef& object, const char* name,
                     const Bounds& rect, int zoom);

// Identifies what lies under a tap on the view last drawn (x, y in the pixels it was drawn
// in) by the chart's rule: of the records, the chart's projected objects ("Obj.
// Drilldown"), the bright and the faint stars the view drew, the nearest whose symbol the
// tap reaches. Labels it and tells it in the status lines as the chart tells a find: its
// own place of date for the observer at `when`, the instant the view shows, with its
// magnitude (a record's own, an object's or a star's); on empty sky the label reads "???"
// and the lines the tapped place, without a magnitude. The drawing's cursor and label at
// the centre come off at the first tap and each tap's label replaces the last, so that
// one find is marked at a time. Returns the index of the record hit, -1 when nothing or
// only an object or a star was hit. `options` are those the view was drawn with.
int ShowTapInfo(const Observer& observer, const Instant& when, const SelectionRecord* records, int count,
                const Bounds& rect, int zoom, int x, int y, const SkyViewOptions& options);

// The two status lines at the bottom left of a view: the date, time and sidereal time of
// the sky matrix, and a position (fixed point: right ascension / 15 and declination, or
// azimuth and altitude with "Alt/Az Grid") with the record's magnitude when one is given.
// Also draws the direction gauge. The lines stand on the view's background.
void DrawSkyViewStatus(const Bounds& rect, const SelectionRecord* record, std::int32_t first, std::int32_t second,
                       const SkyViewOptions& options);
// Where the status lines of a view of `rect` stand at their widest.
Bounds SkyViewStatusBox(const Bounds& rect);
// A place the status lines tell: right ascension (hours) and declination, and azimuth (from
// north through east) and altitude (degrees), told by "Alt/Az Grid" of the options.
struct SkyStatusPlace {
    double ra;
    double dec;
    double azimuth;
    double altitude;
};
// The status lines of the view last drawn written again whole for a place: what the drawing
// had under them is put back first, so that nothing of the lines before stays.
void ReplaceSkyViewStatus(const Bounds& rect, const SelectionRecord* record, const SkyStatusPlace& place,
                          const SkyViewOptions& options);

// 0 saves the rectangle of the current target into view bitmap 0 (made on first use at the
// rectangle's size); 1 copies it back at the rectangle's position. Nothing when the bitmap
// cannot be made.
void SaveRestoreSkyView(int restore, const Bounds& rect);
// Deletes the view bitmaps.
void FreeSkyViewBitmaps();
// Forgets the finder chart's matrix and rebuilds the sky matrix for the observer at the
// observing instant `when`.
void RefreshSkyProjection(const Observer& observer, const Instant& when);

// The direction (degrees, as DrawSkyView takes them) that puts a record (as ProjectObjects
// projects it) in the middle of a view drawn through the current sky matrix.
void SkyViewDirectionOf(const SelectionRecord& record, float* first, float* second);
// The direction (degrees, as DrawSkyView takes them) under a point of the view last drawn,
// for a drag that moves the centre with the pen. 0 when no view was drawn.
int SkyViewPointToCentre(int x, int y, float* first, float* second);
