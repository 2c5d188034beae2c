#include "sky/engine/sky_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "astro/fixed_trig.h"
#include "catalog/chart_buffers.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "shell/utilities.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_overlays.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_view_internal.h"

SkyViewState& skyViewState = *new SkyViewState{};

namespace skyview {

using chartmath::FixProduct;

platform::Color ChartColour(int n) { return RGBToColorRef(chartColors[n]); }

std::int32_t ToFixedDegrees(double degrees) { return static_cast<std::int32_t>(degrees * kDegreesToFixed); }

Frame MakeFrame(const SkyView& view) {
    Frame f{};
    f.view = view;
    FixSinCos(view.turn, &f.cosTurn, &f.sinTurn);
    FixSinCos(view.tilt, &f.cosTilt, &f.sinTilt);
    return f;
}

// The orthographic view of a unit vector of the sky matrix. Behind when its depth is not
// positive; the pixel is written for every point in front.
bool FrameProject(const Frame& f, std::int32_t x, std::int32_t y, std::int32_t z, int* px, int* py) {
    const std::int32_t w = FixProduct(f.cosTurn, y) + FixProduct(x, f.sinTurn);
    const std::int32_t depth = FixProduct(f.cosTilt, w) + FixProduct(z, f.sinTilt);
    if (depth < 1) return false;
    const std::int32_t u = FixProduct(x, f.cosTurn) - FixProduct(y, f.sinTurn);
    const std::int32_t v = FixProduct(f.cosTilt, z) - FixProduct(w, f.sinTilt);
    *px = f.view.centreX - FixProduct(f.view.scaleX, u);
    *py = f.view.centreY - FixProduct(v, f.view.scaleY);
    return true;
}

// A record's unit vector as ProjectObjects takes it (places of date turned back first).
void RecordVector(const SelectionRecord& r, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    std::int32_t ra = 0, dec = 0;
    SkyRecordPlace(r, &ra, &dec);
    ProjectToChart(ra, dec, x, y, z);
}

}  // namespace skyview

void SkyViewDirectionOf(const SelectionRecord& record, float* first, float* second) {
    std::int32_t x = 0, y = 0, z = 0;
    skyview::RecordVector(record, &x, &y, &z);
    *first = static_cast<float>(chartmath::WrapDegrees(std::atan2(static_cast<double>(x), static_cast<double>(y)) *
                                                       kRadToDeg));
    *second = static_cast<float>(std::asin(std::clamp(z * kUnitPerFixed, -1.0, 1.0)) * kRadToDeg);
}

