#pragma once
// What the sky view's files share: the view frame with its sines and cosines, one drawing
// pass, and the layers a pass draws with.
#include <cstdint>

#include "catalog/object_types.h"
#include "catalog/records.h"
#include "catalog/selection_list.h"
#include "platform/types.h"
#include "shell/draw_targets.h"
#include "shell/label_placement.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/tap_kind.h"

namespace skyview {

struct Frame {
    SkyView view;
    std::int32_t cosTurn, sinTurn, cosTilt, sinTilt;
};
Frame MakeFrame(const SkyView& view);
// A unit vector of the sky matrix onto the view; false behind the viewer.
bool FrameProject(const Frame& f, std::int32_t x, std::int32_t y, std::int32_t z, int* px, int* py);
// A record's unit vector through the rows ProjectObjects uses for it.
void RecordVector(const SelectionRecord& r, std::int32_t* x, std::int32_t* y, std::int32_t* z);
std::int32_t ToFixedDegrees(double degrees);
// Entry n of the chart colours.
platform::Color ChartColour(int n);

// One drawing of a view.
struct Pass {
    Frame frame;
    Bounds area;          // the view in drawing pixels
    int margin;           // points are kept this far outside the view
    bool visibleOnly;
    bool detail;
    int zoom;
    SkyViewOptions options;
    LabelSpace* labels = nullptr;  // the stars' letters and the constellations' names, kept apart
};

// A record's label with its leader line from (x, y) out to (x + dx, y + dy).
void LabelRecord(const SelectionRecord& r, int x, int y, int dx, int dy);
void DrawLabelAt(const char* text, int x, int y, int dx, int dy);
// View bitmap n saved from / put back onto the current target.
// The drawing under the two status lines of a view, saved before they are drawn, and put
// back before a tap's lines are drawn in their place.
void SaveStatusLinesArea(const Bounds& area);
void RestoreStatusLinesArea();
void SaveViewArea(int n, const Bounds& rect);
// The same for a rectangle of the drawing, kept in screen pixels (the view may be drawn in
// its own window at its origin; a tap puts it back on the screen).
void SaveDrawnArea(int n, const Bounds& rect);
void RestoreViewArea(int n);
// Forgets where view bitmap n was saved from: nothing of it is put back.
void ForgetViewArea(int n);
// The status line's position of a drawing pixel of the last view.
void PointPosition(int x, int y, std::int32_t* first, std::int32_t* second);

// The two status lines: the date, time and sidereal time of the sky matrix, then the
// position (right ascension / 15 and declination, or azimuth and altitude with "Alt/Az
// Grid", the chart's in the first form) and the record's magnitude. Each line takes
// kStatusLineSize bytes.
inline constexpr int kStatusLineSize = 80;
void ComposeSkyViewStatus(const SelectionRecord* record, std::int32_t first, std::int32_t second, char* line1,
                          char* line2);
void ComposeSkyViewStatus(const SelectionRecord* record, std::int32_t first, std::int32_t second, char* line1,
                          char* line2, bool altAzGrid);
// The same for a place in hours and degrees (azimuth and altitude in degrees with "Alt/Az
// Grid").
void ComposeSkyViewStatusOf(const SelectionRecord* record, double first, double second, char* line1, char* line2,
                            bool altAzGrid);

// ---- Layers -------------------------------------------------------------------------------
void PaintStar(int zoom, const StarRecord& star, int x, int y);
// The bright stars drawn by this pass, with their labels by the zoom and "Stars Symbols".
void PaintBrightStars(const Pass& p);
void PaintRecordSymbol(int zoom, const SelectionRecord& r, int x, int y);
void PaintEllipse(int x, int y, double a, double b, double angle, double scale);
void PaintBrightStarLabel(int starNumber, int x, int y);
void PaintGrid(const Pass& p, int horizonFlag);
void PaintEcliptic(const Pass& p);
void PaintMagnitudeLegend(const Pass& p);
void PaintOverlays(const Pass& p);
void PaintTargetCursor(int x, int y);
void PaintDirectionGauge(int x, int y, std::int32_t a, std::int32_t b);
// The faint stars and the deep-sky objects of the object index (or their quick versions
// while scrolling).
void DrawFaintLayers(const Pass& p, const SelectionRecord* records, int count);

// ---- Taps -----------------------------------------------------------------------------------
// The drawing pixels per screen unit a tap's search radius is measured in.
int TapGrid();
// What a tap found.
struct TapHit {
    TapKind kind = TapKind::Place;  // Place: nothing drawn there
    int record = -1;
    ObjectBufferEntry object{};
    int star = -1;
    std::int32_t faint = -1;
    int x = 0, y = 0;   // the point found, drawing pixels
};
// How far beyond what its symbol covers a tap still reaches a thing drawn (x screen scale).
inline constexpr int kTapSlack = 3;

// What a tap on the chart reaches among what its last drawing drew, every chart type alike.
struct TapReach {
    int zoom = 0;             // the zoom level drawn: the size of the star dots
    // With `symbols`, a point is reached within what its symbol covers plus `slack` pixels;
    // without, within `slack` of the point (half that for a star).
    bool symbols = true;
    int slack = 0;
    int turn = 0;             // the horizon view's turn of azimuth (pixels): a point a turn aside is the same
    bool objects = true;      // the objects of the object buffer were drawn
    bool brightStars = true;  // the bright stars were drawn ...
    int brightLimit = 1000;   // ... at zoom levels 0 and 1 down to this size class
    bool faintStars = true;   // the faint stars of the star buffer were drawn
    int scaleAbove = 13;      // above this zoom level the records are drawn to scale, their size a
    double sizeScale = 0.0;   // times this many pixels
};
// What lies drawn at (x, y), pixels of the drawing: of the records `drawn` names (and the
// category filter passes), the objects, the bright and the faint stars, the one nearest
// on the screen among those the point reaches, the earlier source (records first) on a
// tie; TapKind::Place when the point reaches none (empty sky). Where a star's dot covers
// another reached thing's point, the two share one spot and the brighter is named: a
// deep-sky object, or a star of a later source, only when brighter by more than half a
// magnitude. A star of the faint levels in a deep-sky object's middle gives way to the
// object, whatever its figure.
TapHit FindDrawnAt(const SelectionRecord* records, int count, bool (*drawn)(const SelectionRecord* records, int record),
                   int x, int y, const TapReach& reach);
// Whether a record was drawn by the last sky view: its offChart flag clear and, of the
// selection list, in the category shown or the current record.
bool SkyViewDrewRecord(const SelectionRecord* records, int record);
// The reach of a tap on a sky view drawn at `zoom` with `options` (the chart's three sky
// types and the views other forms embed): what the view drew, its stars' dots and its
// objects' symbols plus kTapSlack.
TapReach SkyViewTapReach(int zoom, const SkyViewOptions& options);
// The object of an object-buffer entry: its record of the object database (place,
// magnitude, size), its designation replaced by the first cross reference with a catalog
// code. The chart and the sky views take a drawn object tapped through it.
ObjectRef ObjectOfEntry(const ObjectBufferEntry& e);
// A star found on a drawing, the same from every chart type and view: a bright star of the
// star table (its name, or its HR number) and a faint star of the level file loaded (its
// HIP or TYC number), with its catalog place, magnitude, constellation and B-V, and the
// size every star found is given (kStarSize), which the visibility grade reads.
inline constexpr float kStarSize = 0.1f;
ObjectRef BrightStarRef(int index);
ObjectRef FaintStarRef(std::int32_t index);
// Writes the status lines of the view last drawn for a find, whole in place of the lines
// before, as the chart tells a find: `found`'s own place of date for the observer at
// `when` (a catalog place taken to that instant by the coordinate mode, a body's or a
// comet's as it stands), with the magnitude of `listed` (the record found) or else
// `found`'s own, none where it has none (a place).
void TellFind(const Observer& observer, const Instant& when, const Bounds& rect, const ObjectRef& found,
              const SelectionRecord* listed, const SkyViewOptions& options);

}  // namespace skyview
