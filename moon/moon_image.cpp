/*
 * Builds the Moon picture for an instant and shows it through a scrollable view. RenderMoonImage
 * loads the small picture or tiles the large one, then has ShadeMoonImage darken the night side
 * row by row from the Sun's selenographic position. It mirrors the result and keeps it in
 * moonImage. moonImageView holds the scroll offsets and pen points shared by DrawMoonImageView and
 * PanMoonImage, and RenderMoonImage sets imageSize, which PanMoonImage uses to clamp scrolling.
 * DrawMoonDateInfo writes the observing time, and the new Moon that began the current lunation, in
 * local time.
 */
#include "moon/moon_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/lunar_phases.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "moon/lunar_ephemeris.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"

// Owned here: each render first deletes the previous picture through FreeMoonImage.
DrawWindow* moonImage = nullptr;
MoonImageView moonImageView;

namespace {

constexpr int kChannelStep = 5;
constexpr int kTitleBand = 24;

// Night mode is on for any nonzero preference word.
int NightOn() { return preferences.word[pref::nightMode] != 0; }

// Row r counted from the top of a record whose rows are stored bottom-up.
std::uint16_t* PictureRow(DrawWindow* image, int r) {
    // Rows are stored bottom-up, so top row 0 is the last stored row, height - 1. The byte offset
    // uses stride, not width, so row padding is skipped.
    return reinterpret_cast<std::uint16_t*>(image->pixels + static_cast<std::ptrdiff_t>(image->height - 1 - r) * image->stride);
}

// The large picture from its tiles; false when a tile is missing.
bool CopyTiles(DrawWindow* image) {
    bool all = true;
    // Tile i goes to column i % 3 and row i / 3 of the grid. For example, tile 5 lands at x 640, y
    // 320. A missing tile leaves its square blank, and the loop goes on with the rest.
    for (int i = 0; i < 9; ++i) {
        DrawWindow* tile = LoadBitmap16(kMoonFirstTile + i);
        if (!tile) {
            all = false;
            continue;
        }
        CopyBits(tile, image, Bounds{0, 0, kMoonTileSize, kMoonTileSize}, (i % 3) * kMoonTileSize,
                 (i / 3) * kMoonTileSize, 0);
        DeleteOffscreen(tile);
    }
    return all;
}

void DrawDiscOutline(DrawWindow* image, int size) {
    DrawWindow* previous = SetDrawWindow(image);
    SetForeColor(platform::Rgb(160, 160, 160));
    DrawCircle(size / 2, size / 2, size / 2 - 1);
    SetDrawWindow(previous);
}

}  // namespace

// Each channel is rebuilt from its own 5 bits, so bit 15 comes out clear. For example, red 20,
// green 3 and blue 31 become 15, 0 and 26.
void DarkenPixels555(std::uint16_t* pixels, int count) {
    if (!pixels) return;
    for (int i = 0; i < count; ++i) {
        const int p = pixels[i];
        const int r = std::max(((p >> 10) & 31) - kChannelStep, 0);
        const int g = std::max(((p >> 5) & 31) - kChannelStep, 0);
        const int b = std::max((p & 31) - kChannelStep, 0);
        pixels[i] = static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
    }
}

