#include "sky/engine/sky_view_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/databases.h"
#include "catalog/selection_list.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"

namespace {

int ChartHorizonFlag() { return ChartMode() == kChartModeEquatorialSky ? 0 : 1; }

// The chart's sky rebuilt for the flag at the chart's instant (unless force is 0 and the
// matrix holds); the chart's clock steps with each rebuild of its own sky. Other forms'
// views rebuild the sky for their instants and leave the clock alone. Returns 1 when it
// rebuilt.
int RebuildChartSky(int flag, const Observer& observer, const Instant& when, int force) {
    if (!UpdateSkyForDate(flag, observer, when, force)) return 0;
    UpdateCurrentTime(observer, 1);
    return 1;
}

// The sky matrix of the chart's mode at its instant; a rebuild leaves the records to be
// projected again.
void UpdateChartSkyMatrix(const Observer& observer, const Instant& when) {
    if (RebuildChartSky(ChartHorizonFlag(), observer, when, 0)) {
        chartState.starsProjected = 1;
        chartState.selectionProjected = 0;
    }
}

// Returns the row of the record labelled at the centre, -1 for none.
int DrawAroundCentre(int detail, const SkyViewOptions& options) {
    float first = 0.0f, second = 0.0f;
    Bounds rect;
    GetChartCentre(&first, &second, &rect);
    return DrawSkyView(selectionList.records, ChartRecordCount(), SelectionListMarks(0), rect, nullptr, chartZoom,
                       first, second, detail, options);
}

// Whether the chart's object stands at the middle of the view last drawn: a view turned to
// it has it there by construction (high up a pixel is an arc minute, and a place read back
// from the view's turn and tilt is off by about that); any other view within a pixel.
bool ObjectInMiddle(const ChartView& object) {
    if (ChartTurnsToObject()) return true;
    const SkyView& v = skyViewState.view;
    double ra = object.ra, dec = object.dec;
    ChartCatalogPlace(static_cast<int>(object.catalog), &ra, &dec);
    std::int32_t x = 0, y = 0;
    if (v.scaleX == 0 || !SkyViewProjectPoint(v, HoursToFixedAngle(ra), DegreesToFixedAngle(dec), &x, &y)) return false;
    return std::abs(x - v.centreX) <= 1 && std::abs(y - v.centreY) <= 1;
}

// The status lines of the drawing tell the place of its middle as the other chart types'
// info lines tell a place (ChartSkyViewMiddleOfDate), in place of the one the drawing read
// back from its middle pixel. The magnitude beside it is the chart's object's own when the
// middle is that object (its row's, or its own when it has no row: a star tapped with the
// list full; none for a place, whatever record is drawn there), else that of the record
// labelled at the middle.
void TellMiddle(const Observer& observer, int labelledRow, const SkyViewOptions& options) {
    if (options.hideInfoBar != 0) return;
    SkyStatusPlace place{};
    ChartSkyViewMiddleOfDate(observer, ChartClockInstant(observer), &place.ra, &place.dec, &place.altitude,
                             &place.azimuth);
    const bool onObject = ObjectInMiddle(chartViews[0].view);
    const int record = ChartRowRecord(onObject ? chartSelectionIndex : labelledRow);
    const SelectionRecord own = StatusRecordOf(chartViews[0].view);
    const SelectionRecord* told = record >= 0 ? &selectionList.records[record] : onObject ? &own : nullptr;
    if (told && !ChartTellsMagnitude(told->catalogCode, told->typeCode, told->magnitude10 * 0.1)) told = nullptr;
    ReplaceSkyViewStatus(skyViewState.rect, told, place, options);
}

}  // namespace

SelectionRecord StatusRecordOf(const ObjectRef& object) {
    SelectionRecord own{};
    own.catalogCode = static_cast<std::int16_t>(object.catalog);
    own.typeCode = static_cast<std::int16_t>(object.type);
    own.magnitude10 = MagnitudeTenths(object.magnitude);
    return own;
}

void DrawChartSkyView(const Observer& observer, const Instant& when) {
    DrawChartSkyView(observer, when, ChartSkyViewOptions());
}

void DrawChartSkyView(const Observer& observer, const Instant& when, const SkyViewOptions& options) {
    const int flag = ChartHorizonFlag();
    // The key's flag differs after a finder chart or a mode change: the matrix is then not
    // the chart's.
    if (!chartState.starsProjected || skyCacheKey.horizonFlag != flag) {
        RebuildChartSky(flag, observer, when, 1);
        chartState.starsProjected = 1;
        chartState.selectionProjected = 0;
    }
    if (chartState.turnToObject) {
        // At the instant this drawing shows: the clock has stepped, the sky has turned and a
        // listed body has moved with its row.
        const ChartView& object = chartViews[0].view;
        const int row = chartSelectionIndex;
        CentreChartSkyViewOn(observer, ChartClockInstant(observer), object.ra, object.dec,
                             IsPlaceOfDate(static_cast<int>(object.catalog)));
        SelectChartRow(row);  // centring on a place leaves no row current
        TurnChartToObject();  // and the next drawing turns to it again
    }
    if (!chartState.selectionProjected) {
        ProjectObjects(selectionList.records, ChartRecordCount(), SelectionListMarks(0));
        RebuildObjectPopup();
        chartState.selectionProjected = 1;
    }
    // The list button names the current row among the rows of this drawing (the visible
    // sky lists only what is above the horizon), as the sky map's drawing does.
    RefreshObjectPopup();
    TellMiddle(observer, DrawAroundCentre(1, options), options);
}