namespace {

using namespace skyview;

int Dpi() { return std::clamp(GetDpiFactor(), 1, 32); }

platform::Color BackgroundColour() { return RGBToColorRef(chartBackgroundColor); }

// Colours of the drawing, by role.
constexpr int kStarColour = 0;
constexpr int kLineColour = 1;
constexpr int kLabelColour = 4;
constexpr int kTrackColour = 6;

// The pixels per unit of the unit sphere for a zoom level: 80 x dpi factor over the tangent
// of half the field, computed in integers as the views always have been, then the flip of
// the level.
void ViewScales(int zoom, const SkyViewOptions& options, std::int32_t* sx, std::int32_t* sy) {
    const std::int32_t half = ToFixedDegrees(zoomFieldWidths[zoom]) / 2;
    std::int32_t t = FixTanSeries(half);
    if (t < 1) t = 1;
    const std::int64_t base = 2621440 / (32 / Dpi());
    const std::int64_t k = ((base << 24) / t) >> 10;
    int x = static_cast<int>(k), y = static_cast<int>(k);
    ApplyFlip(options.flips[std::min(zoom, 9)], &x, &y);
    *sx = x;
    *sy = y;
}

bool IsCurrentRecord(const SelectionRecord* records, int i) {
    if (records != selectionList.records) return false;
    const int pos = selectionList.currentPosition;
    return pos >= 0 && GetSelectionObject(pos) == i;
}

// ---- Bitmaps ------------------------------------------------------------------------------

// Copies the rectangle of the target into view bitmap n, remaking it when it is too small.
void SaveToBitmap(int n, DrawWindow* source, const Bounds& rect) {
    OffscreenPtr& bitmap = skyViewState.bitmaps[n];
    if (bitmap && (bitmap->width < rect.width || bitmap->height < rect.height)) bitmap.reset();
    if (!bitmap) bitmap.reset(CreateOffscreen(std::max(rect.width, 1), std::max(rect.height, 1)));
    if (!bitmap || !source) return;
    CopyBits(source, bitmap.get(), rect, 0, 0, 0);
    skyViewState.saved[n] = rect;
}

void RestoreFromBitmap(int n, DrawWindow* target) {
    DrawWindow* bitmap = skyViewState.bitmaps[n].get();
    const Bounds& r = skyViewState.saved[n];
    if (!bitmap || !target || r.width <= 0) return;
    CopyBits(bitmap, target, Bounds{0, 0, r.width, r.height}, r.x, r.y, 0);
}

// ---- Text ---------------------------------------------------------------------------------

void Text(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

// The status lines' height each: the design's 6 dots, or their font's line where that is
// taller (so that the two lines never run into each other).
int StatusLineHeight() {
    const int previousFont = SetFont(0);
    const int height = std::max(6 * Dpi(), StringBox("0", 0, 0).height);
    SetFont(previousFont);
    return height;
}

// A leader line from the point out to (x + dx, y + dy) with the text at its outer end.
void DrawLeaderLabel(const char* text, int x, int y, int dx, int dy) {
    SetForeColor(ChartColour(kLabelColour));
    DrawLine(x, y, x + dx, y + dy);
    SetTextColor(ChartColour(kLabelColour));
    Text(text, x + dx + 1, y + dy - 6);
}

}  // namespace

namespace skyview {

void LabelRecord(const SelectionRecord& r, int x, int y, int dx, int dy) {
    if (r.catalogCode == kCatalogHr) {
        SetForeColor(ChartColour(kLabelColour));
        DrawLine(x, y, x + dx, y + dy);
        PaintBrightStarLabel(r.objectNumber, x + dx, y + dy);
        return;
    }
    DrawLeaderLabel(r.label, x, y, dx, dy);
}

void DrawLabelAt(const char* text, int x, int y, int dx, int dy) { DrawLeaderLabel(text, x, y, dx, dy); }

void SaveDrawnArea(int n, const Bounds& rect) {
    skyViewState.saved[n] = Bounds{};
    SaveToBitmap(n, GetDrawWindow(), rect);
    // Kept in screen pixels: a tap draws on the screen, the view may have been drawn in its
    // own window at its origin.
    if (skyViewState.saved[n].width <= 0) return;
    skyViewState.saved[n].x += skyViewState.view.originX;
    skyViewState.saved[n].y += skyViewState.view.originY;
}

void SaveStatusLinesArea(const Bounds& area) {
    const int lines = 2 * StatusLineHeight() + 2;
    SaveDrawnArea(3, Bounds{area.x, area.y + area.height - lines, area.width, lines});
}

void RestoreStatusLinesArea() { RestoreFromBitmap(3, GetDrawWindow()); }

void SaveViewArea(int n, const Bounds& rect) { SaveToBitmap(n, GetDrawWindow(), rect); }
void RestoreViewArea(int n) { RestoreFromBitmap(n, GetDrawWindow()); }
void ForgetViewArea(int n) { skyViewState.saved[n] = Bounds{}; }

// The status line's position of a point of the view: right ascension / 15 and declination,
// or azimuth and altitude with "Alt/Az Grid".
void PointPosition(int x, int y, std::int32_t* first, std::int32_t* second) {
    *first = 0;
    *second = 0;
    const SkyView& v = skyViewState.view;
    if (ChartSetting(pref::showAltAzGrid) != 0) {
        SkyViewPixelToAltAz(v, x + v.originX, y + v.originY, first, second);
        return;
    }
    std::int32_t ra = 0, dec = 0;
    if (!ScreenToSky(v, x, y, &ra, &dec)) return;
    if (skyCacheKey.horizonFlag == 0) {
        // The equatorial view draws the catalog frame: its point is told as of date, as the
        // views with a horizon tell theirs.
        double hours = ra * kUnitPerFixed * kRadToHours, degrees = dec * kUnitPerFixed * kRadToDeg;
        SkyPlaceToDate(&hours, &degrees);
        ra = HoursToFixedAngle(hours);
        dec = DegreesToFixedAngle(degrees);
    }
    *first = ra / 15;
    *second = dec;
}

}  // namespace skyview

// ---- DrawSkyView --------------------------------------------------------------------------

namespace {

bool InView(const Pass& p, int x, int y) {
    return x >= p.area.x - p.margin && x < p.area.x + p.area.width + p.margin && y >= p.area.y - p.margin &&
           y < p.area.y + p.area.height + p.margin;
}

// 0 drawn, 1 in front but outside the view or below the horizon, 2 behind.
int ProjectVector(const Pass& p, std::int32_t x, std::int32_t y, std::int32_t z, int* px, int* py) {
    if (!FrameProject(p.frame, x, y, z, px, py)) return 2;
    if (p.visibleOnly && z < 0) return 1;
    return InView(p, *px, *py) ? 0 : 1;
}

// The stars' state of this drawing (0 drawn, 1 not drawn, 2 behind), for the lines.
std::vector<std::uint8_t>& StarStates() {
    static std::vector<std::uint8_t> states;
    return states;
}

void ProjectStars(const Pass& p) {
    const StarRecord* stars = BrightStars();
    const int n = stars ? GetStarTableCount() : 0;
    std::vector<std::uint8_t>& states = StarStates();
    states.assign(static_cast<std::size_t>(n), 2);
    const bool plain = p.options.plain != 0;
    for (int i = 0; i < n; ++i) {
        const StarRecord& s = stars[i];
        if (plain || s.word[starword::hidden] < 0) continue;
        int x = 0, y = 0;
        const int state = ProjectVector(p, s.word[starword::planeP], s.word[starword::planeQ], s.word[starword::skyZ], &x, &y);
        states[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(state);
        SetStarPixel(i, x, y);
        SetStarHidden(i, state != 0);
    }
}

void DrawConstellationLines(const Pass& p) {
    const StarRecord* stars = BrightStars();
    const std::vector<std::uint8_t>& states = StarStates();
    const int n = static_cast<int>(states.size());
    const bool drawEnds = ChartSetting(pref::starsShown) == 1;
    SetForeColor(ChartColour(kLineColour));
    for (const ConstellationLine& line : constellationLines) {
        const int a = line.value[1], b = line.value[2];
        if (a < 0 || b < 0 || a >= n || b >= n) continue;
        const int sa = states[static_cast<std::size_t>(a)], sb = states[static_cast<std::size_t>(b)];
        if (sa == 2 || sb == 2 || (sa != 0 && sb != 0)) continue;
        if (p.visibleOnly && (stars[a].word[starword::skyZ] < 0 || stars[b].word[starword::skyZ] < 0)) continue;
        const StarRecord& s = stars[a];
        const StarRecord& t = stars[b];
        DrawLine(s.word[starword::pixelX], s.word[starword::pixelY], t.word[starword::pixelX], t.word[starword::pixelY]);
        if (drawEnds) {
            if (sa == 0) PaintStar(p.zoom, s, s.word[starword::pixelX], s.word[starword::pixelY]);
            if (sb == 0) PaintStar(p.zoom, t, t.word[starword::pixelX], t.word[starword::pixelY]);
        }
    }
}

void DrawBrightStarLayer(const Pass& p) {
    if (ChartSetting(pref::starsShown) == 1) return;
    if (ChartSetting(pref::starsAsPixel) == 0 || p.detail || p.zoom >= 6) {
        PaintBrightStars(p);
        return;
    }
    const StarRecord* stars = BrightStars();
    const std::vector<std::uint8_t>& states = StarStates();
    SetForeColor(ChartColour(kStarColour));
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == 0) DrawPixel(stars[i].word[starword::pixelX], stars[i].word[starword::pixelY]);
}

void DrawConstellationNames(const Pass& p) {
    SetTextColor(ChartColour(kLineColour));
    // A name whose point lies in the view but runs past its edge is moved in to show whole
    // (one whose point lies outside is left out); one that would meet a star's letter or
    // another name moves a line down or up, or is left out.
    LabelSpace own{p.area, {}};
    LabelSpace& names = p.labels ? *p.labels : own;
    for (const ConstellationEntry& c : ConstellationTable) {
        // Entries without a label position have none to draw.
        if (c.labelRa == 0 && c.labelDec == 0) continue;
        std::int32_t x = 0, y = 0, z = 0;
        ProjectToChart(c.labelRa * 4392, c.labelDec * 2928, &x, &y, &z);
        int px = 0, py = 0;
        if (ProjectVector(p, x, y, z, &px, &py) != 0) continue;
        if (!BoundsOverlap(p.area, Bounds{px, py, 1, 1})) continue;
        Bounds box = StringBox(c.abbreviation, px - 10, py);
        box.x = std::clamp(box.x, p.area.x, std::max(p.area.x, p.area.x + p.area.width - box.width));
        box.y = std::clamp(box.y, p.area.y, std::max(p.area.y, p.area.y + p.area.height - box.height));
        for (const int dy : {0, box.height, -box.height}) {
            const Bounds at{box.x, box.y + dy, box.width, box.height};
            if (!LabelBoxFree(names, at)) continue;
            ReserveLabelSpace(names, at);
            Text(c.abbreviation, at.x, at.y);
            break;
        }
    }
}

// The records: their pixels and offChart flags. Returns nothing; the labels come later.
void ProjectRecords(const Pass& p, const SelectionRecord* records, int count, const SkyRecordMarks& marks) {
    float starLimit = 0.0f, objectLimit = 0.0f;
    GetMagnitudeLimits(p.zoom, &starLimit, &objectLimit);
    const float limit = objectLimit * (count == 1 ? 100.0f : 10.0f);
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = records[i];
        const bool bright = p.options.everyRecord != 0 || static_cast<float>(r.magnitude10) <= limit;
        bool drawn = bright || IsCurrentRecord(records, i) || r.cleared != 0;
        if (drawn) {
            std::int32_t x = 0, y = 0, z = 0;
            RecordVector(r, &x, &y, &z);
            int px = 0, py = 0;
            drawn = ProjectVector(p, x, y, z, &px, &py) == 0;
            if (drawn) marks.Pixel(i, px, py);
        }
        marks.OffChart(i, !drawn);
    }
}

// Consecutive records of one object joined by a line, when one of them is drawn (and both
// are above the horizon in the visible sky).
void DrawTracks(const Pass& p, const SelectionRecord* records, int count) {
    SetForeColor(ChartColour(kTrackColour));
    for (int i = 1; i < count; ++i) {
        const SelectionRecord& a = records[i - 1];
        const SelectionRecord& b = records[i];
        if (a.objectIndex != b.objectIndex || a.catalogCode != b.catalogCode) continue;
        if (a.offChart != 0 && b.offChart != 0) continue;
        std::int32_t v[2][3];
        RecordVector(a, &v[0][0], &v[0][1], &v[0][2]);
        RecordVector(b, &v[1][0], &v[1][1], &v[1][2]);
        if (p.visibleOnly && (v[0][2] < 0 || v[1][2] < 0)) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!FrameProject(p.frame, v[0][0], v[0][1], v[0][2], &x0, &y0)) continue;
        if (!FrameProject(p.frame, v[1][0], v[1][1], v[1][2], &x1, &y1)) continue;
        DrawLine(x0, y0, x1, y1);
    }
}

