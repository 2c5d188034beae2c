// The site form's maps: the small world map under the title with the site's cross, and
// the world map of the Map view, which the user drags around and taps to pick a place.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "catalog/display_angles.h"
#include "catalog/location_choice.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/gfx_context.h"
#include "shell/place_text.h"
#include "settings/site_form.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/world_map.h"

namespace {

constexpr platform::Color kCrossColour = platform::Rgb(200, 0, 0);
constexpr int kDragThreshold = 3;
// Design size of the small map.
constexpr int kSmallMapWidth = 240;
constexpr int kSmallMapHeight = 120;
constexpr int kSmallMapTop = 24;

// The halves, kept while the form is open.
WorldMapHalves halves;

bool NightShown() { return preferences.word[pref::nightMode] > 0; }

// A mark on the world map, drawn by `shape` at an offset. At night the land is red as the
// mark is, so a black edge around it keeps it apart from the land.
template <typename Shape>
void DrawMapMark(platform::Color day, Shape shape) {
    if (NightShown()) {
        SetForeColor(platform::Rgb(0, 0, 0));
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) shape(dx, dy);
    }
    SetForeColor(NightShown() ? platform::Rgb(GetNightLevel(), 0, 0) : day);
    shape(0, 0);
}

// The mark of a tapped place: a small red circle with a cross.
void DrawTapMark(int x, int y) {
    const int f = GetDpiFactor() > 0 ? GetDpiFactor() : 2;
    DrawMapMark(platform::Rgb(255, 0, 0), [&](int dx, int dy) {
        const int cx = x + dx, cy = y + dy;
        DrawCircle(cx, cy, 3 * f);
        DrawLine(cx - 5 * f, cy, cx - f, cy);
        DrawLine(cx + f, cy, cx + 5 * f, cy);
        DrawLine(cx, cy - 5 * f, cx, cy - f);
        DrawLine(cx, cy + f, cx, cy + 5 * f);
    });
}

// The site on the world map: the small map's cross, larger and drawn twice as thick, so
// that it shows whether or not the map could be centred on the site.
void DrawSiteMark(int x, int y) {
    const int arm = Sx(7);
    DrawMapMark(kCrossColour, [&](int dx, int dy) {
        for (int d = 0; d <= 1; ++d) {
            DrawLine(x + dx - arm, y + dy + d, x + dx + arm, y + dy + d);
            DrawLine(x + dx + d, y + dy - arm, x + dx + d, y + dy + arm);
        }
    });
}

bool SmallMapShown() {
    return siteForm.mode == 0 && siteForm.screenHeight > static_cast<int>(260 * screenScale.vertical);
}

}  // namespace

// ---- Drawing -----------------------------------------------------------------------------

void DrawSmallMap() {
    if (!SmallMapShown()) return;
    const int top = Sy(kSmallMapTop);
    if (!DrawBitmap(kSmallMapBitmap, 0, top)) {
        const Bounds map{0, top, Sx(kSmallMapWidth), Sy(kSmallMapHeight)};
        SetForeColor(WorldMapSeaColour());
        DrawRectangle(map, 0);
        DrawWorldMapGraticule(map.x, map.y, map.width, map.height);
    }
    const ObserverLocation& site = observerLocation;
    const int x = Sx(120) - static_cast<int>(120 * screenScale.horizontal * site.longitude / 180.0);
    const int y = Sy(24) + Sy(60) - static_cast<int>(60 * screenScale.vertical * site.latitude / 90.0);
    siteForm.crossX = x;
    siteForm.crossY = y;
    const int arm = Sx(4);
    SetForeColor(NightShown() ? platform::Rgb(GetNightLevel(), 0, 0) : kCrossColour);
    DrawLine(x - arm, y, x + arm, y);
    DrawLine(x, y - arm, x, y + arm);
}

int DrawWorldMap(const Bounds& view, float longitude, float latitude) {
    if (!siteForm.mapOffscreen) {
        siteForm.mapOffscreen = CreateOffscreen(siteForm.screenWidth, siteForm.screenHeight);
        if (!siteForm.mapOffscreen) {
            ShowMessage("Can't allocate offscreen Buffer to draw map", "");
            return 0;
        }
    }
    DrawWindow* const screen = SetDrawWindow(siteForm.mapOffscreen);
    if (siteMapRecentre == -1) {
        siteForm.offsetX = view.x + view.width / 2 - static_cast<int>((180.0 - longitude) * kWorldMapPixelsPerDegreeX);
        siteForm.offsetY = view.height / 2 - static_cast<int>((90.0 - latitude) * kWorldMapPixelsPerDegreeY);
        siteMapRecentre = 0;
    }
    DrawWorldMapHalves(&halves, view.width, view.height, &siteForm.offsetX, &siteForm.offsetY);
    // Where the site is, and the place tapped: a view taller than the map cannot always be
    // centred on the site. The offscreen holds the view from its own origin.
    const Bounds here{0, 0, view.width, view.height};
    int x = 0, y = 0;
    if (WorldMapPointOf(longitude, latitude, here, siteForm.offsetX, siteForm.offsetY, &x, &y)) DrawSiteMark(x, y);
    if (siteForm.picked &&
        WorldMapPointOf(siteForm.pickedLongitude, siteForm.pickedLatitude, here, siteForm.offsetX, siteForm.offsetY, &x, &y))
        DrawTapMark(x, y);
    SetDrawWindow(screen);
    CopyBits(siteForm.mapOffscreen, screen, Bounds{0, 0, view.width, view.height}, view.x, view.y, 0);
    return 1;
}

