#include "chart/chart_tap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/constellation_boundaries.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_lookup.h"
#include "catalog/display_angles.h"
#include "core/angle_units.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_form.h"
#include "chart/chart_tap_cursor.h"
#include "core/settings.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/message_box.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_overlays.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_redraw.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_view_internal.h"
#include "sky/engine/star_layers.h"

ChartTapState chartTap;
int penTapArmed = 0;

namespace {

using namespace chartmath;

// The width of a turn of azimuth in the horizon view, in pixels; 0 in the sky map.
int TurnWidth() {
    if (!IsHorizonView()) return 0;
    std::int32_t kx = 0;
    GetChartMetrics(nullptr, nullptr, &kx, nullptr);
    return static_cast<int>(std::llabs(static_cast<long long>(kx) * 92160 / (1LL << 24)));
}

bool ChartFormShown() { return GetCurrentFormId() == FormNumber(FormId::Chart) && platform::IsWindow(GetActiveForm()); }

// The list button names the row, or without one what was found (nothing: "???").
void ShowPopupRow(int row, const char* name = nullptr) {
    if (!ChartFormShown()) return;
    if (row >= 0) {
        RefreshObjectPopup();
        SetPopupList(chartctl::kObjectsTrigger, chartctl::kObjectsList, row);
    } else {
        SetPopupLabel(chartctl::kObjectsTrigger, name && name[0] != '\0' ? name : "???");
    }
}

void SetCursor(int x, int y) {
    chartTap.cursorX = x;
    chartTap.cursorY = y;
}

ChartTapFind FoundAt(ChartTapFind::Kind kind, const ObjectRef& object, int x, int y) {
    ChartTapFind find;
    find.kind = kind;
    find.object = object;
    find.x = x;
    find.y = y;
    return find;
}

// The records the last drawing of the sky map or the horizon view drew, around the
// current row's record.
bool ChartDrewRecord(const SelectionRecord* records, int record) {
    const SelectionRecord& r = records[record];
    return ChartDrawsRecord(r, record, ChartRowRecord(chartSelectionIndex), SelectionPixelX(r), SelectionPixelY(r));
}

// What the search found at (x, y) as the chart takes it: a listed record under its list
// label, a drawn object, a star as every chart type takes it, else the place under the
// pixel.
ChartTapFind FindOf(const skyview::TapHit& h, int x, int y) {
    switch (h.kind) {
        case TapKind::ListedRecord: {
            const SelectionRecord& rec = selectionList.records[h.record];
            ObjectRef ref;
            SelectionRecordToInfo(&ref, &rec);
            SetObjectRefName(&ref, rec.label);
            ChartTapFind find = FoundAt(ChartTapFind::Kind::ListedRecord, ref, h.x, h.y);
            find.record = h.record;
            find.row = FindSelectionPos(h.record);
            return find;
        }
        case TapKind::DrawnObject: return FoundAt(h.kind, skyview::ObjectOfEntry(h.object), h.x, h.y);
        case TapKind::BrightStar: return FoundAt(h.kind, skyview::BrightStarRef(h.star), h.x, h.y);
        case TapKind::FaintStar: return FoundAt(h.kind, skyview::FaintStarRef(h.faint), h.x, h.y);
        case TapKind::Place: break;
    }
    ObjectRef place;
    PixelToSky(x, y, &place.ra, &place.dec);
    return FoundAt(TapKind::Place, place, x, y);
}

ChartTapFind FindAt(int x, int y, const skyview::TapReach& reach) {
    return FindOf(skyview::FindDrawnAt(selectionList.records, ChartRecordCount(), &ChartDrewRecord, x, y, reach), x,
                  y);
}

// ---- The chart's object becomes what a tap found ---------------------------------------

void SelectListedRecord(const ChartTapFind& find) {
    const SelectionRecord& rec = selectionList.records[find.record];
    const int position = find.row >= 0 ? find.row : find.record;
    if (selectionList.currentPosition != position) MarkChartForRedraw();
    SetSelectionPosition(position);
    SelectChartRow(find.row);
    SetChartViewFromListedRecord(rec);
    ShowPopupRow(find.row, rec.label);
    MarkChartTapped();
}

// A drawn object joins the selection list (once) so that the list and its popup name it.
void SelectDrawnObject(const ChartTapFind& find) {
    const ObjectRef& ref = find.object;
    const SelectionList& list = selectionList;
    int record = -1;
    if (list.records && list.index) {
        const int rows = list.indexCount;
        const int slot = ChartRecordCount();
        SetSelectionIndexCount(slot);
        if (AddObjectToSelection(static_cast<int>(ref.number), CatalogToFinderIndex(ref), list.records, ref)) {
            record = slot;
            SetSelectionRecordCount(slot + 1);
            SetSelectionIndexCount(rows);
            InvalidateSelectionProjection();
        } else {
            SetSelectionIndexCount(rows);
            record = FindSelectionRecord(list.records, ref);
        }
    }
    SetChartView(&ref);
    if (record >= 0) {
        // A full list refuses the object: it is still the chart's object, outside the list.
        const SelectionRecord& rec = list.records[record];
        std::int32_t p = 0, q = 0;
        const int visible = ProjectRecordPlace(rec, &p, &q);
        if (visible) SetSelectionChartPoint(record, p, q);
        SetSelectionOffChart(record, !visible);
        SetSelectionRecordPixel(record, find.x, find.y);
        BuildObjectPopupIndex(record);
        SetChartViewFromRecord(&rec);
        NameChartViewAs(ref);
        SetSelectionPosition(chartSelectionIndex);
    } else {
        SetSelectionPosition(-1);
        SelectChartRow(-1);
    }
    // A full list takes no record for it: the list button names the object all the same.
    ShowPopupRow(chartSelectionIndex, ref.name);
    MarkChartTapped();
}

void SelectBrightStar(const ChartTapFind& find) {
    const int row = SelectChartObject(find.object, -1);
    SetChartView(&find.object);
    // A star is told about from its own place, not as a list record.
    SetSelectionPosition(-1);
    if (row >= 0 && row < selectionList.indexCount) {
        const int record = GetSelectionObject(row);
        if (record >= 0) SetSelectionRecordPixel(record, find.x, find.y);
    }
    // A full list takes no record for it: the list button names the star all the same.
    ShowPopupRow(row, find.object.name);
}

void SelectFaintStar(const ChartTapFind& find) {
    SetChartView(&find.object);
    SetSelectionPosition(-1);
    SelectChartRow(-1);
    // No list record: the popup names the star by its number.
    ShowPopupRow(-1, find.object.name);
}

// Nothing under the pixel: the place (catalog frame) becomes the chart's object.
void SelectPlace(const ChartTapFind& find) {
    ObjectRef ref;
    ref.ra = find.object.ra;
    ref.dec = find.object.dec;
    SetChartView(&ref);
    SetSelectionPosition(-1);
    SelectChartRow(-1);
    ShowPopupRow(-1);
    MarkChartTapped();
}

bool InsideChart(int x, int y, int margin) {
    const Bounds& r = chartState.chartRect;
    return x >= r.x + margin && x < r.x + r.width - margin && y >= r.y + margin && y < r.y + r.height - margin;
}

void DrawDistance() {
    const ChartView& v = chartViews[0].view;
    double ra = v.ra, dec = v.dec;
    ChartCatalogPlace(static_cast<int>(v.catalog), &ra, &dec);
    if (MeasureTapDistance(ra, dec) && GetCurrentDrawWindow()) {
        const char* text = chartTap.distanceText;
        DrawString(text, static_cast<int>(std::strlen(text)), chartTap.cursorX + Sx(4), chartTap.cursorY - Sx(16));
    }
}

// What the chart says about its current object, after a tap found a new one: the gauge
// and the info lines for it, and its marker. The old marker went with the cursor's area,
// which was saved before either was drawn.
void ShowFoundObject() {
    if (!GetCurrentDrawWindow()) return;
    const int x = chartTap.cursorX, y = chartTap.cursorY;
    PutBackChartInfoLinesArea();
    DrawChartDirectionGauge(x, y);
    DrawChartInfoLines(CurrentObserver(), CurrentInstant(CurrentObserver()), chartClock.siderealTime, &chartViews[0].view);
    const ChartView& v = chartViews[0].view;
    const int position = ChartSelectionPosition();
    if (v.type == kTypeStar || v.type == 0 || position < 0 || position >= selectionList.indexCount) return;
    const int record = GetSelectionObject(position);
    if (record >= 0) DrawSelectionMarker(x, y, record, selectionList.records[record].morphology);
}

}  // namespace