// The angle (degrees) by which north in the view turns from straight up, at a record.
double NorthAngle(const Pass& p, const SelectionRecord& r, int x, int y) {
    if (r.declination > 89.0f) return 0.0;
    std::int32_t v[3];
    SelectionRecord north = r;
    north.declination = r.declination + 1.0f;
    RecordVector(north, &v[0], &v[1], &v[2]);
    int nx = 0, ny = 0;
    if (!FrameProject(p.frame, v[0], v[1], v[2], &nx, &ny)) return 0.0;
    return std::atan2(static_cast<double>(nx - x), static_cast<double>(y - ny)) * kRadToDeg;
}

// Draws the records that are in view and labels them. Returns the index of the record
// labelled at the centre, -1 for none.
// Whether record i is drawn on the view: on it, and in the list's category (or the list's
// current record) when the records are the selection list's.
bool RecordDrawn(const SelectionRecord* records, int i) {
    if (records[i].offChart != 0) return false;
    return records != selectionList.records || IsRecordInCategory(i) || IsCurrentRecord(records, i);
}

// Whether a record drawn at (x, y) stands by the view's centre, where the view names it.
bool ByTheCentre(const Pass& p, int x, int y) {
    const int near = static_cast<int>(12 * screenScale.horizontal);
    return std::abs(x - p.frame.view.centreX) <= near && std::abs(y - p.frame.view.centreY) <= near;
}