void FreeWorldMap() {
    DeleteOffscreen(siteForm.mapOffscreen);
    siteForm.mapOffscreen = nullptr;
    FreeWorldMapHalves(&halves);
}

// ---- Taps and drags ----------------------------------------------------------------------

int SiteWorldMapTap(int x, int y) {
    double longitude = 0, latitude = 0;
    WorldMapPlaceAt(x, y, siteForm.view, siteForm.offsetX, siteForm.offsetY, &longitude, &latitude);
    siteForm.penX = x;
    siteForm.penY = y;
    siteForm.picked = 1;
    siteForm.pickedLongitude = longitude;
    siteForm.pickedLatitude = latitude;
    DrawWorldMap(siteForm.view, observerLocation.longitude, observerLocation.latitude);
    const int previousFont = SetFont(4);
    // The place tapped, on the form's background: it reads over sea and land, by day and at
    // night.
    const int previousTransparent = SetTextTransparent(0);
    const platform::Color previousBack = SetBackColor(GetBackColor());
    const platform::Color previousText = SetTextColor(GetForeColor());
    platform::SetBackMode(GetDrawDC(), platform::BackMode::Opaque);
    DrawAngleLetter(longitude, 'W', 'E', Sx(2), Sy(24));
    DrawAngleLetter(latitude, 'N', 'S', Sx(60), Sy(24));
    SetTextColor(previousText);
    SetBackColor(previousBack);
    SetTextTransparent(previousTransparent);
    char text[24];
    SetField(kSiteLatitudeField, DMSToStr(text, sizeof text, latitude));
    SetField(kSiteLongitudeField, DMSToStr(text, sizeof text, longitude));
    // The place comes without a zone: the site's stays in the GMT field, the estimate beside it.
    NoteZoneEstimate(longitude, false);
    SetFont(previousFont);
    return 1;
}

int SiteSmallMapTap(int x, int y) {
    const ObserverLocation& site = observerLocation;
    const int centreX = Sx(120), halfWidth = Sx(120);
    const int equator = Sy(60) + Sy(24), halfHeight = Sy(60);
    const double longitude = -180.0 * (x - centreX) / halfWidth;
    const double latitude = 90.0 * (equator - y) / halfHeight;
    // The place comes without a zone: the site keeps its own, the estimate is shown beside it.
    SetSiteCoordinates(longitude, latitude, site.zoneMinutes);
    SetSiteName("User Tap");
    ForgetLocationChoice();
    NoteZoneEstimate(longitude, false);
    FillSiteFields();
    return 1;
}

int SiteMapStylusDown(int x, int y) {
    siteForm.penX = x;
    siteForm.penY = y;
    siteForm.dragging = 0;
    return 1;
}

int SiteMapStylusMove(int x, int y) {
    if (siteForm.mode != 1) return 0;
    if (!siteForm.dragging) {
        if (std::abs(x - siteForm.penX) <= kDragThreshold && std::abs(y - siteForm.penY) <= kDragThreshold) return 0;
        siteForm.dragging = 1;
    }
    siteForm.offsetX += x - siteForm.penX;
    siteForm.offsetY += y - siteForm.penY;
    siteForm.penX = x;
    siteForm.penY = y;
    DrawWorldMap(siteForm.view, observerLocation.longitude, observerLocation.latitude);
    return 1;
}

int SiteMapStylusUp(int x, int y) {
    const Bounds& v = siteForm.view;
    int result = 0;
    if (siteForm.mode == 1) {
        if (!siteForm.dragging && PointInRect(x, y, v)) result = SiteWorldMapTap(x, y);
    } else if (SmallMapShown() && PointInRect(x, y, Bounds{0, Sy(kSmallMapTop), Sx(kSmallMapWidth), Sy(kSmallMapHeight)})) {
        result = SiteSmallMapTap(x, y);
    }
    siteForm.dragging = 0;
    return result;
}
