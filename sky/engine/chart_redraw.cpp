#include "sky/engine/chart_redraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalog/constellations.h"
#include "catalog/display_angles.h"
#include "catalog/object_types.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"

namespace {

// The title band above the chart, in design pixels.
constexpr double kTitleBand = 21.0;

// The current object's view before its info lines: indexes outside their tables count as 0.
void CheckViewIndexes(ChartView& view) {
    if (view.type < 0 || view.type >= kObjectTypeCount) view.type = 0;
    if (view.constellation < 0 || view.constellation >= kConstellationCount) view.constellation = 0;
}

}  // namespace

void PrepareChartView(const Observer& observer) {
    UpdateCurrentTime(observer, 0);
    BringListToChartInstant();

    chartZoom = IsHorizonView() ? chartState.horizonZoom : chartState.otherZoom;
    const int level = ChartTableLevel(chartZoom);
    chartState.xSign = IsHorizonView() ? -1 : 1;
    chartState.ySign = 1;
    ApplyChartFlip(level, &chartState.xSign, &chartState.ySign);
    GetMagnitudeLimits(level, &chartState.starLimit, &chartState.objectLimit);
    // A limit from an aperture of 0 is -inf, one from damaged settings may be anything:
    // the chart draws with limits it can compare and convert.
    chartState.starLimit = ChartMagnitudeLimit(chartState.starLimit);
    chartState.objectLimit = ChartMagnitudeLimit(chartState.objectLimit);
    chartState.objectLimit10 = static_cast<int>(chartState.objectLimit * 10.0f);

    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const int band = static_cast<int>(kTitleBand * screenScale.vertical);
    chartState.width = width;
    chartState.height = height;
    chartState.chartRect = Bounds{0, band, width, height - band};
    chartState.pictureSquare = Bounds{0, band, static_cast<int>(40 * screenScale.horizontal),
                                      static_cast<int>(40 * screenScale.vertical)};

    chartState.colours = BuildChartColourSet();
}

namespace {

// The first info line as it was drawn last.
char placeLine[128] = "";

// What lies under the info lines, saved before each drawing of them, so that new lines
// replace the old instead of mixing with them.
DrawWindow* infoUnder = nullptr;
Bounds infoArea{};

// The lines' band at the bottom left, up to the field label that the chart writes beside
// them at 135 (x horizontal scale).
Bounds InfoLinesArea() {
    const Bounds& r = chartState.chartRect;
    const int top = r.y + r.height - static_cast<int>(32 * screenScale.vertical);
    const int width = std::min(r.width, static_cast<int>(134 * screenScale.horizontal));
    return Bounds{r.x, top, width, r.y + r.height - top};
}

void SaveInfoLinesArea() {
    DrawWindow* source = GetCurrentDrawWindow();
    const Bounds area = InfoLinesArea();
    if (!source || area.width <= 0 || area.height <= 0) return;
    if (infoUnder && (infoUnder->width != area.width || infoUnder->height != area.height)) FreeChartInfoLinesArea();
    if (!infoUnder) infoUnder = CreateOffscreen(area.width, area.height);
    if (!infoUnder) return;
    CopyBits(source, infoUnder, area, 0, 0, 0);
    infoArea = area;
}

}  // namespace

const char* LastChartInfoLine() { return placeLine; }

void PutBackChartInfoLinesArea() {
    DrawWindow* target = GetCurrentDrawWindow();
    if (!infoUnder || !target) return;
    CopyBits(infoUnder, target, Bounds{0, 0, infoArea.width, infoArea.height}, infoArea.x, infoArea.y, 0);
}

void FreeChartInfoLinesArea() {
    DeleteOffscreen(infoUnder);
    infoUnder = nullptr;
    infoArea = Bounds{};
}

void DrawChartInfoLines(const Observer& observer, const Instant& when, double lst, ChartView* view) {
    if (ChartSetting(pref::hideInfoBar) != 0 || !view) return;
    SaveInfoLinesArea();
    CheckViewIndexes(*view);
    const Instant& t = when;
    double ra = view->ra, dec = view->dec, altitude = 0.0, azimuth = 0.0;
    ChartReadoutPlace(observer, when, static_cast<int>(view->catalog), view->ra, view->dec, &ra, &dec, &altitude, &azimuth);

    char first[32], second[32], line[128];
    if (ChartSetting(pref::mountType) != 0) {
        DMSToStr(first, sizeof first, azimuth);
        DMSToStr(second, sizeof second, altitude);
    } else {
        HMSToStr(first, sizeof first, ra);
        DMSToStr(second, sizeof second, dec);
    }
    char magnitude[32] = "";
    if (ChartTellsMagnitude(static_cast<int>(view->catalog), view->type, view->magnitude))
        FormatMagnitude(magnitude, sizeof magnitude, view->magnitude);

    const int previousFont = SetFont(0);
    const int previousTransparent = SetTextTransparent(1);
    const platform::Color previousColour = SetTextColor(chartState.colours.label);
    const Bounds& r = chartState.chartRect;
    const int bottom = r.y + r.height;
    const int x = static_cast<int>(2 * screenScale.horizontal);
    const int secondY = bottom - static_cast<int>(20 * screenScale.vertical);
    const int firstY = secondY - static_cast<int>(12 * screenScale.vertical);

    std::snprintf(placeLine, sizeof placeLine, "%s %s %s", first, second, magnitude);
    char date[40];
    FormatDateShort(date, t.day, t.month, t.year);
    const int lstHours = static_cast<int>(lst);
    const int lstMinutes = static_cast<int>((lst - lstHours) * 60.0);
    std::snprintf(line, sizeof line, "%s %02d:%02d LST:%02d:%02d  ", date, t.hour, t.minute, lstHours, lstMinutes);

    // The lines stand on the chart's background, as the sky views' status lines do: the
    // labels, scale marks and lines of the chart under them would make them unreadable.
    const Bounds placeBox = StringBox(placeLine, x, firstY), timeBox = StringBox(line, x, secondY);
    // Within the area saved under them, which a later drawing of the lines puts back.
    const Bounds saved = InfoLinesArea();
    const int right =
        std::min(std::max(placeBox.x + placeBox.width, timeBox.x + timeBox.width) + x, saved.x + saved.width);
    const int groundBottom = std::min(timeBox.y + timeBox.height, saved.y + saved.height);
    const platform::Color previousFore = SetForeColor(chartState.colours.background);
    DrawRectangle(Bounds{saved.x, firstY, right - saved.x, groundBottom - firstY}, 0);
    SetForeColor(previousFore);
    DrawString(placeLine, static_cast<int>(std::strlen(placeLine)), x, firstY);
    DrawString(line, static_cast<int>(std::strlen(line)), x, secondY);

    SetTextColor(previousColour);
    SetTextTransparent(previousTransparent);
    SetFont(previousFont);
}

void ReleaseChartResources(const Observer& observer) {
    FreeSavedBitmap();
    FreeCachedChartBitmaps();
    ChartFreeMapImages();
    UpdateCurrentTime(observer, 1);
    ChartNightModeSettings();
    SetChartColors();
}