void DragChartSkyView(int dx, int dy) {
    const SkyView& v = skyViewState.view;
    float first = 0.0f, second = 0.0f;
    if (!SkyViewPointToCentre(v.centreX + v.originX - dx, v.centreY + v.originY - dy, &first, &second)) return;
    SetChartCentre(first, second);
    DrawAroundCentre(0, ChartSkyViewOptions());
}

void CentreChartSkyViewOn(const Observer& observer, const Instant& when, double raHours, double decDeg, bool ofDate) {
    chartState.turnToObject = 0;
    UpdateChartSkyMatrix(observer, when);
    if (ofDate) SkyPlaceFromDate(&raHours, &decDeg);
    CenterChartOn(raHours, decDeg);
}

void ChartSkyViewMiddleOfDate(const Observer& observer, const Instant& when, double* raHours, double* decDeg,
                              double* altitude, double* azimuth) {
    const ChartView& object = chartViews[0].view;
    double ra = object.ra, dec = object.dec;
    int catalog = static_cast<int>(object.catalog);
    if (!ObjectInMiddle(object)) {
        ChartSkyViewCentrePlace(observer, when, &ra, &dec);
        catalog = kCatalogNone;
    }
    ChartReadoutPlace(observer, ChartClockInstant(observer), catalog, ra, dec, raHours, decDeg, altitude, azimuth);
}

void ChartSkyViewCentrePlace(const Observer& observer, const Instant& when, double* raHours, double* decDeg) {
    UpdateChartSkyMatrix(observer, when);
    float turn = 0.0f, tilt = 0.0f;
    GetChartCentre(&turn, &tilt, nullptr);
    // The direction the view looks at: atan2(x, y) is the turn, z the sine of the tilt.
    const double a = turn * kDegToRadRounded, t = tilt * kDegToRadRounded;
    const double v[3] = {std::cos(t) * std::sin(a), std::cos(t) * std::cos(a), std::sin(t)};
    double e[3] = {v[0], v[1], v[2]};
    if (skyCacheKey.horizonFlag != 0) {
        // Back through the full matrix, which is a rotation: its transpose.
        for (int i = 0; i < 3; ++i)
            e[i] = (chartMatrix.full[i] * v[0] + chartMatrix.full[3 + i] * v[1] + chartMatrix.full[6 + i] * v[2]) *
                   kUnitPerFixed;
    }
    *raHours = chartmath::WrapTurn(std::atan2(e[0], e[1])) * kRadToHours;
    *decDeg = std::asin(std::clamp(e[2], -1.0, 1.0)) * kRadToDeg;
}

void DrawSkyViewAroundPosition(const Observer& observer, const Instant& when, DrawWindow* target, const Bounds& rect,
                               double raHours, double decDeg, int zoom) {
    DrawSkyViewAroundPosition(observer, when, target, rect, raHours, decDeg, zoom, ChartSkyViewOptions());
}

void DrawSkyViewAroundPosition(const Observer& observer, const Instant& when, DrawWindow* target, const Bounds& rect,
                               double raHours, double decDeg, int zoom, const SkyViewOptions& options) {
    if (!target) return;
    UpdateSkyForDate(1, observer, when, 0);
    ProjectObjects(selectionList.records, ChartRecordCount(), options.chartMode, SelectionListMarks(0));
    // The view's projection replaced the chart's in the shared star and record words.
    chartState.starsProjected = 0;
    chartState.selectionProjected = 0;
    const ObserverLocation& site = observer.site;
    const double lst = LocalSiderealTime(observer, when);
    const double azimuth = ComputeAzimuth(lst, raHours, decDeg, site.latitude);
    const double altitude = ComputeAltitude(lst, raHours, decDeg, site.latitude);
    // In the horizon frame the view's turn runs against the azimuth.
    const float turn = static_cast<float>(azimuth > 0.0 ? 360.0 - azimuth : 0.0);
    DrawWindow* previous = SetDrawWindow(target);
    DrawSkyView(selectionList.records, ChartRecordCount(), SelectionListMarks(0), rect, nullptr, zoom, turn,
                static_cast<float>(altitude), 1, options);
    SetDrawWindow(previous);
}

bool DrawEmbeddedSkyView(const Observer& observer, const Instant& when, DrawWindow*& offscreen, const Bounds& area,
                         double raHours, double decDeg, int field, const SkyViewOptions& options) {
    if (area.width <= 0 || area.height <= 0) return false;
    if (offscreen && (offscreen->width != area.width || offscreen->height != area.height)) {
        DeleteOffscreen(offscreen);
        offscreen = nullptr;
    }
    if (!offscreen) offscreen = CreateOffscreen(area.width, area.height);
    if (!offscreen) {
        ShowMessage("Can't allocate offscreen window", "");
        return false;
    }
    DrawSkyViewAroundPosition(observer, when, offscreen, Bounds{0, 0, area.width, area.height}, raHours, decDeg, field,
                              options);
    CopyBits(offscreen, GetDrawWindow(), Bounds{0, 0, area.width, area.height}, area.x, area.y, 0);
    return true;
}
