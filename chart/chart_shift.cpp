#include "chart/chart_shift.h"

#include <cmath>
#include <cstdlib>

#include "catalog/chart_buffers.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/settings.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_lines.h"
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
#include "sky/engine/star_layers.h"

namespace {

// The radius of the horizon circle, worked out on the first shift after a full drawing.
int horizonRadius = -1;
int horizonRadiusZoom = -1;

struct Shift {
    int dx;
    int dy;
    int turn;
    Bounds rect;
};

// The stored pixel moved by the offset, wrapped in the horizon view; false outside.
bool Place(const Shift& s, int x, int y, int* ox, int* oy) {
    x += s.dx;
    y += s.dy;
    if (s.turn > 0) {
        if (x < s.rect.x) x += s.turn;
        if (x >= s.rect.x + s.rect.width) x -= s.turn;
    }
    if (x < s.rect.x || x >= s.rect.x + s.rect.width || y < s.rect.y || y >= s.rect.y + s.rect.height) return false;
    *ox = x;
    *oy = y;
    return true;
}

int SizeClass(int magnitude16, int g) { return (magnitude16 >> 4) + (g == 1 ? 1 : 0); }

void DrawHorizonCircle(const Shift& s, int g) {
    if (ChartMode() != kChartModeSkyMap || chartZoom >= 7 || g < 2) return;
    std::int32_t zx = 0, zy = 0, hx = 0, hy = 0;
    AltAzToPixel(0.0f, 90.0f, &zx, &zy);
    if (horizonRadius < 0 || horizonRadiusZoom != chartZoom) {
        AltAzToPixel(0.0f, 0.0f, &hx, &hy);
        horizonRadius = static_cast<int>(std::hypot(static_cast<double>(hx - zx), static_cast<double>(hy - zy)));
        horizonRadiusZoom = chartZoom;
    }
    SetForeColor(chartState.colours.grid);
    DrawCircle(zx + s.dx, zy + s.dy, horizonRadius);
}

void DrawLines(const Shift& s, int g, const StarRecord* stars, int n) {
    if (ChartSetting(pref::showConstLines) == 0 || !stars) return;
    const bool moreStars = ChartSetting(pref::scrollMoreStars) != 0;
    const bool pixelStars = ChartSetting(pref::starsAsPixel) != 0;
    SetForeColor(chartState.colours.constellation);
    for (const ConstellationLine& line : constellationLines) {
        const int a = line.value[1], b = line.value[2];
        if (a < 0 || b < 0 || a >= n || b >= n) continue;
        const StarRecord& sa = stars[a];
        const StarRecord& sb = stars[b];
        if (sa.word[starword::hidden] || sb.word[starword::hidden]) continue;
        const int ax = sa.word[starword::pixelX] + s.dx, ay = sa.word[starword::pixelY] + s.dy;
        const int bx = sb.word[starword::pixelX] + s.dx, by = sb.word[starword::pixelY] + s.dy;
        // No line across the chart at the azimuth wrap.
        if (s.turn > 0 && std::abs(ax - bx) > s.rect.width / 2) continue;
        DrawLine(ax, ay, bx, by);
        if (moreStars) continue;
        for (const StarRecord* star : {&sa, &sb}) {
            int x = 0, y = 0;
            if (!Place(s, star->word[starword::pixelX], star->word[starword::pixelY], &x, &y)) continue;
            if (pixelStars)
                DrawPixelColor(x, y, RGBToColorRef(chartColors[0]));
            else
                DrawStar(nullptr, chartZoom, SizeClass(star->Half(6), g), star->Half(7), x, y);
        }
        SetForeColor(chartState.colours.constellation);
    }
}

void DrawVisibleBrightStars(const Shift& s, int g, const StarRecord* stars, int n) {
    if (!stars || ChartSetting(pref::scrollMoreStars) == 0 || ChartSetting(pref::starsShown) == 1 ||
        chartZoom < 1)
        return;
    for (int i = 0; i < n; ++i) {
        const StarRecord& star = stars[i];
        if (star.word[starword::hidden]) continue;
        int x = 0, y = 0;
        if (!Place(s, star.word[starword::pixelX], star.word[starword::pixelY], &x, &y)) continue;
        DrawStar(nullptr, chartZoom, SizeClass(star.Half(6), g), star.Half(7), x, y);
    }
}

void DrawFaintStarPixels(const Shift& s) {
    if (!starBuffer) return;
    SetForeColor(RGBToColorRef(chartColors[0]));
    for (int k = 0; k < kStarBufferEntries && !IsStarBufferEnd(k); ++k) {
        const StarBufferEntry e = GetStarBufferEntry(k);
        int x = 0, y = 0;
        if (Place(s, e.x, e.y, &x, &y)) DrawPixel(x, y);
    }
}

void DrawObjectSymbols(const Shift& s) {
    if (!objectBuffer) return;
    for (int k = 0; k < kObjectBufferEntries && !IsObjectBufferEnd(k); ++k) {
        const ObjectBufferEntry e = GetObjectBufferEntry(k);
        int x = 0, y = 0;
        if (Place(s, e.x, e.y, &x, &y)) DrawObjectSymbol(e.type, 0, x, y);
    }
}

bool Listed(const SelectionRecord& r) {
    const bool shown = r.typeCode >= 0 && r.typeCode < kObjectTypeCount && ObjectTypeTable[r.typeCode].shown;
    return r.offChart == 0 && (shown || r.typeCode == kTypePlanet) &&
           (r.magnitude10 <= chartState.objectLimit10 || r.typeCode == kTypePlanet);
}

void DrawSelectionObjects(const Shift& s, int g) {
    if (g < 2) return;
    const int count = ChartRecordCount();
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = selectionList.records[i];
        if (!Listed(r)) continue;
        int x = 0, y = 0;
        if (Place(s, SelectionPixelX(r), SelectionPixelY(r), &x, &y)) DrawChartRowSymbol(r, x, y);
    }
}