// Where the name of the record by the view's centre will stand (nothing when the view names
// every record, or the record is a bright star named by the star layer's own fonts), for
// the stars' letters and the constellations' names to keep clear of.
Bounds CentreRecordLabelBox(const Pass& p, const SelectionRecord* records, int count) {
    if (p.options.objectNames != 0 && p.detail) return Bounds{};
    for (int i = 0; i < count; ++i) {
        if (!RecordDrawn(records, i)) continue;
        const SelectionRecord& r = records[i];
        const int x = SelectionPixelX(r), y = SelectionPixelY(r);
        if (!ByTheCentre(p, x, y)) continue;
        if (r.catalogCode == kCatalogHr) return Bounds{};
        const int g = Dpi();
        return StringBox(r.label, x + 10 * g + 1, y + 10 * g - 6);
    }
    return Bounds{};
}

int DrawRecords(const Pass& p, const SelectionRecord* records, int count) {
    const int g = Dpi();
    const double sx = screenScale.horizontal;
    const bool labelAll = p.options.objectNames != 0 && p.detail;
    const double sizeScale = GetZoomScale(p.zoom) * sx;
    int labelled = -1;
    // The labels placed so far, and their positions in that list by band of 64 columns: a
    // label's box is narrower than a band, so only those of its band and the two beside it
    // can lie across its columns.
    constexpr int kLabelWidth = 60;
    constexpr int kLabelBandShift = 6;
    static_assert(kLabelWidth <= 1 << kLabelBandShift);
    std::vector<Bounds> labels, column;
    std::unordered_map<int, std::vector<int>> bands;
    std::vector<int> nearby;
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = records[i];
        if (!RecordDrawn(records, i)) continue;
        const int x = SelectionPixelX(r), y = SelectionPixelY(r);
        PaintRecordSymbol(p.zoom, r, x, y);
        if (p.zoom > 8) {
            const double a = r.sizeA * sizeScale;
            if (r.typeCode == kTypePlanet && r.objectNumber == -1) {
                const int h = static_cast<int>(a);
                SetForeColor(ChartColour(kStarColour));
                DrawFrame(Bounds{x - h, y - h, 2 * h + 1, 2 * h + 1});
            } else if (p.detail && r.sizeA > 0 && r.group != kGroupMultipleStars && r.typeCode != kTypeStar && a > 2.0) {
                const double angle = r.positionAngle - (NorthAngle(p, r, x, y) - 45.0);
                SetForeColor(ChartColour(kLineColour));
                PaintEllipse(x, y, r.sizeA, r.sizeB, angle, sizeScale);
            }
        }
        if (labelAll) {
            // Each label clear of those before it: moved down until it overlaps none. Only
            // the labels across its columns can move it (it never moves sideways), so the
            // passes go over those alone, in the same order.
            Bounds box{x + 10 * g, y + 10 * g - 6, kLabelWidth, 12};
            const int band = box.x >> kLabelBandShift;
            nearby.clear();
            for (int b = band - 1; b <= band + 1; ++b)
                if (const auto it = bands.find(b); it != bands.end())
                    nearby.insert(nearby.end(), it->second.begin(), it->second.end());
            std::sort(nearby.begin(), nearby.end());
            column.clear();
            for (const int k : nearby) {
                const Bounds& o = labels[static_cast<std::size_t>(k)];
                if (box.x < o.x + o.width && o.x < box.x + box.width) column.push_back(o);
            }
            for (bool moved = true; moved;) {
                moved = false;
                for (const Bounds& o : column)
                    if (box.y < o.y + o.height && o.y < box.y + box.height) {
                        box.y = o.y + o.height;
                        moved = true;
                    }
            }
            bands[band].push_back(static_cast<int>(labels.size()));
            labels.push_back(box);
            LabelRecord(r, x, y, box.x - x, box.y + 6 - y);
            if (labelled < 0 && ByTheCentre(p, x, y)) labelled = i;
        } else if (labelled < 0 && ByTheCentre(p, x, y)) {
            labelled = i;  // labelled last, over the symbols (LabelMiddleRecord)
        }
    }
    return labelled;
}