bool MeasureTapDistance(double ra, double dec) {
    const bool measured = chartTap.distanceMode != 0;
    if (measured)
        DMSToStr(chartTap.distanceText, sizeof chartTap.distanceText,
                 AngularSeparation(chartTap.previousRa, chartTap.previousDec, ra, dec));
    chartTap.previousRa = ra;
    chartTap.previousDec = dec;
    return measured;
}

int ChartSelectionPosition() { return selectionList.currentPosition; }

void DrawChartDirectionGauge(int x, int y) {
    if (ChartSetting(pref::hideCompass) != 0) return;
    float azimuth = 0.0f, altitude = 0.0f;
    PixelToAltAz(x / GetDpiFactor(), y / GetDpiFactor(), &azimuth, &altitude);
    const Bounds box = DirectionGaugeBox(chartState.chartRect);
    DrawDirectionGauge(box.x, box.y, DegreesToFixedAngle(azimuth), DegreesToFixedAngle(altitude));
}

skyview::TapReach ChartTapReach() {
    if (ChartMode() >= kChartModeWholeSky) return skyview::SkyViewTapReach(chartZoom, ChartSkyViewOptions());
    skyview::TapReach reach;
    reach.zoom = chartZoom;
    reach.slack = Sx(skyview::kTapSlack);
    const int stars = ChartSetting(pref::starsShown);
    reach.objects = ChartSetting(pref::objDrilldown) != 0;
    // The sky map and the horizon view draw neither stars nor objects at the widest zoom
    // nor with "Only Constellation", the faint stars from level 4.
    reach.turn = TurnWidth();
    const bool layers = stars != 1 && chartZoom >= 1;
    reach.objects = reach.objects && layers;
    reach.brightStars = layers;
    reach.brightLimit = static_cast<int>(chartState.starLimit);
    reach.faintStars = layers && stars == 0 && chartZoom > 3;
    reach.scaleAbove = 7;
    reach.sizeScale = std::trunc(screenScale.horizontal) * GetZoomScale(chartZoom);
    return reach;
}

