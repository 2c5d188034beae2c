// Taps on the sky views: the embedded views' label (ShowTapInfo) and what the chart's tap
// in modes 2 to 4 (chart/chart_sky_taps.cpp) searches with. Both match the tap against what the last drawing put
// where: the view records, the objects and faint stars of the chart's buffers, and the
// bright stars.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/constellation_boundaries.h"
#include "astro/separation.h"
#include "catalog/byte_order.h"
#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/star_tables.h"
#include "core/report.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_internal.h"
#include "sky/engine/star_layers.h"

using namespace skyview;

namespace skyview {

int TapGrid() { return std::clamp(GetDpiFactor(), 1, 32); }

TapHit FindTapHit(const SelectionRecord* records, int count, int x, int y, int recordRadius, int otherRadius, bool objects) {
    TapHit h;
    if ((h.record = FindSelectionRecordAt(records, count, 0, 0, x, y, recordRadius)) >= 0) {
        h.kind = 1;
        h.x = SelectionPixelX(records[h.record]);
        h.y = SelectionPixelY(records[h.record]);
        return h;
    }
    int n = objects ? FindObjectTapEntry(x, y, otherRadius) : -1;
    if (n >= 0) {
        h.kind = 2;
        h.object = GetObjectBufferEntry(n);
        h.x = h.object.x;
        h.y = h.object.y;
        return h;
    }
    // The bright stars by Manhattan distance below twice the radius: the square's corners.
    if ((h.star = FindNearestBrightStar(0, 0, x, y, std::max(1, otherRadius / TapGrid()))) >= 0) {
        const StarRecord& s = BrightStars()[h.star];
        h.kind = 3;
        h.x = s.word[starword::pixelX];
        h.y = s.word[starword::pixelY];
        return h;
    }
    if ((n = FindStellarTapEntry(x, y, otherRadius)) >= 0) {
        const StarBufferEntry e = GetStarBufferEntry(n);
        h.kind = 4;
        h.faint = static_cast<std::int32_t>(e.index);
        h.x = e.x;
        h.y = e.y;
    }
    return h;
}

// The object of an object-buffer entry, its designation replaced by the first cross
// reference with a catalog code.
ObjectRef ObjectOfEntry(const ObjectBufferEntry& e) {
    ObjectRef ref;
    if (e.selectionNumber < 0 || !GetObjectRecord(e.selectionNumber, &ref)) {
        ref.catalog = static_cast<std::uint32_t>(e.catalog);
        ref.number = e.number;
        ref.type = e.type;
        ref.ra = static_cast<float>(e.ra / kHoursToFixed);
        ref.dec = static_cast<float>(e.dec / kDegreesToFixed);
    }
    std::int16_t otherCatalog = 0;
    std::uint32_t otherNumber = 0;
    if (FindCrossReference(static_cast<int>(ref.catalog), ref.number, &otherCatalog, &otherNumber, 1, nullptr, 0) &&
        otherCatalog > 0) {
        ref.catalog = static_cast<std::uint32_t>(otherCatalog);
        ref.number = otherNumber;
    }
    if (ref.name[0] == '\0' && ref.catalog < static_cast<std::uint32_t>(kCatalogCount))
        FormatDesignation(ref.name, sizeof ref.name, static_cast<int>(ref.catalog), static_cast<long>(ref.number));
    return ref;
}

ObjectRef BrightStarRef(int index) {
    const StarRecord& s = BrightStars()[index];
    ObjectRef ref;
    BrightStarRecord named;
    const int found = FindBrightStar(s.StarNumber(), &named);
    if (found >= 0) {
        ref.catalog = kCatalogBrightStar;
        ref.number = static_cast<std::uint32_t>(found);
        std::snprintf(ref.name, sizeof ref.name, "%s", named.name);
    } else {
        ref.catalog = kCatalogHr;
        ref.number = static_cast<std::uint32_t>(s.StarNumber());
        std::snprintf(ref.name, sizeof ref.name, "HR%d", s.StarNumber());
    }
    ref.type = kTypeStar;
    ref.ra = static_cast<float>(s.word[starword::ra] * kUnitPerFixed * kRadToHours);
    ref.dec = static_cast<float>(s.word[starword::dec] * kUnitPerFixed * kRadToDeg);
    ref.magnitude = static_cast<float>(s.Half(6)) / 16.0f;
    ref.sizeA = ref.sizeB = 0.1f;
    ref.flag = 0;
    // The constellation and the B-V (tenths) of the star's record.
    ref.constellation = s.Half(1);
    ref.morphology = s.Half(7);
    return ref;
}

ObjectRef FaintStarRef(std::int32_t index, const Instant& when) {
    ObjectRef ref;
    ref.type = kTypeStar;
    StellarStarEntry e;
    std::int32_t number = index;
    if (GetStellarStar(index, &e)) {
        number = static_cast<std::int32_t>(e.number);
        ref.ra = static_cast<float>(e.raHours + e.raMinutes / 60.0 + e.raSeconds / 3600.0);
        ref.dec = static_cast<float>(StellarEntryDeclination(e));
        ref.magnitude = e.magnitude / 10.0f;
        ref.morphology = e.colour;
    }
    ref.number = static_cast<std::uint32_t>(number);
    ref.constellation = FindConstellation(ref.ra, ref.dec, when.jdUt);
    if (GetStellarStarCount() < 120000) {
        ref.catalog = kCatalogHipparcos;
        std::snprintf(ref.name, sizeof ref.name, "%s%ld", "HIP", static_cast<long>(number));
    } else {
        ref.catalog = kCatalogTycho;
        std::snprintf(ref.name, sizeof ref.name, "TYC%ld-%ld-1", static_cast<long>(number / 100000),
                      static_cast<long>(number % 100000));
    }
    return ref;
}

}  // namespace skyview

