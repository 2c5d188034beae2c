#include "sky/engine/object_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/report.h"
#include "core/settings.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_window.h"

namespace {

void PutObjectEntry(int position, const ObjectIndexEntry& e, int x, int y) {
    PutObjectBufferEntry(position, {e.selectionNumber, e.catalog, e.number, e.type, e.ra, e.dec,
                                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

bool Inside(const Bounds& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Where a place falls: on the chart's plane (modes 0 and 1) or in a sky view. False when
// it cannot be seen.
struct ObjectProjector {
    const SkyView* view;
    int visibleSkyOnly;
    std::int32_t lst;
    int turn;
    SkyViewTrig trig;  // of the view, taken once for the drawing
    bool Project(std::int32_t ra, std::int32_t dec, int* x, int* y) const {
        if (view) {
            const SkyVector p = TurnToChart(SkyUnitVector(ra, dec));
            if (visibleSkyOnly && p.z < 0) return false;
            std::int32_t px = 0, py = 0;
            if (!SkyViewProjectVector(*view, trig, p, &px, &py)) return false;
            *x = px;
            *y = py;
            return true;
        }
        std::int32_t p = 0, q = 0;
        if (!ProjectEquatorialPoint(lst, ra, dec, &p, &q)) return false;
        std::int32_t px = 0, py = 0;
        PlaneToPixel(p, q, &px, &py);
        *x = px;
        *y = py;
        return true;
    }
};

// The selection objects on the chart, in list order: an object of the index is looked up
// among them, and most of a long list lies off a chart.
std::vector<const SelectionRecord*> OnChart(const SelectionRecord* records, int count) {
    std::vector<const SelectionRecord*> on;
    for (int i = 0; i < count; ++i)
        if (!records[i].offChart) on.push_back(&records[i]);
    return on;
}

bool AlreadySelected(const std::vector<const SelectionRecord*>& onChart, const ObjectIndexEntry& e, int x, int y) {
    for (const SelectionRecord* r : onChart) {
        if (r->catalogCode == e.catalog && static_cast<std::uint32_t>(r->objectNumber) == e.number) return true;
        if (std::abs(SelectionPixelX(*r) - x) < 2 && std::abs(SelectionPixelY(*r) - y) < 2) return true;
    }
    return false;
}

void LabelObjects(int count) {
    const int previous = SetTextTransparent(0);
    const int dx = static_cast<int>(10 * screenScale.horizontal);
    const int dy = static_cast<int>(4 * screenScale.vertical);
    for (int i = 0; i < count; ++i) {
        const ObjectBufferEntry e = GetObjectBufferEntry(i);
        bool crowded = false;
        for (int j = 0; j < i && !crowded; ++j) {
            const ObjectBufferEntry o = GetObjectBufferEntry(j);
            crowded = std::abs(o.x - e.x) < 40 && std::abs(o.y - e.y) < 10;
        }
        if (crowded) continue;
        char text[40];
        const int n = std::snprintf(text, sizeof text, "%s%d", CatalogPrefix(e.catalog), static_cast<int>(e.number));
        DrawString(text, std::min(n, static_cast<int>(sizeof text) - 1), e.x + dx, e.y - dy);
    }
    SetTextTransparent(previous);
}

}  // namespace

void DrawDeepSkyObjects(const SelectionRecord* records, int count, const Bounds& viewRect, int zoom,
                        const SkyView* view, int visibleSkyOnly) {
    DrawDeepSkyObjects(records, count, viewRect, zoom, view, visibleSkyOnly, ChartSetting(pref::showObjNames) != 0);
}

void DrawDeepSkyObjects(const SelectionRecord* records, int count, const Bounds& viewRect, int zoom,
                        const SkyView* view, int visibleSkyOnly, bool labelled) {
    if (!objectIndexDb || !objectBuffer) return;
    PutObjectBufferEnd(0);
    float limit = 0.0f;
    GetMagnitudeLimits(zoom, nullptr, &limit);
    const int threshold = limit < 0.0f ? 0 : static_cast<int>(limit * 10.0f);
    if (!records) count = 0;

    std::int32_t sx = 0;
    GetChartMetrics(nullptr, nullptr, &sx, nullptr);
    const ObjectProjector proj{view, visibleSkyOnly, chartClock.siderealTimeFixed,
                               static_cast<int>(std::llabs(static_cast<long long>(sx) * 360 / 65536)),
                               view ? MakeSkyViewTrig(*view) : SkyViewTrig{}};
    const SkyWindow window = FindSkyWindow(view, viewRect);
    if (window.raMin > window.raMax && !window.all) return;
    int first = FindObjectIndexByDec(window.decMin);
    int last = FindObjectIndexByDec(window.decMax);
    if (first < 0 || last < 0) {
        HideBusy(1);
        return;
    }
    if (first > last) std::swap(first, last);
    // The search ends on the last record it probed, which may lie on either side of the
    // bound: the records either side are read too.
    first = std::max(first - 1, 0);
    last = std::min(last + 1, GetDbRecordCount(objectIndexDb, 1) - 1);

    // The zones in view in one piece, in place in the file held in memory (a wide view's
    // zones are most of the file, which a read would copy at every redraw), or read when the
    // file cannot be held.
    static std::vector<std::uint8_t> zones;
    const auto zoneCount = static_cast<std::uint32_t>(last - first + 1);
    const std::uint8_t* bytes = RecordBlockInMemory(objectIndexDb.get(), static_cast<std::uint32_t>(first), zoneCount);
    if (!bytes && ReadRecordBlock(objectIndexDb.get(), static_cast<std::uint32_t>(first), zoneCount, zones) == 0)
        bytes = zones.data();
    if (!bytes) {
        ShowMessage("Can't get stellar record", "");
        HideBusy(1);
        return;
    }
    const std::vector<const SelectionRecord*> onChart = OnChart(records, count);
    int buffered = 0;
    for (int zone = first; zone <= last; ++zone) {
        const std::uint8_t* rec = bytes + static_cast<std::size_t>(zone - first) * objectIndexDb->recordSize;
        const int entries =
            std::min<int>(kObjectIndexEntriesPerRecord, static_cast<int>(objectIndexDb->recordSize / kObjectIndexEntrySize));
        for (int i = 0; i < entries; ++i) {
            // Most entries are of a type not shown or fainter than the zoom shows: their two
            // fields are read first, the rest only for the entries that pass.
            const std::uint8_t* entry = rec + static_cast<std::size_t>(i) * kObjectIndexEntrySize;
            ObjectIndexEntry e;
            DecodeObjectIndexTypeAndLimit(entry, e);
            if (e.type < 0 || e.type >= kObjectTypeCount || ObjectTypeTable[e.type].shown == 0) continue;
            if (e.limit > threshold) continue;
            DecodeObjectIndexEntry(entry, e);
            if (!window.Contains(e.ra)) continue;
            int x = 0, y = 0;
            if (!proj.Project(e.ra, e.dec, &x, &y)) continue;
            if (!view && IsHorizonView() && (x < viewRect.x || x >= viewRect.x + viewRect.width))
                x += x < viewRect.x ? proj.turn : -proj.turn;
            if (!Inside(viewRect, x, y)) continue;
            if (AlreadySelected(onChart, e, x, y)) continue;
            if (buffered < kObjectBufferEntries) PutObjectEntry(buffered++, e, x, y);
            DrawObjectSymbol(e.type, 0, x, y);
        }
    }
    HideBusy(1);
    if (buffered >= kObjectBufferEntries) buffered = kObjectBufferEntries - 1;
    PutObjectBufferEnd(buffered);
    if (labelled) LabelObjects(buffered);
}

namespace {

// What DrawObjectSymbol draws for a type: a tool icon, a symbol icon or a bitmap (n), and
// half its side.
struct ObjectSymbol {
    enum class Kind { None, Tool, Icon, Bitmap, SmallBitmap };
    Kind kind;
    int n;
};

ObjectSymbol SymbolOfType(int typeCode, int variant) {
    using K = ObjectSymbol::Kind;
    switch (typeCode) {
    case 2: return {K::Tool, 3};
    case 6: return {K::Tool, 2};
    case 13: return {K::Icon, 11};
    case 14:
    case 30: return {K::None, 0};
    case 15: return {K::Bitmap, 3995};
    case 16: return {K::Tool, 1};
    case 18: return {K::Icon, 12};
    case 25: return {K::Tool, 5};
    case 27: return variant == 1 ? ObjectSymbol{K::Bitmap, moonBlock.bitmapId} : ObjectSymbol{K::Icon, variant};
    case 29: return {K::SmallBitmap, chartSymbols.bitmaps[5]};
    case 31:
    case 32:
    case 33:
    case 34:
    case 36:
    case 37: return {K::Tool, 7};
    default: return {K::Tool, 4};
    }
}

// The bitmaps are drawn from 7 (x scale) and 5 pixels up and left of the point, the tool
// icons from 10.
constexpr int kBitmapHalf = 7;
constexpr int kSmallBitmapHalf = 5;
constexpr int kToolIconHalf = 10;

}  // namespace

void DrawObjectSymbol(int typeCode, int variant, int x, int y) {
    const int sh = static_cast<int>(screenScale.horizontal);
    const int sv = static_cast<int>(screenScale.vertical);
    const ObjectSymbol symbol = SymbolOfType(typeCode, variant);
    switch (symbol.kind) {
    case ObjectSymbol::Kind::None: return;
    case ObjectSymbol::Kind::Tool: DrawToolIcon(symbol.n, x, y); return;
    case ObjectSymbol::Kind::Icon: DrawSymbolIcon(symbol.n, ChartSetting(pref::chartBackground), x, y); return;
    case ObjectSymbol::Kind::Bitmap: DrawBitmapMasked(symbol.n, x - kBitmapHalf * sh, y - kBitmapHalf * sv); return;
    case ObjectSymbol::Kind::SmallBitmap:
        DrawBitmapTransparent(symbol.n, x - kSmallBitmapHalf, y - kSmallBitmapHalf);
        return;
    }
}

int ObjectSymbolReach(int typeCode, int variant) {
    const ObjectSymbol symbol = SymbolOfType(typeCode, variant);
    switch (symbol.kind) {
    case ObjectSymbol::Kind::None: return 0;
    case ObjectSymbol::Kind::Tool: return kToolIconHalf;
    case ObjectSymbol::Kind::Bitmap: return kBitmapHalf * static_cast<int>(screenScale.horizontal);
    case ObjectSymbol::Kind::SmallBitmap: return kSmallBitmapHalf;
    case ObjectSymbol::Kind::Icon: break;
    }
    // The icon's ink about its middle, where the object stands.
    const Bounds ink = SymbolIconInk(symbol.n, 0, 0);
    if (ink.width == 0) return 0;
    return std::max({-ink.x, ink.x + ink.width - 1, -ink.y, ink.y + ink.height - 1});
}

int FindSelectionRecordAt(const SelectionRecord* records, int count, int originX, int originY, int x, int y,
                          int tolerance) {
    if (!records || count < 1) return -1;
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = records[i];
        if (r.offChart) continue;
        if (std::abs(SelectionPixelX(r) - (x - originX)) > tolerance) continue;
        if (std::abs(SelectionPixelY(r) - (y - originY)) > tolerance) continue;
        if (IsRecordInCategory(i)) return i;
    }
    return -1;
}

int FindObjectTapEntry(int x, int y, int tolerance) {
    const int n = ObjectBufferCount();
    for (int i = 0; i < n; ++i) {
        const ObjectBufferEntry e = GetObjectBufferEntry(i);
        if (std::abs(e.x - x) <= tolerance && std::abs(e.y - y) <= tolerance) return i;
    }
    return -1;
}