ChartTapFind FindTappedChartObject(int x, int y) { return FindAt(x, y, ChartTapReach()); }

ChartTapFind FindNearestChartObject(int x, int y, int radius) {
    skyview::TapReach reach = ChartTapReach();
    reach.symbols = false;
    reach.slack = radius;
    return FindAt(x, y, reach);
}

void SelectChartTapFind(const ChartTapFind& find) {
    switch (find.kind) {
        case ChartTapFind::Kind::ListedRecord: SelectListedRecord(find); break;
        case ChartTapFind::Kind::DrawnObject: SelectDrawnObject(find); break;
        case ChartTapFind::Kind::BrightStar: SelectBrightStar(find); break;
        case ChartTapFind::Kind::FaintStar: SelectFaintStar(find); break;
        case ChartTapFind::Kind::Place: SelectPlace(find); break;
    }
    SetCursor(find.x, find.y);
}

int IdentifyChartTap(int x, int y) {
    if (!penTapArmed) return 0;
    penTapArmed = 0;
    if (!InsideChart(x, y, 0)) return 0;

    if (scopeTracking && !ChartIsEncoderDrive()) {
        const Bounds icon{Sx(15), static_cast<int>(21 * screenScale.vertical), Sx(25),
                          static_cast<int>(9 * screenScale.vertical)};
        if (x >= icon.x && x < icon.x + icon.width && y >= icon.y && y < icon.y + icon.height) {
            ShowMessage("Please use Palm Keys to control your scope", "");
            return 1;
        }
    }

    // In the horizon view a tap beyond a turn of azimuth is brought back by one turn.
    if (IsHorizonView()) {
        std::int32_t x0 = 0, kx = 0;
        GetChartMetrics(&x0, nullptr, &kx, nullptr);
        const double k = kx * 360.0 / 65536.0 / 360.0;  // pixels per degree (signed)
        if (k != 0.0) {
            double azimuth = (x0 - x) / k;
            if (azimuth < 0.0 || azimuth > 360.0) {
                azimuth += azimuth < 0.0 ? 360.0 : -360.0;
                x = static_cast<int>(x0 - azimuth * k);
            }
        }
    }
    // A point a turn of azimuth aside is the same: the tap brought back finds what is drawn
    // at either edge.
    SelectChartTapFind(FindTappedChartObject(x, y));
    SetChartObjectChosen(true);

    const int position = ChartSelectionPosition();
    if (position >= 0 && position < selectionList.indexCount) {
        const int record = GetSelectionObject(position);
        if (record >= 0) MarkSelectionRecordCleared(record);
    }

    MoveTargetCursor(chartTap.cursorX, chartTap.cursorY);
    ShowFoundObject();
    DrawDistance();

    const ChartView& v = chartViews[0].view;
    switch (ChartSetting(pref::chartTapAction)) {
        case 0:
            ShowChartTapInfo();
            if (v.type == kTypeStar || ChartSelectionPosition() < 0) chartTap.redrawRequested = 1;
            break;
        case 1:
            if (!InsideChart(chartTap.cursorX, chartTap.cursorY, Sx(15))) {
                MarkChartTapped();
                chartTap.redrawRequested = 1;
            }
            break;
        default: chartTap.redrawRequested = 1; break;
    }
    return 1;
}