// The label of the record at the centre, when the view labels that one alone, written over
// everything else drawn; what it covers is kept (view bitmap 4), so that a tap's label can
// take its place.
void LabelMiddleRecord(const Pass& p, const SelectionRecord& r) {
    if (p.options.objectNames != 0 && p.detail) return;  // every record was labelled
    const int g = Dpi();
    const int x = SelectionPixelX(r), y = SelectionPixelY(r);
    // The leader from the point and the text at its end; a bright star's label is at most
    // as wide as the widest label a record holds.
    const Bounds text = StringBox(r.catalogCode == kCatalogHr ? "WWWWWWWWWWWWWW" : r.label, x + 10 * g + 1, y + 10 * g - 6);
    const int left = std::min(x, text.x) - 1, top = std::min(y, text.y) - 1;
    const int right = std::max(x + 10 * g, text.x + text.width) + 2, bottom = std::max(y + 10 * g, text.y + text.height) + 2;
    SaveDrawnArea(4, Bounds{left, top, right - left, bottom - top});
    LabelRecord(r, x, y, 10 * g, 10 * g);
}

}  // namespace

SkyViewOptions ChartSkyViewOptions() {
    SkyViewOptions o{};
    o.chartMode = ChartMode();
    o.objectNames = ChartSetting(pref::showObjNames);
    o.starsLegend = ChartSetting(pref::showStarsLegend);
    o.objDrilldown = ChartSetting(pref::objDrilldown);
    o.plain = ChartSetting(pref::skyViewPlain);
    o.hideInfoBar = ChartSetting(pref::hideInfoBar);
    o.hideCompass = ChartSetting(pref::hideCompass);
    o.altAzGrid = ChartSetting(pref::showAltAzGrid);
    for (int level = 0; level < 10; ++level) o.flips[level] = ChartFlipOfView(level);
    return o;
}

SkyViewOptions EmbeddedSkyViewOptions() {
    SkyViewOptions options = ChartSkyViewOptions();
    options.chartMode = kChartModeWholeSky;
    options.flips[2] = 0;
    options.hideInfoBar = 1;
    return options;
}

int DrawSkyView(SelectionRecord* records, int count, const Bounds& rect, DrawWindow* window, int zoom, float first,
                float second, int detail) {
    return DrawSkyView(records, count, rect, window, zoom, first, second, detail, ChartSkyViewOptions());
}

int DrawSkyView(SelectionRecord* records, int count, const Bounds& rect, DrawWindow* window, int zoom, float first,
                float second, int detail, const SkyViewOptions& options) {
    return DrawSkyView(records, count, OwnRecordMarks(records), rect, window, zoom, first, second, detail, options);
}

