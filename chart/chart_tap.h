#pragma once
// What a tap on the chart (modes 0 and 1) finds: a selection record, an object the chart
// drew, a bright or faint star, or the sky position itself. The find becomes the chart's
// current object and is marked by the target cursor; then, by the tap action setting, the
// object information opens, the chart re-centres or the chart is redrawn.
#include <cstdint>

#include "catalog/records.h"
#include "sky/engine/tap_kind.h"

struct ChartTapState {
    int cursorX = 0;            // chart pixels of the find (or of the tap when nothing was found)
    int cursorY = 0;
    double previousRa = 0.0;    // the previous tap, for the distance mode (catalog frame)
    double previousDec = 0.0;
    int distanceMode = 0;       // toggled by the toolbar: write the distance from the previous tap
    int redrawRequested = 0;    // a one-shot request to the chart form to redraw
    int blinkCounter = 0;       // the target cursor's blink: 0, 1, 0, 1 ...; -3 keeps a fresh cursor on
    char distanceText[32] = {}; // the distance the distance mode wrote last
};
extern ChartTapState chartTap;

// 1 when the next pen-up is to be taken as a tap on the chart.
extern int penTapArmed;

// The tap at (x, y), chart pixels of modes 0 and 1. 0 when the tap is not handled (not
// armed, outside the chart), else 1.
int IdentifyChartTap(int x, int y);
// What a search found: a selection record, an object the chart drew, a bright or faint
// star, else the sky position under the pixel. It finds only: the chart's object, the list
// and the cursor stay as they were until the chart's tap handling selects the find
// (SelectChartTapFind).
struct ChartTapFind {
    using Kind = TapKind;
    Kind kind = Kind::Place;
    ObjectRef object;  // what was found, with its place (catalog frame); a place: only ra, dec
    int record = -1;   // a listed record: its selection record and its row (-1: not shown)
    int row = -1;
    int x = 0;         // chart pixels of the find (of the tap for a place)
    int y = 0;
};
// What a tap at (x, y), pixels of the chart's last drawing, touches: among the listed
// records, the objects and the stars that drawing drew, the nearest on the screen of those
// whose symbol (a star's dot, an object's symbol, a body or a large object drawn to scale)
// the point lies within, give or take skyview::kTapSlack pixels (x screen scale), the
// brighter of two drawn on one star's dot, a deep-sky object over a star of the faint levels
// in its middle; else the tapped place. Every chart type and sky view alike
// (skyview::FindDrawnAt).
ChartTapFind FindTappedChartObject(int x, int y);
// The reach of a tap on the chart as its type, zoom and settings drew it (the search of
// FindTappedChartObject, which the sky views' tap runs too).
namespace skyview { struct TapReach; }
skyview::TapReach ChartTapReach();
// The nearest of the same within `radius` pixels of its point (a star half that), however
// large its symbol: what lies where the mount points, or the horizon view's direction pick.
ChartTapFind FindNearestChartObject(int x, int y, int radius);
// The find becomes the chart's current object: a drawn object joins the selection list,
// the list's row and popup follow, and the target cursor's position is the find's.
void SelectChartTapFind(const ChartTapFind& find);
// Hands the current object to the object information form (112) and opens it; the form
// composes its own texts from the object.
void ShowChartTapInfo();

// The distance mode's measure to a find, whose place is given in the chart's catalog frame
// (ChartCatalogPlace), as the previous tap's is kept: a body's place of date beside a
// star's of J2000.0 would be off by the precession since. Writes the distance into
// distanceText while the mode is on and keeps the find as the previous tap; true when it
// wrote.
bool MeasureTapDistance(double ra, double dec);

// The selection list's current position, -1 when the current object is no list record.
int ChartSelectionPosition();

// The direction gauge of modes 0 and 1 at the chart's bottom left, for the direction of a
// chart pixel. Nothing with "Hide Compass".
void DrawChartDirectionGauge(int x, int y);
