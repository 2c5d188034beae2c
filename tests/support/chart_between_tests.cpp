// Every test of a program with the chart form starts from the chart's records as the
// program's start found them. A test runs the program, or the chart form, again and again in
// one process, where a user's start is a new process: the zoom levels' chart scales, which
// the chart's first drawing multiplies once by the screen's dpi factor, would stay those of
// the first scale a test ran at (a scale-3 test left the next scale-2 chart drawn half as
// large again as its zoom level); the zoom kept for the horizon view, the rotation, the view
// centre and the following of a mount would reach whichever test the shuffled order runs
// next. Linked into the programs that have the chart form.
#include <cstdint>
#include <cstring>

#include "chart/chart_commands.h"
#include "chart/chart_form.h"
#include "chart/chart_tap.h"
#include "chart/scope_cursor.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "support/put_back_between_tests.h"

namespace {

// What the sky views keep of their last drawing; their bitmaps are not part of it.
struct SkyViewRecord {
    SkyView view;
    Bounds rect;
    int zoom;
    int visibleOnly;
    int horizontalGrid;
    int finderKeyValid;
    int finderYear, finderMonth, finderDay, finderHour, finderMinute;
    std::uint32_t finderBuild;
    char statusLines[2][80];
};

// The plain part of the sky views' state, either way.
template <typename From, typename To>
void CopySkyView(const From& f, To& t) {
    t.view = f.view;
    t.rect = f.rect;
    t.zoom = f.zoom;
    t.visibleOnly = f.visibleOnly;
    t.horizontalGrid = f.horizontalGrid;
    t.finderKeyValid = f.finderKeyValid;
    t.finderYear = f.finderYear;
    t.finderMonth = f.finderMonth;
    t.finderDay = f.finderDay;
    t.finderHour = f.finderHour;
    t.finderMinute = f.finderMinute;
    t.finderBuild = f.finderBuild;
    std::memcpy(t.statusLines, f.statusLines, sizeof t.statusLines);
}

struct ChartRecords {
    ChartState state;
    ChartClock clock;
    ChartViewRecord views[2];
    int zoom, selectionIndex, lastDrawnRow, filterRow, skyViewOwner, skyViewFlag, scopeTracking;
    bool objectChosen;
    float pixelScales[kZoomLevels];
    std::int32_t chartScales[kZoomLevels];
    ChartMatrix matrix;
    SkyCacheKey cacheKey;
    ProjectionCenter centre;
    ChartCentreRequest centreRequest;
    SkyViewRecord skyView;
    ChartFormState form;
    ChartTapState tap;
    int penTapArmed;
    ChartScopeState scope;
    int inputNumber;
};

ChartRecords Read() {
    ChartRecords r{};
    r.state = chartState;
    r.clock = chartClock;
    r.views[0] = chartViews[0];
    r.views[1] = chartViews[1];
    r.zoom = chartZoom;
    r.selectionIndex = chartSelectionIndex;
    r.lastDrawnRow = lastDrawnRow;
    r.filterRow = chartFilterRow;
    r.skyViewOwner = skyViewOwner;
    r.skyViewFlag = skyViewFlag;
    r.scopeTracking = scopeTracking;
    r.objectChosen = ChartObjectChosen();
    std::memcpy(r.pixelScales, zoomPixelScales, sizeof r.pixelScales);
    std::memcpy(r.chartScales, zoomChartScales, sizeof r.chartScales);
    r.matrix = chartMatrix;
    r.cacheKey = skyCacheKey;
    r.centre = projectionCenter;
    r.centreRequest = chartCentreRequest;
    CopySkyView(skyViewState, r.skyView);
    r.form = chartForm;
    r.tap = chartTap;
    r.penTapArmed = penTapArmed;
    r.scope = chartScope;
    r.inputNumber = chartInputNumber;
    return r;
}

// The bitmaps the records hold stay theirs: the program frees them as it closes the chart
// and quits, and a test that left one would have it freed twice or lost.
void PutBack(const ChartRecords& r) {
    DrawWindow* const offscreen = chartState.offscreen;
    const SaveUnderArea bubble = chartState.bubble, cursor = chartState.cursor;
    chartState = r.state;
    chartState.offscreen = offscreen;
    chartState.bubble = bubble;
    chartState.cursor = cursor;
    chartClock = r.clock;
    chartViews[0] = r.views[0];
    chartViews[1] = r.views[1];
    chartZoom = r.zoom;
    chartSelectionIndex = r.selectionIndex;
    lastDrawnRow = r.lastDrawnRow;
    chartFilterRow = r.filterRow;
    skyViewOwner = r.skyViewOwner;
    skyViewFlag = r.skyViewFlag;
    scopeTracking = r.scopeTracking;
    SetChartObjectChosen(r.objectChosen);
    std::memcpy(zoomPixelScales, r.pixelScales, sizeof r.pixelScales);
    std::memcpy(zoomChartScales, r.chartScales, sizeof r.chartScales);
    chartMatrix = r.matrix;
    skyCacheKey = r.cacheKey;
    projectionCenter = r.centre;
    chartCentreRequest = r.centreRequest;
    CopySkyView(r.skyView, skyViewState);
    chartForm = r.form;
    chartTap = r.tap;
    penTapArmed = r.penTapArmed;
    ForgetScopeCursorArea();  // the cursor's save-under of a picture gone
    chartScope = r.scope;
    chartInputNumber = r.inputNumber;
}

const bool installed = PutBackBeforeEveryTest(Read, PutBack);

}  // namespace