int DrawSkyView(const SelectionRecord* records, int count, const SkyRecordMarks& marks, const Bounds& rect,
                DrawWindow* window, int zoom, float first, float second, int detail, const SkyViewOptions& options) {
    DrawWindow* screen = GetDrawWindow();
    if (!window && !screen) return -1;
    zoom = std::clamp(zoom, 0, kLastZoomLevel);
    if (!records) count = 0;

    SkyViewState& st = skyViewState;
    st.rect = rect;
    st.zoom = zoom;
    st.visibleOnly = options.chartMode == kChartModeVisibleSky;
    st.horizontalGrid = ChartSetting(pref::showAltAzGrid);
    SkyView& v = st.view;
    ViewScales(zoom, options, &v.scaleX, &v.scaleY);
    v.turn = ToFixedDegrees(first);
    v.tilt = ToFixedDegrees(second);
    Bounds area = rect;
    if (window) {
        v.originX = rect.x;
        v.originY = rect.y;
        area.x = 0;
        area.y = 0;
        SetDrawWindow(window);
    } else {
        v.originX = 0;
        v.originY = 0;
        ClipRectangle(rect);
    }
    v.centreX = area.x + area.width / 2;
    v.centreY = area.y + area.height / 2;

    SetForeColor(BackgroundColour());
    DrawRectangle(area, 0);
    SetBackColor(BackgroundColour());
    const int previousFont = SetFont(0);

    // The names and letters keep clear of the status lines and the direction gauge drawn
    // over them last.
    LabelSpace labels{area, {}};
    if (options.hideInfoBar == 0) ReserveLabelSpace(labels, SkyViewStatusBox(area));
    if (options.hideCompass == 0) ReserveLabelSpace(labels, DirectionGaugeBox(area));
    Pass p{MakeFrame(v), area, 30, st.visibleOnly != 0, detail != 0, zoom, options, &labels};
    ProjectRecords(p, records, count, marks);
    ReserveLabelSpace(labels, CentreRecordLabelBox(p, records, count));
    ProjectStars(p);
    if (ChartSetting(pref::showConstLines) != 0 && LoadConstellationLines(ChartSetting(pref::constellationLineSet) != 0 ? 1 : 0))
        DrawConstellationLines(p);
    DrawFaintLayers(p, records, count);
    if (zoom < 12) {
        // -1: the horizon ring alone ("Hide Grid", or a scroll without "Show Grid"); 0 draws
        // the grid's circles straight in the view's frame (the equator's in the equatorial
        // view, the horizon's, an alt/az grid, in the others); 1 the equatorial grid through
        // the sky matrix.
        int horizon = 1;
        if (ChartSetting(pref::hideGrid) != 0 || (!detail && ChartSetting(pref::showGrid) == 0))
            horizon = -1;
        else if (options.chartMode == kChartModeEquatorialSky || ChartSetting(pref::showAltAzGrid) != 0)
            horizon = 0;
        PaintGrid(p, horizon);
    }
    DrawBrightStarLayer(p);
    if (detail && ChartSetting(pref::showConstNames) != 0) DrawConstellationNames(p);
    if (detail && ChartSetting(pref::showEcliptic) != 0) PaintEcliptic(p);
    if (detail && skyViewOwner != 0) DrawTracks(p, records, count);
    if (options.starsLegend != 0) PaintMagnitudeLegend(p);
    const int labelled = DrawRecords(p, records, count);
    if (zoom > 4) PaintOverlays(p);

    // A new picture: no tap's label lies on it, and what lay under the marks of the last
    // one is not this one's. The marks of the centre are saved under in the order they are
    // drawn, the status lines' ground before the label that may reach it.
    for (const int n : {1, 2, 4}) ForgetViewArea(n);
    std::int32_t a = 0, b = 0;
    PointPosition(v.centreX, v.centreY, &a, &b);
    SaveStatusLinesArea(area);
    if (labelled >= 0) LabelMiddleRecord(p, records[labelled]);
    DrawSkyViewStatus(area, labelled >= 0 ? &records[labelled] : nullptr, a, b, options);
    if (ChartSetting(pref::cursorMode) != 2) {
        const int g = Dpi();
        SaveDrawnArea(2, Bounds{v.centreX - 8 * g, v.centreY - 8 * g, 16 * g, 16 * g});
        PaintTargetCursor(v.centreX, v.centreY);
    }
    SetFont(previousFont);
    if (window) {
        SetDrawWindow(screen);
        if (screen) CopyBits(window, screen, Bounds{0, 0, rect.width, rect.height}, rect.x, rect.y, 0);
    } else {
        ResetClip();
    }
    return labelled >= 0 && records == selectionList.records ? FindSelectionPos(labelled) : -1;
}

// ---- Status line --------------------------------------------------------------------------