void ShowChartTapInfo() {
    const ChartView& v = chartViews[0].view;
    const int position = ChartSelectionPosition();
    if (position >= 0 && position < selectionList.indexCount) {
        const int record = GetSelectionObject(position);
        const SelectionRecord& rec = selectionList.records[record >= 0 ? record : 0];
        switch (rec.group) {
            case kGroupBody: case kGroupMessier: case kGroupCaldwell: case kGroupHerschel: case kGroupBestNgc:
            case kGroupByCatalog: case kGroupComets: case kGroupConstellations: case kGroupMeteors: case kGroupUser: {
                ObjectRef ref = v;
                ref.number = static_cast<std::uint32_t>(rec.objectIndex + 1);
                SetCurrentObjectRecord(&ref, rec.group);
                break;
            }
            default: {
                ObjectRef ref = v;
                ref.number = static_cast<std::uint32_t>(rec.objectNumber);
                TakeCatalogSizes(&ref);
                const int code = rec.catalogCode;
                if (code == kCatalogUser || code == kCatalogNone || code == kCatalogMeteor || code == kCatalogTycho || code == kCatalogHipparcos) {
                    SetObjectRefName(&ref, rec.label);
                } else {
                    char name[48];
                    std::snprintf(name, sizeof name, "%s%d", CatalogPrefix(code), rec.objectNumber);
                    SetObjectRefName(&ref, name);
                }
                SetObjectSelection(&ref, 0);
                break;
            }
        }
    } else if (v.type == kTypeStar && static_cast<std::int32_t>(v.number) != -1) {
        SetObjectSelection(&v, 6);
    } else {
        // An object or a place outside the list (the finder's, a place typed that a full list
        // refused, the mount's, empty sky): the information form tells it as the finder's last
        // object, as it is, rather than whatever page it showed before: numbered and sized
        // as its catalog has it (its Rise/Set opens its own ephemeris).
        ObjectRef ref = CataloguedChartObject(v);
        if (ref.name[0] == '\0') SetObjectRefName(&ref, "???");
        // A place that is no catalog's object (empty sky, the mount's, one typed) has only
        // its place: its own constellation and no distance, not what the record last held.
        if (ref.catalog == kCatalogNone && ref.type == 0) {
            ref.constellation = FindConstellation(ref.ra, ref.dec, kJ2000);
            ref.distance = 0.0f;
        }
        SetObjectSelection(&ref, 0);
    }
    GotoForm(FormId::ObjectInfo);
}