namespace {

// The name ShowTapInfo writes beside what it found.
void HitName(const Instant& when, const TapHit& h, const SelectionRecord* records, char* text, std::size_t size) {
    switch (h.kind) {
        case 1: std::snprintf(text, size, "%s", records[h.record].label); break;
        case 2: {
            const ObjectRef ref = ObjectOfEntry(h.object);
            std::snprintf(text, size, "%s", ref.name);
            break;
        }
        case 3: std::snprintf(text, size, "%s", BrightStarRef(h.star).name); break;
        case 4: std::snprintf(text, size, "%s", FaintStarRef(h.faint, when).name); break;
        default: text[0] = '\0';
    }
}

Bounds LabelArea(int x, int y) {
    const int g = TapGrid();
    return Bounds{x - 8 * g, y - 8 * g, kBubbleWidth * g, kBubbleHeight * g};
}

}  // namespace

int ShowTapInfo(const Instant& when, const SelectionRecord* records, int count, const Bounds& rect, int zoom, int x,
                int y) {
    return ShowTapInfo(when, records, count, rect, zoom, x, y, ChartSkyViewOptions());
}

int ShowTapInfo(const Instant& when, const SelectionRecord* records, int count, const Bounds& rect, int zoom, int x,
                int y, const SkyViewOptions& options) {
    if (!records) count = 0;
    const int g = TapGrid();
    const int base = zoom < 10 ? 7 : 3;
    const SkyView& v = skyViewState.view;
    const int tx = x - v.originX, ty = y - v.originY;
    RestoreViewArea(1);
    skyViewState.saved[1] = Bounds{};
    const bool objects = options.objDrilldown != 0;
    TapHit h;
    for (int m = 1; m <= 5 && h.kind == 0; m += 2) h = FindTapHit(records, count, tx, ty, m * base * g, m * base * g, objects);
    if (h.kind == 0) return -1;

    ClipRectangle(rect);
    // The status lines first, in place of the last ones, so that the label's save holds them.
    std::int32_t first = 0, second = 0;
    PointPosition(h.x, h.y, &first, &second);
    RestoreStatusLinesArea();
    DrawSkyViewStatus(rect, h.kind == 1 ? &records[h.record] : nullptr, first, second, options);
    SetTextColor(ChartColour(4));
    const int px = h.x + v.originX, py = h.y + v.originY;
    SaveViewArea(1, LabelArea(px, py));
    char name[40];
    HitName(when, h, records, name, sizeof name);
    if (h.kind == 2) {
        const ObjectRef ref = ObjectOfEntry(h.object);
        SetChartView(&ref);
    }
    if (h.kind == 3) {
        SetForeColor(ChartColour(4));
        DrawLine(px, py, px + static_cast<int>(10 * screenScale.horizontal), py + static_cast<int>(10 * screenScale.vertical));
        PaintBrightStarLabel(BrightStars()[h.star].StarNumber(), px + static_cast<int>(10 * screenScale.horizontal),
                             py + static_cast<int>(10 * screenScale.vertical));
    } else {
        DrawLabelAt(name, px, py, static_cast<int>(10 * screenScale.horizontal), static_cast<int>(10 * screenScale.vertical));
    }
    PaintTargetCursor(px, py);
    ResetClip();
    return h.kind == 1 ? h.record : -1;
}