namespace skyview {

void ComposeSkyViewStatus(const SelectionRecord* record, std::int32_t first, std::int32_t second, char* line1,
                          char* line2) {
    ComposeSkyViewStatus(record, first, second, line1, line2, ChartSetting(pref::showAltAzGrid) != 0);
}

void ComposeSkyViewStatus(const SelectionRecord* record, std::int32_t first, std::int32_t second, char* line1,
                          char* line2, bool altAzGrid) {
    const double a = altAzGrid ? first * kUnitPerFixed * kRadToDeg : first * 15 * kUnitPerFixed * kRadToHours;
    ComposeSkyViewStatusOf(record, a, second * kUnitPerFixed * kRadToDeg, line1, line2, altAzGrid);
}

void ComposeSkyViewStatusOf(const SelectionRecord* record, double first, double second, char* line1, char* line2,
                            bool altAzGrid) {
    const SkyCacheKey& key = skyCacheKey;
    char date[24] = "";
    FormatDateShort(date, key.day, key.month, key.year);
    // The matrix keeps pi - LST; the sidereal time comes back wrapped into one turn.
    std::int64_t lst = kFixHalfTurn - static_cast<std::int64_t>(chartMatrix.piMinusLst);
    while (lst < 0) lst += kFixTurn;
    lst %= kFixTurn;
    std::snprintf(line1, kStatusLineSize, "%s %02d:%02d  LST:%02d:%02d", date, key.hour, key.minute,
                  static_cast<int>(lst / 4392264), static_cast<int>(lst % 4392264 / 73204));

    char a[24] = "", b[24] = "", mag[16] = "";
    if (record) FormatMagnitude(mag, sizeof mag, record->magnitude10 * 0.1);
    // Written as the chart's info lines and the object forms write places: a right ascension
    // within a day (never 24h), every value rounded to the second shown.
    if (!altAzGrid) {
        HMSToStr(a, sizeof a, first);
        DMSToStr(b, sizeof b, second);
        std::snprintf(line2, kStatusLineSize, "%s  %s  %s   ", a, b, mag);
    } else {
        DMSToStr(a, sizeof a, second);
        DMSToStr(b, sizeof b, chartmath::WrapDegrees(first));
        std::snprintf(line2, kStatusLineSize, "%s  %s  %s", a, b, mag);
    }
}

}  // namespace skyview

namespace {

// Whether the sky matrix is still the one the last finder chart built: any other view
// drawn since (the hand paddle's, the chart's) built its own.
bool FinderMatrixStands() {
    return skyViewState.finderKeyValid && skyViewState.finderBuild == skyMatrixBuilds;
}

// The status lines of a view: the gauge for the place the lines tell when one is given
// (`told`: a find away from the middle), else for the view's centre (the fixed-point angles
// given for a finder chart's), the lines with the place given in hours and degrees.
void DrawStatus(const Bounds& rect, const SelectionRecord* record, std::int32_t first, std::int32_t second,
                double placeFirst, double placeSecond, const SkyViewOptions& options,
                const SkyStatusPlace* told = nullptr) {
    SetBackColor(BackgroundColour());
    SetTextColor(ChartColour(kLabelColour));
    first %= kFixTurn;
    if (first < 0) first += kFixTurn;
    if (options.hideCompass == 0) {
        std::int32_t a = 0, b = 0;
        if (told) {
            a = DegreesToFixedAngle(told->azimuth);
            b = DegreesToFixedAngle(told->altitude);
        } else if (FinderMatrixStands()) {
            a = kFixTurn - first;
            b = second;
        } else {
            SkyViewPixelToAltAz(skyViewState.view, skyViewState.view.centreX + skyViewState.view.originX,
                                skyViewState.view.centreY + skyViewState.view.originY, &a, &b);
        }
        const Bounds box = DirectionGaugeBox(rect);
        PaintDirectionGauge(box.x, box.y, a, b);
    }
    if (options.hideInfoBar != 0) return;

    char* lines[2] = {skyViewState.statusLines[0], skyViewState.statusLines[1]};
    ComposeSkyViewStatusOf(record, placeFirst, placeSecond, lines[0], lines[1], options.altAzGrid != 0);
    const int lineHeight = StatusLineHeight();
    // In the view's own font, whoever writes them (the drawing, a tap, the mount followed),
    // on the view's background, so that they read over the stars and lines under them.
    const int previousFont = SetFont(0);
    const int transparent = SetTextTransparent(0);
    platform::SetBackMode(GetDrawDC(), platform::BackMode::Opaque);
    Text(lines[0], rect.x + 2, rect.y + rect.height - 2 * lineHeight - 2);
    Text(lines[1], rect.x + 2, rect.y + rect.height - lineHeight - 2);
    SetTextTransparent(transparent);
    SetFont(previousFont);
}

}  // namespace

void DrawSkyViewStatus(const Bounds& rect, const SelectionRecord* record, std::int32_t first, std::int32_t second,
                       const SkyViewOptions& options) {
    const bool altAz = options.altAzGrid != 0;
    DrawStatus(rect, record, first, second,
               altAz ? first * kUnitPerFixed * kRadToDeg : first * 15 * kUnitPerFixed * kRadToHours,
               second * kUnitPerFixed * kRadToDeg, options);
}

void ReplaceSkyViewStatus(const Bounds& rect, const SelectionRecord* record, const SkyStatusPlace& place,
                          const SkyViewOptions& options) {
    RestoreStatusLinesArea();
    const bool altAz = options.altAzGrid != 0;
    const std::int32_t first = altAz ? DegreesToFixedAngle(place.azimuth) : HoursToFixedAngle(place.ra) / 15;
    const std::int32_t second = DegreesToFixedAngle(altAz ? place.altitude : place.dec);
    DrawStatus(rect, record, first, second, altAz ? place.azimuth : place.ra, altAz ? place.altitude : place.dec,
               options, &place);
}

