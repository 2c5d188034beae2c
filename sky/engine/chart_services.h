#pragma once
// What the other forms use of the sky chart besides its state: its symbol bitmap set for
// day and night, the Moon phase icon, the chart bitmaps freed at exit and the requests that
// open the finder. The program's clock step is in sky/engine/chart_clock.h, the chart's current
// object in sky/engine/chart_object_index.h.
#include <cstdint>

struct DrawWindow;
struct ObjectRef;
struct Observer;
struct Instant;

// The chart's six symbol bitmap ids and their transparent colour, and the tool icon set
// (0 day, 2 night), as SetNightMode chose them.
struct ChartSymbolSet {
    int bitmaps[6];
    std::uint32_t transparentColour;
    int toolIconSet;
};
extern ChartSymbolSet chartSymbols;

// The current Moon phase icon, the Moon's age index (0..29) and its parallactic angle in
// whole degrees.
struct MoonBlock {
    int bitmapId;
    int ageIndex;
    int parallacticAngle;
};
extern MoonBlock moonBlock;

// Chooses the symbol set: with a non-zero argument outside night mode the set drawn on a
// white background (transparent white), otherwise the day set (transparent black), which
// the drawing layer turns red at night.
void SetNightMode(int on);

// The bitmap id of the Moon phase icon for the local date and hour of an instant at the
// observer's site (sky/engine/chart_overlays.cpp), which becomes the chart's Moon block.
int GetMoonPhaseBitmap(const Observer& observer, const Instant& when);
// The same for another form's instant: the chart's own Moon block is left as it was.
int MoonPhaseBitmapAt(const Observer& observer, const Instant& when);

// The chart's two cached bitmaps and its saved bitmap; null while not made.
extern DrawWindow* chartBitmaps[2];
extern DrawWindow* savedChartBitmap;

// Free the chart's two cached bitmaps, and its saved bitmap, clearing their slots.
void FreeCachedChartBitmaps();
void FreeSavedBitmap();

// A request from another form to centre the finder on an entry: the selection flags are
// cleared, the form to return to recorded, the entry index kept when it is 0 or more, and
// the finder form 2350 opened.
struct ChartCentreRequest {
    int selectionFlags;
    int returnFormId;
    int index;
};
extern ChartCentreRequest chartCentreRequest;
void RequestChartCentre(int returnFormId, int index);
// The catalog a request asked the finder to open on (-1 or below for none); a request taken
// is cleared, so that the next opening keeps the finder's own catalog.
int TakeRequestedFinderCatalog();

// Opens the finder form (2350) for a new search: the selection is cleared, the entry mode
// kept and, when it is 0 or more, the catalog.
void OpenFinderForm(int entryMode, int catalog);
