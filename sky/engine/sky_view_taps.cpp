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
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"
#include "sky/engine/sky_view_internal.h"
#include "sky/engine/star_layers.h"

using namespace skyview;

namespace skyview {

int TapGrid() { return std::clamp(GetDpiFactor(), 1, 32); }

TapReach SkyViewTapReach(int zoom, const SkyViewOptions& options) {
    TapReach reach;
    reach.zoom = zoom;
    reach.slack = Sx(kTapSlack);
    // What the view drew: the objects with "Obj. Drilldown", the bright stars unless the view
    // is plain or shows only the constellations, the faint stars with every star from level 3.
    const int stars = ChartSetting(pref::starsShown);
    reach.objects = options.objDrilldown != 0;
    reach.brightStars = options.plain == 0 && stars != 1;
    reach.faintStars = stars == 0 && zoom > 2;
    reach.scaleAbove = 8;
    reach.sizeScale = GetZoomScale(zoom) * screenScale.horizontal;
    return reach;
}

namespace {

// A thing the tap reaches, as FindDrawnAt weighs it against the others.
struct Reached {
    TapHit hit;
    double distance = std::numeric_limits<double>::infinity();  // from the tap, pixels
    double magnitude = std::numeric_limits<double>::quiet_NaN();  // NaN: none known
    bool star = false;
    bool faint = false;  // a star of the faint levels (the Hipparcos or Tycho level drawn)
    double dot = 0.0;     // a star's dot: how far it covers around its point, pixels
    double middle = 0.0;  // a deep-sky object's symbol (not its disc drawn to scale): its middle
};

// The same star or object drawn by two layers (a listed star and its star's dot, a bright
// star and its faint level's dot a pixel or two aside) lies within this many pixels.
constexpr double kSameSpot = 2.0;
// How much brighter a deep-sky object, or a star of a later layer, must be to take a star's
// spot: a nebula lit by a star (a reflection nebula, the cluster around it) carries about
// the star's own magnitude, and a star's other layer about the same figure.
constexpr double kBrighterBy = 0.5;

// Whether `c`, reached by the tap, is what it names rather than `b`, reached before it from
// an earlier source. Where a star's dot covers the other's point, both are drawn on one
// spot and the brighter is what the user sees and names: the star over a companion, a
// component or a nebula carrying its light, a deep-sky object over a fainter star in its
// middle. A star of the faint levels in a deep-sky object's middle (under its symbol, or its
// dot over the object's point) is a star of the object's field, whatever its figure: the
// object is named (M43 over NU Ori, 6.8; M6 over its sixth-magnitude stars); the stars of the
// bright table, named, keep their dots. Elsewhere the nearer, a later source only when
// nearer by more than a same spot.
bool Outranks(const Reached& c, const Reached& b, int turn) {
    double across = std::abs(c.hit.x - b.hit.x);
    if (turn > 0) across = std::min({across, std::abs(across - turn)});
    const double apart = std::hypot(across, static_cast<double>(c.hit.y - b.hit.y));
    if (c.faint != b.faint && !(c.faint ? b.star : c.star)) {
        const Reached& star = c.faint ? c : b;
        const Reached& object = c.faint ? b : c;
        if (apart <= std::max({kSameSpot, star.dot, object.middle})) return !c.faint;
    }
    if ((c.star || b.star) && !std::isnan(c.magnitude) && !std::isnan(b.magnitude)) {
        const double cover = std::max({kSameSpot, c.star ? c.dot : 0.0, b.star ? b.dot : 0.0});
        if (apart <= cover) {
            if (c.star && b.star && c.hit.kind == b.hit.kind) {
                if (c.magnitude != b.magnitude) return c.magnitude < b.magnitude;
            } else if (!c.star) {
                return c.magnitude < b.magnitude - kBrighterBy;
            } else {
                return !(b.magnitude < c.magnitude - kBrighterBy) &&
                       (!b.star || c.magnitude < b.magnitude - kBrighterBy);
            }
        }
    }
    const double margin = b.hit.kind != c.hit.kind ? kSameSpot : 0.0;
    return c.distance < b.distance - margin;
}

double KnownMagnitude(int catalog, int type, double magnitude) {
    return HasMagnitude(catalog, type, magnitude) ? magnitude : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

TapHit FindDrawnAt(const SelectionRecord* records, int count, bool (*drawn)(const SelectionRecord* records, int record),
                   int x, int y, const TapReach& reach) {
    Reached best;
    const int plus = GetDpiFactor() == 1 ? 1 : 0;  // the star dots' size class, as they are drawn
    auto distance = [&](int px, int py) {
        const double dx = px - x;
        double across = std::abs(dx);
        if (reach.turn > 0) across = std::min({across, std::abs(dx - reach.turn), std::abs(dx + reach.turn)});
        return std::hypot(across, static_cast<double>(py - y));
    };
    // The point reaches what is drawn there, within what its symbol covers plus the slack;
    // of those, the one Outranks keeps. `magnitude` is asked only of what is reached.
    auto consider = [&](const TapHit& hit, int symbolReach, int middle, bool star, auto magnitude) {
        const double within = reach.symbols ? symbolReach + reach.slack : star ? reach.slack / 2.0 : reach.slack;
        Reached c;
        c.distance = distance(hit.x, hit.y);
        if (c.distance > within) return;
        c.hit = hit;
        c.star = star;
        c.faint = hit.kind == TapKind::FaintStar;
        c.dot = star ? symbolReach : 0.0;
        c.middle = star ? 0.0 : middle;
        c.magnitude = magnitude();
        if (best.hit.kind == TapKind::Place || Outranks(c, best, reach.turn)) best = c;
    };
    for (int i = 0; records && i < count; ++i) {
        const SelectionRecord& r = records[i];
        // The chart's category filter is the selection list's: a view's own records have none.
        if (!drawn(records, i) || (records == selectionList.records && !IsRecordInCategory(i))) continue;
        TapHit hit;
        hit.kind = TapKind::ListedRecord;
        hit.record = i;
        hit.x = SelectionPixelX(r);
        hit.y = SelectionPixelY(r);
        const bool star = r.typeCode == kTypeStar;
        const int middle = star ? 0 : ObjectSymbolReach(r.typeCode, r.typeCode == kTypePlanet ? r.objectNumber : 0);
        int symbol = star ? StarDotReach(reach.zoom, r.magnitude10 / 10 + plus) : middle;
        // A large object or a body drawn to scale covers its disc or ellipse.
        if (reach.zoom > reach.scaleAbove && !star && r.group != kGroupMultipleStars)
            symbol = std::max(symbol, static_cast<int>(r.sizeA * reach.sizeScale));
        consider(hit, symbol, middle, star,
                 [&] { return KnownMagnitude(r.catalogCode, r.typeCode, r.magnitude10 / 10.0); });
    }
    const int objects = reach.objects ? ObjectBufferCount() : 0;
    for (int n = 0; n < objects; ++n) {
        TapHit hit;
        hit.kind = TapKind::DrawnObject;
        hit.object = GetObjectBufferEntry(n);
        hit.x = hit.object.x;
        hit.y = hit.object.y;
        const int symbol = ObjectSymbolReach(hit.object.type, 0);
        consider(hit, symbol, symbol, false, [&] {
            const ObjectRef ref = ObjectOfEntry(hit.object);
            return KnownMagnitude(static_cast<int>(ref.catalog), ref.type, ref.magnitude);
        });
    }
    const StarRecord* stars = reach.brightStars ? BrightStars() : nullptr;
    const int brightCount = stars ? GetStarTableCount() : 0;
    for (int i = 0; i < brightCount; ++i) {
        const StarRecord& s = stars[i];
        const int sizeClass = s.Half(6) >> 4;
        if (s.word[starword::hidden] != 0 || (reach.zoom <= 1 && sizeClass > reach.brightLimit)) continue;
        TapHit hit;
        hit.kind = TapKind::BrightStar;
        hit.star = i;
        hit.x = s.word[starword::pixelX];
        hit.y = s.word[starword::pixelY];
        consider(hit, StarDotReach(reach.zoom, sizeClass + plus), 0, true, [&] { return s.Half(6) / 16.0; });
    }
    const int faint = reach.faintStars ? StarBufferCount() : 0;
    // No faint star's dot is larger than that of size class 0: the level file is read only
    // for the stars near enough to be reached at all.
    const double widest = reach.symbols ? StarDotReach(reach.zoom, 0) + reach.slack : reach.slack;
    for (int n = 0; n < faint; ++n) {
        const StarBufferEntry e = GetStarBufferEntry(n);
        if (distance(e.x, e.y) > widest) continue;
        TapHit hit;
        hit.kind = TapKind::FaintStar;
        hit.faint = static_cast<std::int32_t>(e.index);
        hit.x = e.x;
        hit.y = e.y;
        StellarStarEntry star;
        const bool read = GetStellarStar(hit.faint, &star);
        const int sizeClass = read ? star.magnitude >> 4 : 0;
        consider(hit, StarDotReach(reach.zoom, sizeClass + plus), 0, true, [&] {
            return read ? star.magnitude / 16.0 : std::numeric_limits<double>::quiet_NaN();
        });
    }
    return best.hit;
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

namespace {

// The name of a star of the Tycho level: its Tycho number where the level has one, else
// (a level made from sources without Tycho numbers numbers every star 0) its place of the
// level's epoch, J2000.0, as a coordinate designation: "J053200-001757".
void FaintStarName(const StellarStarEntry& e, std::int32_t number, char* name, std::size_t size) {
    if (number > 0) {
        std::snprintf(name, size, "TYC%ld-%ld-1", static_cast<long>(number / 100000), static_cast<long>(number % 100000));
        return;
    }
    const bool south = e.decDegrees < 0 || e.decMinutes < 0 || e.decSeconds < 0;
    const auto two = [](int v) { return static_cast<unsigned>(std::abs(v)) % 100u; };
    std::snprintf(name, size, "J%02u%02u%02u%c%02u%02u%02u", two(e.raHours), two(e.raMinutes), two(e.raSeconds),
                  south ? '-' : '+', two(e.decDegrees), two(e.decMinutes), two(e.decSeconds));
}

}  // namespace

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
        FaintStarName(e, number, ref.name, sizeof ref.name);
    }
    return ref;
}

void TellFind(const Observer& observer, const Instant& when, const Bounds& rect, const ObjectRef& found,
              const SelectionRecord* listed, const SkyViewOptions& options) {
    SkyStatusPlace place{};
    ChartReadoutPlace(observer, when, static_cast<int>(found.catalog), found.ra, found.dec, &place.ra, &place.dec,
                      &place.altitude, &place.azimuth);
    const SelectionRecord own = StatusRecordOf(found);
    const SelectionRecord* told = listed ? listed : &own;
    if (!ChartTellsMagnitude(told->catalogCode, told->typeCode, told->magnitude10 * 0.1)) told = nullptr;
    ReplaceSkyViewStatus(rect, told, place, options);
}

}  // namespace skyview

namespace {

Bounds LabelArea(int x, int y) {
    const int g = TapGrid();
    return Bounds{x - 8 * g, y - 8 * g, kBubbleWidth * g, kBubbleHeight * g};
}

}  // namespace

int ShowTapInfo(const Observer& observer, const Instant& when, const SelectionRecord* records, int count,
                const Bounds& rect, int zoom, int x, int y, const SkyViewOptions& options) {
    if (!records) count = 0;
    const SkyView& v = skyViewState.view;
    const int tx = x - v.originX, ty = y - v.originY;
    // One find marked at a time: the last tap's label and cursor come off, and at the first
    // tap the drawing's cursor and label at the centre (the last put on first off).
    RestoreViewArea(1);
    ForgetViewArea(1);
    RestoreViewArea(2);
    ForgetViewArea(2);
    RestoreViewArea(4);
    ForgetViewArea(4);
    // One rule with the chart: the nearest thing drawn whose symbol the tap reaches; on
    // empty sky the tapped place, named "???" as the chart names it.
    TapHit h = FindDrawnAt(records, count, &SkyViewDrewRecord, tx, ty, SkyViewTapReach(zoom, options));
    if (h.kind == TapKind::Place) {
        h.x = tx;
        h.y = ty;
    }

    ClipRectangle(rect);
    // The status lines first, in place of the last ones, so that the label's save holds
    // them: a find told as the chart tells it, at its own place with its own magnitude; a
    // place by the point tapped.
    ObjectRef found;
    switch (h.kind) {
        case TapKind::ListedRecord: SelectionRecordToInfo(&found, &records[h.record]); break;
        case TapKind::DrawnObject: found = ObjectOfEntry(h.object); break;
        case TapKind::BrightStar: found = BrightStarRef(h.star); break;
        case TapKind::FaintStar: found = FaintStarRef(h.faint); break;
        case TapKind::Place: break;
    }
    if (h.kind == TapKind::Place) {
        std::int32_t first = 0, second = 0;
        PointPosition(h.x, h.y, &first, &second);
        RestoreStatusLinesArea();
        DrawSkyViewStatus(rect, nullptr, first, second, options);
    } else {
        TellFind(observer, when, rect, found, h.kind == TapKind::ListedRecord ? &records[h.record] : nullptr,
                 options);
    }
    SetTextColor(ChartColour(4));
    const int px = h.x + v.originX, py = h.y + v.originY;
    SaveViewArea(1, LabelArea(px, py));
    // The name beside it: a record's label, an object's or a star's name, "???" for a place.
    char name[40];
    std::snprintf(name, sizeof name, "%s",
                  h.kind == TapKind::ListedRecord ? records[h.record].label : h.kind == TapKind::Place ? "???" : found.name);
    if (h.kind == TapKind::DrawnObject) SetChartView(&found);
    if (h.kind == TapKind::BrightStar) {
        SetForeColor(ChartColour(4));
        DrawLine(px, py, px + static_cast<int>(10 * screenScale.horizontal), py + static_cast<int>(10 * screenScale.vertical));
        PaintBrightStarLabel(BrightStars()[h.star].StarNumber(), px + static_cast<int>(10 * screenScale.horizontal),
                             py + static_cast<int>(10 * screenScale.vertical));
    } else {
        DrawLabelAt(name, px, py, static_cast<int>(10 * screenScale.horizontal), static_cast<int>(10 * screenScale.vertical));
    }
    PaintTargetCursor(px, py);
    ResetClip();
    return h.kind == TapKind::ListedRecord ? h.record : -1;
}