void ShadeMoonImage(DrawWindow* image, double c0, double b0) {
    // Only 16-bit records are shaded, because each pixel is read as one 5-5-5 word.
    if (!image || !image->pixels || image->bytesPerPixel != 2) return;
    const int size = std::min(image->width, image->height);
    const float R = size / 2.0f;
    // This is the terminator's half-width at the disc's widest row. For example, with size 320, R
    // is 160, and c0 = 0 with b0 = 0 gives a = 0, a straight terminator down the middle column.
    const float a = static_cast<float>(R * std::sin(c0 * kDegToRadRounded) * std::cos(b0 * kDegToRadRounded));
    // From full Moon through last quarter to new Moon the dark side is on the right.
    const bool waning = c0 > 90.0 && c0 < 270.0;
    for (int r = 0; r < size; ++r) {
        // x runs from -1 at the top row to nearly 1 at the bottom, and halfWidth scales the
        // terminator's offset to the disc's width in that row.
        const double x = (r - R) / R;
        const double halfWidth = std::sqrt(std::max(0.0, 1.0 - x * x));  // sin of acos(x)
        std::uint16_t* row = PictureRow(image, r);
        int t;
        if (waning) {
            // Everything right of t is darkened. At c0 = 180, a is about 0, so t = 160 and the
            // right half goes dark.
            t = std::clamp(static_cast<int>(R + a * halfWidth), 0, size);
            DarkenPixels555(row + t, size - t);
        } else {
            // Everything left of t is darkened. At c0 = 270 and b0 = 0, a = -160, so the middle
            // row gets t = 320 and the whole row goes dark, with no black mark because t equals
            // size.
            t = std::clamp(static_cast<int>(R - a * halfWidth), 0, size);
            DarkenPixels555(row, t);
        }
        // The terminator pixel is set black only while it falls inside the row.
        if (t < size) row[t] = 0;
    }
}

void FreeMoonImage() {
    DeleteOffscreen(moonImage);
    moonImage = nullptr;
}

DrawWindow* RenderMoonImage(int mode, const Instant& when, int mirrorX, int mirrorY) {
    // The old picture and any saved bitmap are released before new offscreens are made.
    FreeMoonImage();
    FreeSavedBitmap();
    const int size = mode == 1 ? kMoonSmallSize : kMoonLargeSize;
    moonImageView.imageSize = size;
    bool complete = false;
    DrawWindow* image = nullptr;
    if (mode == 1) {
        image = LoadBitmapOffscreen(kMoonSmallPicture, 16);
        complete = image != nullptr;
        // When the small resource is missing, a blank record keeps the view working, and complete
        // stays false so the outline is drawn.
        if (!image) image = CreateOffscreenDIB(size, size, 16);
    } else {
        image = CreateOffscreenDIB(size, size, 16);
        if (image && image->pixels) complete = CopyTiles(image);
    }
    if (!image || !image->pixels) {
        DeleteOffscreen(image);
        ShowMessage("offScreen Not enough memory", "");
        return nullptr;
    }
    // An outline is drawn when any picture part is missing, so a disc still shows where the tiles
    // or the resource are absent.
    if (!complete) DrawDiscOutline(image, size);

    const double jd = when.jdUt;
    double l0 = 0, b0 = 0, c0 = 0;
    ComputeSelenographicSun(jd, &l0, &b0, &c0);
    moonImageView.colongitude = c0;
    ShadeMoonImage(image, c0, b0);
    // The picture resources come red already in night mode; the drawn outline does not.
    if (NightOn() && !complete) ConvertToNightColors(image);
    // Mirroring comes after shading, because ShadeMoonImage assumes the unmirrored orientation.
    // The record may be replaced, so the returned pointer is the one kept.
    if (mirrorX || mirrorY) image = MirrorOffscreen(image, mirrorX, mirrorY);
    moonImage = image;
    return moonImage;
}

int MoonScrollLimit(int size, int viewSize) { return std::max(0, size - viewSize); }

int MoonViewPictureHeight() { return std::max(0, moonImageView.view.height); }

void DrawMoonImageView() {
    const MoonImageView& v = moonImageView;
    if (!moonImage) return;
    // The title band scales with the screen, and the picture is drawn below it.
    const int band = static_cast<int>(kTitleBand * screenScale.vertical);
    // The copy stops at the picture's right and bottom edges. For example, imageSize 960, scrollX
    // 800 and a 240-wide view copy only 160 columns.
    const int width = std::min(v.view.width, moonImage->width - v.scrollX);
    const int height = std::min(MoonViewPictureHeight(), moonImage->height - v.scrollY);
    if (width <= 0 || height <= 0) return;
    CopyBits(moonImage, GetDrawWindow(), Bounds{v.scrollX, v.scrollY, width, height}, v.view.x, v.view.y + band, 0);
}