// The first listed selection object in the central box becomes current.
void PickCentralObject(const Shift& s, int g) {
    if (chartSelectionIndex >= 0) return;
    const int cx = s.rect.x + s.rect.width / 2, cy = s.rect.y + s.rect.height / 2;
    const int half = 4 * g;
    const int count = ChartRecordCount();
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = selectionList.records[i];
        if (!Listed(r)) continue;
        int x = 0, y = 0;
        if (!Place(s, SelectionPixelX(r), SelectionPixelY(r), &x, &y)) continue;
        if (std::abs(x - cx) <= half && std::abs(y - cy) <= half) {
            SelectChartRow(FindSelectionPos(i));
            return;
        }
    }
}

}  // namespace

int ChartTurnWidth() {
    if (!IsHorizonView()) return 0;
    std::int32_t kx = 0;
    GetChartMetrics(nullptr, nullptr, &kx, nullptr);
    return static_cast<int>(std::llabs(static_cast<long long>(kx) * 360 / 65536));
}

int WrapChartOffset(int dx) {
    const int turn = ChartTurnWidth();
    if (turn <= 0) return dx;
    if (dx < -turn) dx += turn;
    if (dx > turn) dx -= turn;
    return dx;
}

int ShiftChart(DrawWindow* offscreen, int dx, int dy) {
    if (!offscreen) return chartSelectionIndex;
    DrawWindow* previous = SetDrawWindow(offscreen);
    const int g = GetDpiFactor();
    float starLimit = chartState.starLimit, objectLimit = chartState.objectLimit;
    GetMagnitudeLimits(ChartTableLevel(chartZoom), &starLimit, &objectLimit);
    SetChartMagnitudeLimits(starLimit, objectLimit);

    const Shift s{WrapChartOffset(dx), dy, ChartTurnWidth(), chartState.chartRect};
    const platform::Color before = SetForeColor(chartState.colours.background);
    DrawRectangle(s.rect, 0);

    const StarRecord* stars = BrightStars();
    const int n = stars ? GetStarTableCount() : 0;
    DrawHorizonCircle(s, g);
    DrawCompassPoints(s.dx, s.dy);
    DrawLines(s, g, stars, n);
    DrawVisibleBrightStars(s, g, stars, n);
    DrawFaintStarPixels(s);
    DrawObjectSymbols(s);
    DrawSelectionObjects(s, g);
    PickCentralObject(s, g);

    const int cx = s.rect.x + s.rect.width / 2, cy = s.rect.y + s.rect.height / 2;
    if (ChartSetting(pref::showTelrad) != 0) DrawTelrad(cx, cy, GetZoomScale(chartZoom), chartState.colours.red);
    if (ChartSetting(pref::cursorMode) != 2) DrawTargetCursor(cx, cy);

    // The sky position under the centre, in the info lines.
    ChartView centre = chartViews[0].view;
    float ra = centre.ra, dec = centre.dec;
    PixelToSky(cx - s.dx, cy - s.dy, &ra, &dec);
    centre.ra = ra;
    centre.dec = dec;
    DrawChartInfoLines(CurrentObserver(), CurrentInstant(CurrentObserver()), chartClock.siderealTime, &centre);

    SetForeColor(before);
    SetDrawWindow(previous);
    return chartSelectionIndex;
}
