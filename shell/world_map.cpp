/*
 * Draws the scrolling world map and converts between its pixels and places. PlaceWorldMapHalves
 * brings the offsets into range and gives each half its x. DrawWorldMapHalves fills the sea,
 * places the halves, refreshes the WorldMapHalves cache and blits each half with its corner colour
 * made transparent, or draws a graticule where a half is null. WorldMapPlaceAt and WorldMapPointOf
 * map a view pixel to a longitude (west positive) and latitude, and back again. The cache is kept
 * until the night-mode word or the picture cache's generation changes.
 */
#include "shell/world_map.h"

#include <cmath>
#include <cstdlib>

#include "core/settings.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"

namespace {

// Night levels are 1 and up; 0 is off.
bool NightShown() { return preferences.word[pref::nightMode] > 0; }

// A half at (x, y), its top-left colour (the sea) left out so the fill shows through.
void DrawHalf(const DrawWindow* half, int x, int y) {
    // A missing picture still shows the half's size and place, so taps land where the lines say.
    if (!half) {
        DrawWorldMapGraticule(x, y, kWorldMapHalf, kWorldMapHalf);
        return;
    }
    // The pixel at (0, 0) is taken as the sea colour and becomes the blit's transparent key;
    // kNoColor turns into key 0.
    platform::Color key = platform::GetPixel(half->dc, 0, 0);
    if (key == platform::kNoColor) key = 0;
    platform::TransparentBlit(GetDrawDC(), x, y, half->width, half->height, half->dc, 0, 0, half->width, half->height,
                              key);
}

}  // namespace

void PlaceWorldMapHalves(int viewHeight, int* offsetX, int* offsetY, int* westX, int* eastX) {
    // The lower bound is applied second, so it wins when the view is taller than a half; the
    // offset then ends up positive.
    if (*offsetY > 0) *offsetY = 0;
    if (*offsetY < viewHeight - kWorldMapHalf) *offsetY = viewHeight - kWorldMapHalf;
    // The % keeps the sign of offsetX, so r lies strictly between -2415 and 2415.
    const int r = *offsetX % kWorldMapPeriod;
    // When r reaches a half's width, it is folded so the west half starts within one half of the
    // view's left edge. For example, offsetX 1500 gives r 1500 and r2 293, so r1 is -914: the west
    // half goes at -914, the east half at 293, and offsetX becomes -914.
    if (std::abs(r) >= kWorldMapHalf) {
        const int r2 = r % kWorldMapHalf;
        const int r1 = r >= 0 ? r2 - kWorldMapHalf : r2 + kWorldMapHalf;
        *westX = r1;
        *eastX = r2;
        *offsetX = r1;
    } else {
        *westX = r;
        *eastX = r >= 0 ? r - kWorldMapHalf : r + kWorldMapHalf;
        *offsetX = r;
    }
}

void WorldMapPlaceAt(int x, int y, const Bounds& view, int offsetX, int offsetY, double* longitude, double* latitude) {
    // The pixel at offsetX reads as 180 degrees west, and longitude falls by about 0.149 degrees
    // per pixel to the right. A pixel left of offsetX gives more than 180, which is wrapped by
    // 360. Latitude is 90 at offsetY and falls downward.
    double lon = 180.0 - (x - view.x - offsetX) * kWorldMapDegreesPerPixelX;
    if (lon > 180.0) lon -= 360.0;
    *longitude = lon;
    *latitude = 90.0 - (y - view.y - offsetY) * kWorldMapDegreesPerPixelY;
}

bool WorldMapPointOf(double longitude, double latitude, const Bounds& view, int offsetX, int offsetY, int* x, int* y) {
    // The pixel whose left or top edge WorldMapPlaceAt reads as the place: a place read off
    // a pixel comes back to it, whatever the rounding of the degrees a pixel spans.
    constexpr double kEdge = 1e-6;
    // Turns west-positive longitude into degrees from the map's left edge, within [0, 360) for
    // inputs in (-180, 540). For example, longitude 0 gives 180, which is pixel 1207 (1207.5
    // floored).
    double west = 180.0 - longitude;
    if (west < 0.0) west += 360.0;
    int across = (offsetX + static_cast<int>(std::floor(west * kWorldMapPixelsPerDegreeX + kEdge))) % kWorldMapPeriod;
    // The wrapped column is never negative after this, so only the upper bound is tested below.
    if (across < 0) across += kWorldMapPeriod;
    const int down = offsetY + static_cast<int>(std::floor((90.0 - latitude) * kWorldMapPixelsPerDegreeY + kEdge));
    *x = view.x + across;
    *y = view.y + down;
    return across < view.width && down >= 0 && down < view.height;
}

// Resetting night to -1 makes the next LoadWorldMapHalves look the pictures up again.
void FreeWorldMapHalves(WorldMapHalves* halves) { *halves = WorldMapHalves{}; }

void LoadWorldMapHalves(WorldMapHalves* halves) {
    const int night = preferences.word[pref::nightMode];
    // A fresh WorldMapHalves has night -1, which no setting of 0 or more matches, so its first
    // load always looks the pictures up.
    if (halves->night == night && halves->pictures == PictureCacheGeneration()) return;
    // Blitted from where they were decoded: a copy of each was 3 MB to clear and fill at
    // every opening of the page.
    halves->west = CachedBitmap(kWorldMapWestBitmap);
    halves->east = CachedBitmap(kWorldMapEastBitmap);
    halves->night = night;
    halves->pictures = PictureCacheGeneration();
}

platform::Color WorldMapSeaColour() { return NightShown() ? platform::Rgb(0, 0, 0) : platform::Rgb(153, 153, 203); }

void DrawWorldMapGraticule(int x, int y, int width, int height) {
    // Lines are drawn at k*(width-1)/12 across and k*(height-1)/6 down, with both edges included.
    // For width 1207 the first inner line lies 100 pixels in, and the last line at x + 1206.
    SetForeColor(NightShown() ? platform::Rgb(GetNightLevel() / 2, 0, 0) : platform::Rgb(230, 230, 240));
    for (int k = 0; k <= 12; ++k) {
        const int gx = x + k * (width - 1) / 12;
        DrawLine(gx, y, gx, y + height - 1);
    }
    for (int k = 0; k <= 6; ++k) {
        const int gy = y + k * (height - 1) / 6;
        DrawLine(x, gy, x + width - 1, gy);
    }
}

void DrawWorldMapHalves(WorldMapHalves* halves, int width, int viewHeight, int* offsetX, int* offsetY) {
    // The sea is filled first so that it shows through the halves' transparent key colour and
    // anywhere the halves leave uncovered.
    SetForeColor(WorldMapSeaColour());
    DrawRectangle(Bounds{0, 0, width, viewHeight}, 0);
    int westX = 0, eastX = 0;
    // Placing comes before loading so the offsets the caller keeps are already wrapped and clamped
    // when the halves are drawn.
    PlaceWorldMapHalves(viewHeight, offsetX, offsetY, &westX, &eastX);
    LoadWorldMapHalves(halves);
    DrawHalf(halves->west, westX, *offsetY);
    DrawHalf(halves->east, eastX, *offsetY);
}
