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

// A stellar file of fewer stars than this is the Hipparcos level (HIP numbers).
constexpr int kHipparcosLimit = 140000;

// The width of a turn of azimuth in the horizon view, in pixels; 0 in the sky map.
int TurnWidth() {
    if (!IsHorizonView()) return 0;
    std::int32_t kx = 0;
    GetChartMetrics(nullptr, nullptr, &kx, nullptr);
    return static_cast<int>(std::llabs(static_cast<long long>(kx) * 92160 / (1LL << 24)));
}

// Inside the square of half-side r about the tap (strictly), or one turn left or right of
// it in the horizon view.
bool Hits(int px, int py, int x, int y, int r, int turn) {
    if (std::abs(py - y) >= r) return false;
    const int dx = px - x;
    if (std::abs(dx) < r) return true;
    return turn > 0 && (std::abs(dx - turn) < r || std::abs(dx + turn) < r);
}

bool ChartFormShown() { return GetCurrentFormId() == FormNumber(FormId::Chart) && platform::IsWindow(GetActiveForm()); }

void ShowPopupRow(int row) {
    if (!ChartFormShown()) return;
    if (row >= 0) {
        RefreshObjectPopup();
        SetPopupList(chartctl::kObjectsTrigger, chartctl::kObjectsList, row);
    } else {
        SetPopupLabel(chartctl::kObjectsTrigger, "???");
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

// 1. The selection records.
bool FindSelection(int x, int y, int r, int turn, ChartTapFind* find) {
    const int count = ChartRecordCount();
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& rec = selectionList.records[i];
        if (rec.offChart != 0 || !IsRecordInCategory(i)) continue;
        const int px = SelectionPixelX(rec), py = SelectionPixelY(rec);
        if (!Hits(px, py, x, y, r, turn)) continue;
        ObjectRef ref;
        SelectionRecordToInfo(&ref, &rec);
        SetObjectRefName(&ref, rec.label);
        *find = FoundAt(ChartTapFind::Kind::ListedRecord, ref, px, py);
        find->record = i;
        find->row = FindSelectionPos(i);
        return true;
    }
    return false;
}

// 2. The objects the chart drew.
bool FindObject(int x, int y, int r, int turn, ChartTapFind* find) {
    if (!objectBuffer) return false;
    for (int k = 0; k < kObjectBufferEntries && !IsObjectBufferEnd(k); ++k) {
        const ObjectBufferEntry e = GetObjectBufferEntry(k);
        const int px = e.x, py = e.y;
        if (!Hits(px, py, x, y, r, turn)) continue;

        // The object's own record (its magnitude and size with its place), under its list
        // designation, as the sky views take a drawn object.
        *find = FoundAt(ChartTapFind::Kind::DrawnObject, skyview::ObjectOfEntry(e), px, py);
        return true;
    }
    return false;
}

// 3. The bright stars, at half the radius.
bool FindBrightStarAt(int x, int y, int r, int turn, ChartTapFind* find) {
    const StarRecord* stars = BrightStars();
    if (!stars) return false;
    const int n = GetStarTableCount();
    for (int i = 0; i < n; ++i) {
        const StarRecord& s = stars[i];
        if (s.word[starword::hidden] != 0) continue;
        if ((s.Half(6) >> 4) > chartState.starLimit) continue;
        const int px = s.word[starword::pixelX], py = s.word[starword::pixelY];
        if (!Hits(px, py, x, y, r, turn)) continue;

        ObjectRef ref;
        ref.type = kTypeStar;
        ref.ra = static_cast<float>(s.word[starword::ra] * kUnitPerFixed * kRadToHours);
        ref.dec = static_cast<float>(s.word[starword::dec] * kUnitPerFixed * kRadToDeg);
        ref.magnitude = static_cast<float>(s.Half(6)) / 16.0f;
        // The star record carries its constellation and its B-V (tenths): the information
        // form reads them from the object, the chart's colours from the flag.
        ref.constellation = s.Half(1);
        ref.morphology = s.Half(7);
        ref.flag = ref.morphology;
        BrightStarRecord named;
        const int found = FindBrightStar(s.StarNumber(), &named);
        if (found >= 0) {
            ref.catalog = kCatalogBrightStar;
            ref.number = static_cast<std::uint32_t>(found);
            SetObjectRefName(&ref, named.name);
        } else {
            ref.catalog = kCatalogHr;
            ref.number = static_cast<std::uint32_t>(s.StarNumber());
        }
        *find = FoundAt(ChartTapFind::Kind::BrightStar, ref, px, py);
        return true;
    }
    return false;
}

void StellarName(ObjectRef& ref) {
    if (GetStellarStarCount() < kHipparcosLimit) {
        ref.catalog = kCatalogHipparcos;
        std::snprintf(ref.name, sizeof ref.name, "%s%u", "HIP", ref.number);
    } else {
        ref.catalog = kCatalogTycho;
        std::snprintf(ref.name, sizeof ref.name, "TYC%u-%u-1", ref.number / 100000, ref.number % 100000);
    }
}

// 4. The faint stars the chart drew, at half the radius, above zoom level 4.
bool FindFaintStar(int x, int y, int r, int turn, ChartTapFind* find) {
    if (chartZoom <= 4 || !starBuffer) return false;
    for (int k = 0; k < kStarBufferEntries && !IsStarBufferEnd(k); ++k) {
        const StarBufferEntry e = GetStarBufferEntry(k);
        const auto index = static_cast<std::int32_t>(e.index);
        const int px = e.x, py = e.y;
        if (!Hits(px, py, x, y, r, turn)) continue;
        StellarStarEntry star;
        ObjectRef ref;
        ref.type = kTypeStar;
        ref.number = static_cast<std::uint32_t>(index);
        if (IsStellarDbOpen() && GetStellarStar(index, &star)) {
            ref.number = star.number;
            ref.ra = static_cast<float>(star.raHours + star.raMinutes / 60.0 + star.raSeconds / 3600.0);
            ref.dec = static_cast<float>(StellarEntryDeclination(star));
            ref.magnitude = star.magnitude / 16.0f;
            ref.morphology = star.colour;
            ref.flag = ref.morphology;
            ref.constellation = FindConstellation(ref.ra, ref.dec, kStellarEpochJd);
        }
        StellarName(ref);
        *find = FoundAt(ChartTapFind::Kind::FaintStar, ref, px, py);
        return true;
    }
    return false;
}

// The four sources in their order; true when one of them found something.
bool FindSomethingAt(int x, int y, int radius, ChartTapFind* find) {
    const int turn = TurnWidth();
    return FindSelection(x, y, radius, turn, find) || FindObject(x, y, radius, turn, find) ||
           FindBrightStarAt(x, y, radius / 2, turn, find) || FindFaintStar(x, y, radius / 2, turn, find);
}

// ---- The chart's object becomes what a tap found ---------------------------------------

void SelectListedRecord(const ChartTapFind& find) {
    const SelectionRecord& rec = selectionList.records[find.record];
    const int position = find.row >= 0 ? find.row : find.record;
    if (selectionList.currentPosition != position) MarkChartForRedraw();
    SetSelectionPosition(position);
    SelectChartRow(find.row);
    SetChartViewFromListedRecord(rec);
    ShowPopupRow(find.row);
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
    ShowPopupRow(chartSelectionIndex);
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
    ShowPopupRow(row);
}

void SelectFaintStar(const ChartTapFind& find) {
    SetChartView(&find.object);
    SetSelectionPosition(-1);
    SelectChartRow(-1);
    // No list record: the popup names the star by its number.
    if (ChartFormShown()) SetPopupLabel(chartctl::kObjectsTrigger, find.object.name);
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

ChartTapFind FindNearestChartObject(int x, int y, int radius) {
    ChartTapFind find;
    if (FindSomethingAt(x, y, radius, &find)) return find;
    ObjectRef place;
    PixelToSky(x, y, &place.ra, &place.dec);
    return FoundAt(ChartTapFind::Kind::Place, place, x, y);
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
    const int base = chartZoom >= 10 ? 3 : 7;
    if (!penTapArmed) return 0;
    penTapArmed = 0;
    if (!InsideChart(x, y, 0)) return 0;

    const int g = GetDpiFactor();
    if (scopeTracking && !ChartIsEncoderDrive()) {
        const Bounds icon{Sx(15), static_cast<int>(21 * screenScale.vertical), Sx(25),
                          static_cast<int>(9 * screenScale.vertical)};
        if (x >= icon.x && x < icon.x + icon.width && y >= icon.y && y < icon.y + icon.height) {
            ShowMessage("Please use Palm Keys to control your scope", "");
            return 1;
        }
    }

    // In the horizon view a tap beyond a turn of azimuth is brought back by one turn.
    bool moved = false;
    if (IsHorizonView()) {
        std::int32_t x0 = 0, kx = 0;
        GetChartMetrics(&x0, nullptr, &kx, nullptr);
        const double k = kx * 360.0 / 65536.0 / 360.0;  // pixels per degree (signed)
        if (k != 0.0) {
            double azimuth = (x0 - x) / k;
            if (azimuth < 0.0 || azimuth > 360.0) {
                azimuth += azimuth < 0.0 ? 360.0 : -360.0;
                x = static_cast<int>(x0 - azimuth * k);
                moved = true;
            }
        }
    }
    SelectChartTapFind(FindNearestChartObject(x, y, base * g));
    if (moved) SelectChartTapFind(FindNearestChartObject(x, y, 2 * base * g));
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
        // object, as it is, rather than whatever page it showed before.
        ObjectRef ref = v;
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