Bounds SkyViewStatusBox(const Bounds& rect) {
    char line1[kStatusLineSize], line2[kStatusLineSize];
    ComposeSkyViewStatus(nullptr, 0, 0, line1, line2, false);
    // The widest the second line gets: a place and a magnitude, in the lines' font.
    const int previousFont = SetFont(0);
    const int width = std::max(StringBox(line1, 0, 0).width, StringBox("00h00m00  -00\xB0" "00'00  -00.0   ", 0, 0).width);
    SetFont(previousFont);
    const int height = 2 * StatusLineHeight() + 2;
    return Bounds{rect.x, rect.y + rect.height - height, width + 2, height};
}

// ---- Finder chart -------------------------------------------------------------------------

void DrawFinderChart(const Observer& observer, const Instant& when, const ObjectRef& object, const char* name,
                     const Bounds& rect, int zoom) {
    const int year = when.year, month = when.month, day = when.day, hour = when.hour, minute = when.minute;
    SelectionRecord r{};
    std::snprintf(r.label, sizeof r.label, "%.14s", name ? name : object.name);
    SetSelectionFromObject(r, object);

    SkyViewOptions options = EmbeddedSkyViewOptions();
    options.hideCompass = 1;
    SetChartColors();

    SkyViewState& st = skyViewState;
    SkyCacheKey& key = skyCacheKey;
    // The matrix is the finder's while nobody rebuilt it since: the sky key then still
    // carries the finder's mark (-1) and minute.
    const Instant instant = MakeInstant(observer, year, month, day, hour, minute, 0);
    const bool same = FinderMatrixStands() && st.finderYear == year && st.finderMonth == month && st.finderDay == day &&
                      st.finderHour == hour && st.finderMinute == minute &&
                      SkyMatrixHolds(-1, observer, instant);
    if (!same) {
        BuildSkyMatrix(observer, instant);
        // Marked -1: the chart's next UpdateSkyForDate rebuilds for its own instant, and
        // ProjectToChart goes through the horizon rows meanwhile.
        key = SkyCacheKey{-1, year, month, day, hour, minute, observer.site.zoneMinutes, 0, observer.site.latitude,
                          observer.site.longitude};
        ProjectStarTable();
        st.finderKeyValid = 1;
        st.finderBuild = skyMatrixBuilds;
        st.finderYear = year;
        st.finderMonth = month;
        st.finderDay = day;
        st.finderHour = hour;
        st.finderMinute = minute;
    }
    std::int32_t x = 0, y = 0, z = 0;
    RecordVector(r, &x, &y, &z);
    r.chartX = x;
    r.chartY = y;
    const double azimuth = chartmath::WrapDegrees(std::atan2(static_cast<double>(x), static_cast<double>(y)) * kRadToDeg);
    const double altitude = std::asin(std::clamp(z * kUnitPerFixed, -1.0, 1.0)) * kRadToDeg;
    DrawSkyView(&r, 1, rect, nullptr, zoom, static_cast<float>(azimuth), static_cast<float>(altitude), 1, options);
    SetChartColors();
    SetNightMode(1);
}

// ---- Bitmaps ------------------------------------------------------------------------------

void SaveRestoreSkyView(int restore, const Bounds& rect) {
    if (restore == 0) {
        SaveToBitmap(0, GetDrawWindow(), rect);
        return;
    }
    DrawWindow* bitmap = skyViewState.bitmaps[0].get();
    if (!bitmap) return;
    CopyBits(bitmap, GetDrawWindow(), Bounds{0, 0, rect.width, rect.height}, rect.x, rect.y, 0);
}

void FreeSkyViewBitmaps() {
    for (int n = 0; n < 5; ++n) {
        skyViewState.bitmaps[n].reset();
        skyViewState.saved[n] = Bounds{};
    }
}

void RefreshSkyProjection(const Observer& observer, const Instant& when) {
    skyViewState.finderKeyValid = 0;
    UpdateSkyForDate(ChartMode() == kChartModeEquatorialSky ? 0 : 1, observer, when, 1);
}

int SkyViewPointToCentre(int x, int y, float* first, float* second) {
    const SkyView& v = skyViewState.view;
    if (v.scaleX == 0 || v.scaleY == 0) return 0;
    std::int32_t a = 0, b = 0;
    if (skyCacheKey.horizonFlag == 0) {
        // The equatorial view turns by the right ascension itself.
        if (!ScreenToSky(v, x - v.originX, y - v.originY, &a, &b)) return 0;
        *first = static_cast<float>(a * kUnitPerFixed * kRadToDeg);
    } else {
        // The turn angle atan2(x, y) of the horizon frame runs against the azimuth.
        if (!SkyViewPixelToAltAz(v, x, y, &a, &b)) return 0;
        *first = static_cast<float>(chartmath::WrapDegrees(-a * kUnitPerFixed * kRadToDeg));
    }
    *second = static_cast<float>(b * kUnitPerFixed * kRadToDeg);
    return 1;
}

bool skyview::SkyViewDrewRecord(const SelectionRecord* records, int record) { return RecordDrawn(records, record); }