void PanMoonImage(int x, int y) {
    MoonImageView& v = moonImageView;
    // The moved flag is set once the pen strays kMoonDragThreshold or more from its down point on
    // either axis. It stays set until PenUp clears it.
    if (std::abs(x - v.downX) >= kMoonDragThreshold || std::abs(y - v.downY) >= kMoonDragThreshold) v.moved = 1;
    // The picture moves with the pen. For example, scrollX 100 with lastX 50 and x 60 gives
    // scrollX 90.
    v.scrollX = std::clamp(v.scrollX + (v.lastX - x), 0, MoonScrollLimit(v.imageSize, v.view.width));
    v.scrollY = std::clamp(v.scrollY + (v.lastY - y), 0, MoonScrollLimit(v.imageSize, MoonViewPictureHeight()));
    v.lastX = x;
    v.lastY = y;
    DrawMoonImageView();
}

double LastNewMoonAtOrBefore(const Observer& observer, double jd) {
    int year = 0, month = 0, day = 0;
    JDToDate(jd, &year, &month, &day, nullptr, nullptr, nullptr);
    int lunation = 0;
    // The first call looks up by the date, which returns the nearest new Moon and its lunation
    // number. Later calls pass that number back.
    double newMoon = GetMoonPhaseTime(observer, kPhaseNewMoon, 0, nullptr, nullptr, &lunation, 1, &day, &month, &year,
                                      0, 0, nullptr);
    // The lunation of the date is the nearest; step to the one running at jd.
    for (int guard = 0; guard < 4 && newMoon > jd; ++guard) {
        --lunation;
        newMoon = GetMoonPhaseTime(observer, kPhaseNewMoon, 0, nullptr, nullptr, &lunation, 0, &day, &month, &year, 0,
                                   0, nullptr);
    }
    for (int guard = 0; guard < 4; ++guard) {
        int next = lunation + 1;
        const double later = GetMoonPhaseTime(observer, kPhaseNewMoon, 0, nullptr, nullptr, &next, 0, &day, &month,
                                              &year, 0, 0, nullptr);
        if (later > jd) break;
        lunation = next;
        newMoon = later;
    }
    return newMoon;
}

void DrawMoonDateInfo(const Observer& observer, int /*x*/, int y) {
    const ObservingDateTime& t = observingDateTime;
    const platform::Color white = platform::Rgb(255, 255, 255);
    // In night mode the white text goes through NightColour. All text state set here is restored
    // at the end.
    const platform::Color oldText = SetTextColor(NightOn() ? NightColour(white) : white);
    const platform::Color oldBack = SetBackColor(0);
    // The lines stand on their own black ground over the map, whatever text mode the last
    // drawing left behind.
    const int oldTransparent = SetTextTransparent(0);
    const int oldFont = GetFont();
    const bool large = GetDpiFactor() > 1;
    // Font 5 is used for the first line only on screens with a DPI factor above 1.
    if (large) SetFont(5);
    char text[64];
    int n = FormatDate(text, t.day, t.month, t.year);
    std::snprintf(text + n, sizeof text - n, " %02d:%02d", t.hour, t.minute);
    DrawString(text, static_cast<int>(std::strlen(text)), 0, y);

    const int zone = observer.site.zoneMinutes;
    const double now = DateTimeToJD(t.year, t.month, t.day, t.hour, t.minute, t.second, zone);
    const double newMoon = LastNewMoonAtOrBefore(observer, now);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // zoneMinutes / 1440 turns minutes into days. For example, a zone of 120 adds about 0.0833 day
    // before the date is split.
    JDToDate(newMoon + zone / 1440.0, &year, &month, &day, &hour, &minute, nullptr);
    if (large) SetFont(0);
    n = std::snprintf(text, sizeof text, "New: ");
    n += FormatDate(text + n, day, month, year);
    std::snprintf(text + n, sizeof text - n, " %02d:%02d", hour, minute);
    // The second line sits 14 rows, scaled, under the first.
    DrawString(text, static_cast<int>(std::strlen(text)), 0, y + static_cast<int>(14 * screenScale.vertical));
    SetFont(oldFont);
    SetTextTransparent(oldTransparent);
    SetTextColor(oldText);
    SetBackColor(oldBack);
}
