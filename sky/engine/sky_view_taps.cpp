// Taps on the sky views: the embedded views' label (ShowTapInfo) and what the chart's tap
// in modes 2 to 4 (chart/chart_sky_taps.cpp) searches with. Both match the tap against what the last drawing put
// where: the view records, the objects and faint stars of the chart's buffers, and the
// bright stars.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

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

bool SkyViewDrewRecord(const SelectionRecord* records, int record) { return records[record].offChart == 0; }

TapHit FindDrawnAt(const SelectionRecord* records, int count, bool (*drawn)(const SelectionRecord* records, int record),
                   int x, int y, const TapReach& reach) {
    TapHit best;
    double nearest = std::numeric_limits<double>::infinity();
    const int plus = GetDpiFactor() == 1 ? 1 : 0;  // the star dots' size class, as they are drawn
    auto distance = [&](int px, int py) {
        const double dx = px - x;
        double across = std::abs(dx);
        if (reach.turn > 0) across = std::min({across, std::abs(dx - reach.turn), std::abs(dx + reach.turn)});
        return std::hypot(across, static_cast<double>(py - y));
    };
    // The point reaches what is drawn there, the nearest first. The same star or object
    // drawn by two layers (a listed star and its star's dot, a bright star and its faint
    // level's dot a pixel or two aside) is the earlier source's: a later source wins only
    // when it is nearer by more than that.
    constexpr double kSameSpot = 2.0;
    auto consider = [&](const TapHit& hit, int symbolReach, bool star) {
        const double within = reach.symbols ? symbolReach + reach.slack : star ? reach.slack / 2.0 : reach.slack;
        const double d = distance(hit.x, hit.y);
        const double margin = best.kind != 0 && best.kind != hit.kind ? kSameSpot : 0.0;
        if (d <= within && d < nearest - margin) {
            nearest = d;
            best = hit;
        }
    };
    for (int i = 0; records && i < count; ++i) {
        const SelectionRecord& r = records[i];
        if (!drawn(records, i) || !IsRecordInCategory(i)) continue;
        TapHit hit;
        hit.kind = 1;
        hit.record = i;
        hit.x = SelectionPixelX(r);
        hit.y = SelectionPixelY(r);
        const bool star = r.typeCode == kTypeStar;
        int symbol = star ? StarDotReach(reach.zoom, r.magnitude10 / 10 + plus)
                          : ObjectSymbolReach(r.typeCode, r.typeCode == kTypePlanet ? r.objectNumber : 0);
        // A large object or a body drawn to scale covers its disc or ellipse.
        if (reach.zoom > reach.scaleAbove && !star && r.group != kGroupMultipleStars)
            symbol = std::max(symbol, static_cast<int>(r.sizeA * reach.sizeScale));
        consider(hit, symbol, star);
    }
    const int objects = reach.objects ? ObjectBufferCount() : 0;
    for (int n = 0; n < objects; ++n) {
        TapHit hit;
        hit.kind = 2;
        hit.object = GetObjectBufferEntry(n);
        hit.x = hit.object.x;
        hit.y = hit.object.y;
        consider(hit, ObjectSymbolReach(hit.object.type, 0), false);
    }
    const StarRecord* stars = reach.brightStars ? BrightStars() : nullptr;
    const int brightCount = stars ? GetStarTableCount() : 0;
    for (int i = 0; i < brightCount; ++i) {
        const StarRecord& s = stars[i];
        const int sizeClass = s.Half(6) >> 4;
        if (s.word[starword::hidden] != 0 || (reach.zoom <= 1 && sizeClass > reach.brightLimit)) continue;
        TapHit hit;
        hit.kind = 3;
        hit.star = i;
        hit.x = s.word[starword::pixelX];
        hit.y = s.word[starword::pixelY];
        consider(hit, StarDotReach(reach.zoom, sizeClass + plus), true);
    }
    const int faint = reach.faintStars ? StarBufferCount() : 0;
    // No faint star's dot is larger than that of size class 0: the level file is read only
    // for the stars near enough to be reached at all.
    const double widest = reach.symbols ? StarDotReach(reach.zoom, 0) + reach.slack : reach.slack;
    for (int n = 0; n < faint; ++n) {
        const StarBufferEntry e = GetStarBufferEntry(n);
        const double d = distance(e.x, e.y);
        if (d > widest || d >= nearest - (best.kind != 0 && best.kind != 4 ? kSameSpot : 0.0)) continue;
        TapHit hit;
        hit.kind = 4;
        hit.faint = static_cast<std::int32_t>(e.index);
        hit.x = e.x;
        hit.y = e.y;
        StellarStarEntry star;
        const int sizeClass = GetStellarStar(hit.faint, &star) ? star.magnitude >> 4 : 0;
        consider(hit, StarDotReach(reach.zoom, sizeClass + plus), true);
    }
    return best;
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
    ref.sizeA = ref.sizeB = kStarSize;
    // The constellation and the B-V (tenths) of the star's record: the information form
    // reads them from the object, the chart's colours from the flag.
    ref.constellation = s.Half(1);
    ref.morphology = s.Half(7);
    ref.flag = ref.morphology;
    return ref;
}

ObjectRef FaintStarRef(std::int32_t index) {
    ObjectRef ref;
    ref.type = kTypeStar;
    StellarStarEntry e;
    std::int32_t number = index;
    if (GetStellarStar(index, &e)) {
        number = static_cast<std::int32_t>(e.number);
        ref.ra = static_cast<float>(e.raHours + e.raMinutes / 60.0 + e.raSeconds / 3600.0);
        ref.dec = static_cast<float>(StellarEntryDeclination(e));
        // Sixteenths of a magnitude, as the layers draw it.
        ref.magnitude = e.magnitude / 16.0f;
        ref.sizeA = ref.sizeB = kStarSize;
        ref.morphology = e.colour;
        ref.flag = ref.morphology;
    }
    ref.number = static_cast<std::uint32_t>(number);
    // The level file's places are of its epoch.
    ref.constellation = FindConstellation(ref.ra, ref.dec, kStellarEpochJd);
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
void HitName(const TapHit& h, const SelectionRecord* records, char* text, std::size_t size) {
    switch (h.kind) {
        case 1: std::snprintf(text, size, "%s", records[h.record].label); break;
        case 2: {
            const ObjectRef ref = ObjectOfEntry(h.object);
            std::snprintf(text, size, "%s", ref.name);
            break;
        }
        case 3: std::snprintf(text, size, "%s", BrightStarRef(h.star).name); break;
        case 4: std::snprintf(text, size, "%s", FaintStarRef(h.faint).name); break;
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

int ShowTapInfo(const Instant& /*when*/, const SelectionRecord* records, int count, const Bounds& rect, int zoom,
                int x, int y, const SkyViewOptions& options) {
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
    HitName(h, records, name, sizeof name);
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
