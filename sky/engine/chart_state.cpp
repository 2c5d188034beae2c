#include "sky/engine/chart_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "catalog/chart_buffers.h"
#include "catalog/object_selection.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "shell/draw_targets.h"
#include "sky/engine/chart_settings.h"

ChartViewRecord chartViews[2] = {};
ChartClock chartClock{};
ChartState chartState = [] {
    ChartState s{};
    s.horizonZoom = -1;
    s.otherZoom = -1;
    s.starLimit = 13.0f;
    s.objectLimit = 100.0f;
    s.objectLimit10 = 1000;
    s.xSign = 1;
    s.ySign = 1;
    return s;
}();
int chartZoom = -1;
int chartSelectionIndex = -1;
int lastDrawnRow = 0;
int chartFilterRow = 0;
int skyViewOwner = 0;
int skyViewFlag = 1;
int scopeTracking = 0;

void MarkChartBuffersEmpty() {
    if (starBuffer) std::memcpy(starBuffer, &kStarBufferEmpty, sizeof kStarBufferEmpty);
    if (objectBuffer) std::memcpy(objectBuffer, &kObjectBufferEnd, sizeof kObjectBufferEnd);
}

// ---- What the chart's forms and commands tell the records --------------------------------

void MarkChartForRedraw() { chartState.redraw = 1; }
void ClearChartRedraw() { chartState.redraw = 0; }
void MarkChartPenMoved() { chartState.penMoved = 1; }

void InvalidateChartProjections() {
    chartState.starsProjected = 0;
    chartState.selectionProjected = 0;
}

void SetChartSize(int width, int height) {
    chartState.width = width;
    chartState.height = height;
}

DrawWindow* MakeChartOffscreen(int width, int height) {
    chartState.offscreen = CreateOffscreenDIB(width, height, 16);
    return chartState.offscreen;
}

void FreeChartOffscreen() {
    DeleteOffscreen(chartState.offscreen);
    chartState.offscreen = nullptr;
}

void SetChartRotation(int degrees) { chartState.rotation = degrees; }

void SetChartCentreOffset(int x, int y) {
    chartState.centreOffsetX = x;
    chartState.centreOffsetY = y;
}

void SetChartMagnitudeLimits(float starLimit, float objectLimit) {
    chartState.starLimit = starLimit;
    chartState.objectLimit = objectLimit;
    chartState.objectLimit10 = static_cast<int>(objectLimit * 10.0f);
}

void SelectChartRow(int row) { chartSelectionIndex = row; }
void SetChartFilterRow(int row) { chartFilterRow = row; }
void MarkChartTapped() { lastDrawnRow = -2; }
void MarkChartRecentred() { lastDrawnRow = -3; }

void TurnChartToObject() { chartState.turnToObject = 1; }
bool ChartTurnsToObject() { return chartState.turnToObject != 0; }

void StartScopeTracking() { scopeTracking = 1; }
void StopScopeTracking() { scopeTracking = 0; }

void RestartChartClock() { chartClock.lastStep = 0; }

void GetChartLst(float* lst) {
    if (lst) *lst = chartClock.siderealTime;
}

void InvalidateSelectionProjection() { chartState.selectionProjected = 0; }

// ---- View and centre ---------------------------------------------------------------------

void GetChartView(ChartView* out) {
    if (out) *out = chartViews[0].view;
}

void SetChartView(const ChartView* view) {
    if (!view) return;
    chartViews[0].view = *view;
    chartState.turnToObject = 0;
}

void SetChartViewFromRecord(const SelectionRecord* record) {
    SelectionRecordToInfo(&chartViews[0].view, record);
    chartState.turnToObject = 0;
}

void SetChartViewFromListedRecord(const SelectionRecord& record) {
    SetChartViewFromRecord(&record);
    std::memcpy(chartViews[0].view.name, record.label, kSelectionLabelLength);
    chartViews[0].view.name[kSelectionLabelLength] = '\0';
}

void NameChartViewAs(const ChartView& named) {
    std::memcpy(chartViews[0].view.name, named.name, sizeof named.name);
}

void GetChartCentre(float* ra, float* dec, Bounds* rect) {
    if (ra) *ra = chartViews[1].view.ra;
    if (dec) *dec = chartViews[1].view.dec;
    if (rect) *rect = chartState.chartRect;
}

void SetChartCentre(float ra, float dec) {
    // In the sky views the centre is a direction of the view's frame, not a place: the
    // current object (the first record) keeps its own, which the GoTo and the info read.
    const int first = ChartMode() >= kChartModeWholeSky ? 1 : 0;
    if (first == 1) chartState.turnToObject = 0;
    for (int i = first; i < 2; ++i) {
        chartViews[i].view.ra = ra;
        chartViews[i].view.dec = dec;
    }
}

void SetChartSkyCentre(float turn, float altitude) {
    chartViews[1].view.ra = turn;
    chartViews[1].view.dec = altitude;
}

float ChartMagnitudeLimit(float limit) {
    if (std::isnan(limit)) return kBrightestLimit;
    return std::clamp(limit, kBrightestLimit, kFaintestLimit);
}

void SetSkyViewOwner(int value) { skyViewOwner = value; }
void SetSkyViewFlag(int value) { skyViewFlag = value; }

int GetChartPopup1() { return lastDrawnRow < 0 ? 0 : lastDrawnRow; }
int GetChartPopup2() { return chartFilterRow > 5 ? 0 : chartFilterRow; }
int GetChartZoomSelection() { return chartZoom < 0 ? ChartSetting(pref::chartZoom) : chartZoom; }
int GetChartPopup3() { return std::clamp(ChartMode(), kChartModeSkyMap, kChartModeEquatorialSky) + 5; }
