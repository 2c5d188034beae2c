#include "planets/mars_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "catalog/databases.h"
#include "core/settings.h"
#include "platform/gfx_context.h"
#include "platform/system_colors.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "sky/globe/map_taps.h"
#include "sky/observing/drawing/object_pictures.h"

namespace {

using platform::Color;
using platform::Rgb;

constexpr const char* kPicturePrefixes[kMarsFeatureKinds] = {
    "cavus_", "mons_", "crater_", "planitia_", "planum_", "landing_", "catena_", "chasma_", "rupes_", "terra_"};
constexpr const char* kSizeTexts[kMarsFeatureKinds] = {
    "Cavus %d km ",   "Mons %d km ",    "Crater %d km ", "Plannitia %d km ", "Planum %d km ",
    "Landing %d km ", "Catena %d km ", "Chasma %d km ", "Rupes %d km ",    "Terra %d km "};
constexpr int kPlanitia = 3, kPlanum = 4, kTerra = 9;
constexpr int kPanelFont = 5;
constexpr int kPictureView = 160;

bool KnownKind(int kind) { return kind >= 0 && kind < kMarsFeatureKinds; }

// The feature's name cut at its first blank.
void FirstWord(const MarsFeatureRecord& record, char* out, int size) {
    int n = 0;
    while (n < size - 1 && record.name[n] && record.name[n] != ' ') {
        out[n] = record.name[n];
        ++n;
    }
    out[n] = '\0';
}

void DrawText(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

}  // namespace

void ClampMapScroll(const Bounds& view, int* scrollX, int* scrollY) {
    const int half = kMarsMapHalfSize * Sx(1);
    const int mapHeight = kMarsMapHalfSize * Sy(1);
    // The left tile starts half a map width left of the scroll x; four tiles must reach
    // the view's right edge.
    *scrollX = std::clamp(*scrollX, std::min(view.width - 3 * half, half), half);
    *scrollY = std::clamp(*scrollY, std::min(view.height - mapHeight, 0), 0);
}

void BlitMapRegion(int firstBitmapId, const Bounds& view, int* scrollX, int* scrollY) {
    ClampMapScroll(view, scrollX, scrollY);
    const int half = kMarsMapHalfSize * Sx(1);
    const int mapHeight = kMarsMapHalfSize * Sy(1);
    const Color previous = SetForeColor(Rgb(0, 0, 0));
    DrawRectangle(view, 0);
    SetForeColor(previous);
    const DrawWindow* halves[2] = {CachedBitmapAt(firstBitmapId, half, mapHeight),
                                   CachedBitmapAt(firstBitmapId + 1, half, mapHeight)};
    DrawWindow* target = GetCurrentDrawWindow();
    const int top = view.y + *scrollY;
    const int y0 = std::max(top, view.y), y1 = std::min(top + mapHeight, view.y + view.height);
    for (int tile = 0; tile < 4; ++tile) {
        // [second][first][second][first], each cut to the view.
        const DrawWindow* picture = halves[tile % 2 == 0 ? 1 : 0];
        const int left = view.x + *scrollX + (tile - 1) * half;
        const int x0 = std::max(left, view.x), x1 = std::min(left + half, view.x + view.width);
        if (!picture || x0 >= x1 || y0 >= y1) continue;
        CopyBits(const_cast<DrawWindow*>(picture), target, Bounds{x0 - left, y0 - top, x1 - x0, y1 - y0}, x0, y0, 0);
    }
}

int MarsMapScreenX(int scrollX, int mapX) {
    const int width = 2 * kMarsMapHalfSize * Sx(1);
    const int x = (scrollX + mapX * Sx(1)) % width;
    return x < 0 ? x + width : x;
}

platform::Point MarsFeatureScreenPoint(const MarsFeatureRecord& record, int scrollX, int scrollY, const Bounds& view) {
    return platform::Point{view.x + MarsMapScreenX(scrollX, record.x), view.y + scrollY + record.y * Sy(1)};
}

int MarsMapFeatureAt(const Bounds& view, int scrollX, int scrollY, int x, int y) {
    const int count = GetMarsFeatureCount();
    const double width = 2.0 * kMarsMapHalfSize * Sx(1);
    std::vector<MapFeaturePoint> points(static_cast<std::size_t>(std::max(count, 0)));
    MarsFeatureRecord record;
    for (int i = 0; i < count; ++i) {
        if (!GetMarsFeature(i, &record)) continue;
        const platform::Point at = MarsFeatureScreenPoint(record, scrollX, scrollY, view);
        MapFeaturePoint& p = points[static_cast<std::size_t>(i)];
        // The map repeats in longitude: of a feature's places, the one nearest the tap.
        p.x = at.x + std::round((x - at.x) / width) * width;
        p.y = at.y;
        p.drawn = true;
    }
    // The map's reach spans it whole: a tap anywhere names the feature nearest it.
    return NearestMapFeature(points, x, y, std::sqrt(kMarsPickReachSquared) * Sx(1));
}

bool MarsFeatureNameShown(const MarsFeatureRecord& record, int* font) {
    if ((record.kind == kPlanitia || record.kind == kPlanum) && record.sizeKm >= 1000) {
        if (font) *font = 5;
        return true;
    }
    if (record.kind == kTerra && record.sizeKm >= 500) {
        if (font) *font = 4;
        return true;
    }
    return false;
}

void DrawMapFeatureNames(const Bounds& view, int scrollX, int scrollY, const std::vector<Bounds>& keepClear) {
    const bool night = preferences.word[pref::nightMode] != 0;
    const Color light = night ? Rgb(1, 0, 0) : Rgb(240, 240, 240);
    const Color dark = night ? Rgb(1, 0, 0) : Rgb(0, 0, 0);
    const int previousFont = GetFont();
    const int previousTransparent = SetTextTransparent(1);
    const Color previousText = SetTextColor(light);
    ClipRectangle(view);
    // The names of the regions in view, moved in from the view's edges to show whole, and
    // apart: one that would run into a name written before is left out.
    LabelSpace names{view, keepClear};
    const int count = GetMarsFeatureCount();
    MarsFeatureRecord record;
    for (int i = 0; i < count; ++i) {
        int font = 0;
        if (!GetMarsFeature(i, &record) || !MarsFeatureNameShown(record, &font)) continue;
        const platform::Point at = MarsFeatureScreenPoint(record, scrollX, scrollY, view);
        const int x = at.x, y = at.y;
        if (x >= view.x + view.width || y < view.y || y >= view.y + view.height) continue;
        SetFont(font);
        // Names at the top edge stand on the light polar cap on a large screen.
        SetTextColor(record.y < 10 && GetDpiFactor() != 1 ? dark : light);
        Bounds box = StringBox(record.name, 0, y);
        box.x = std::clamp(x - box.width / 2, view.x, std::max(view.x, view.x + view.width - box.width));
        box.y = std::min(box.y, std::max(view.y, view.y + view.height - box.height));
        if (!LabelBoxFree(names, box)) continue;
        ReserveLabelSpace(names, box);
        DrawString(record.name, static_cast<int>(std::strlen(record.name)), box.x, box.y);
    }
    // No clip of our own left behind (ResetClip would clip an offscreen to nothing).
    platform::SelectClip(GetDrawDC(), platform::GfxObject{});
    SetTextColor(previousText);
    SetTextTransparent(previousTransparent);
    SetFont(previousFont);
}

void MarsFeaturePictureName(const MarsFeatureRecord& record, char* out, int size) {
    char word[sizeof record.name];
    FirstWord(record, word, sizeof word);
    std::snprintf(out, static_cast<std::size_t>(size), "%s%s", KnownKind(record.kind) ? kPicturePrefixes[record.kind] : "",
                  word);
}

int FormatMarsFeaturePanel(const MarsFeatureRecord& record, MarsFeaturePanel* panel) {
    if (!KnownKind(record.kind)) return 0;
    std::snprintf(panel->size, sizeof panel->size, kSizeTexts[record.kind], record.sizeKm);
    std::snprintf(panel->latitude, sizeof panel->latitude, "Lat:%.1f\xB0%c", std::fabs(record.latitude),
                  record.latitude < 0 ? 'S' : 'N');
    std::snprintf(panel->longitude, sizeof panel->longitude, "Long:%.1f\xB0%c", std::fabs(record.longitude),
                  record.longitude < 0 ? 'W' : 'E');
    return 1;
}

namespace {

// Where a feature's label stands: its point, the end of its leader (up, or down for a point
// near the top) and the name after it, moved in to end inside the view; the data line's
// band along the view's bottom edge, with its three texts.
struct FeatureLabel {
    int px = 0, py = 0, ex = 0, ey = 0;
    char text[sizeof MarsFeatureRecord::name + 1] = {};
    int textX = 0;
    bool panel = false;
    MarsFeaturePanel texts{};
    Bounds band{};
    bool oneLine = false;
};

int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

// The label as the current font writes the name; the data line in the panel's font.
FeatureLabel PlaceFeatureLabel(const MarsFeatureRecord& record, int scrollX, int scrollY, const Bounds& view) {
    const int h = Sx(1), v = Sy(1);
    FeatureLabel l;
    const platform::Point at = MarsFeatureScreenPoint(record, scrollX, scrollY, view);
    l.px = at.x, l.py = at.y;
    l.ex = l.px + 5 * h;
    l.ey = l.py - view.y < 60 * v ? l.py + 13 * v : l.py - 13 * v;
    std::snprintf(l.text, sizeof l.text, " %s", record.name);
    const int width = TextWidth(l.text);
    const int right = view.x + view.width;
    l.textX = l.ex + width > right ? right - 5 * h - width : l.ex;
    l.panel = FormatMarsFeaturePanel(record, &l.texts) != 0;
    if (l.panel) {
        // The size and the place on a band of the window's colour along the view's bottom
        // edge: below the view the bottom band's popups covered all but the longitude's end.
        const int previousFont = SetFont(kPanelFont);
        const int gap = 4 * h;
        // One line when the three fit the view's width, else the size above the place.
        l.oneLine = TextWidth(l.texts.size) + TextWidth(l.texts.latitude) + TextWidth(l.texts.longitude) + 2 * gap +
                        2 * h <=
                    view.width;
        const int band = (l.oneLine ? 1 : 2) * StringBox(l.texts.size, 0, 0).height + 2 * v;
        l.band = Bounds{view.x, view.y + view.height - band, view.width, band};
        SetFont(previousFont);
    }
    return l;
}

}  // namespace

std::vector<Bounds> MapFeatureLabelBoxes(const MarsFeatureRecord& record, int scrollX, int scrollY,
                                         const Bounds& view) {
    const FeatureLabel l = PlaceFeatureLabel(record, scrollX, scrollY, view);
    std::vector<Bounds> boxes{StringBox(l.text, l.textX, l.ey),
                              Bounds{std::min(l.px, l.ex), std::min(l.py, l.ey), std::abs(l.ex - l.px) + 1,
                                     std::abs(l.ey - l.py) + 1}};
    if (l.panel) boxes.push_back(l.band);
    return boxes;
}

int FormatMapFeature(const MarsFeatureRecord& record, int scrollX, int scrollY, const Bounds& view) {
    const int h = Sx(1), v = Sy(1);
    const FeatureLabel l = PlaceFeatureLabel(record, scrollX, scrollY, view);

    const Color line = platform::SystemColor(platform::kColorStatic);
    const Color text = platform::SystemColor(platform::kColorWindowText);
    const Color previousFore = SetForeColor(line);
    const int previousTransparent = SetTextTransparent(1);
    const Color previousText = SetTextColor(text);
    const int previousFont = GetFont();
    DrawLine(l.px, l.py, l.ex, l.ey);
    DrawText(l.text, l.textX, l.ey);

    if (l.panel) {
        SetFont(kPanelFont);
        const MarsFeaturePanel& panel = l.texts;
        const int gap = 4 * h;
        const Bounds box = StringBox(panel.size, 0, 0);
        SetForeColor(platform::SystemColor(platform::kColorWindow));
        DrawRectangle(l.band, 0);
        const int y = l.band.y + v - box.y + (l.oneLine ? 0 : box.height);
        // The size at the left, the longitude ending at the right edge, the latitude at its
        // column unless that runs into the longitude or the size.
        const int longitudeX = view.x + view.width - h - TextWidth(panel.longitude);
        const int afterSize = l.oneLine ? view.x + h + TextWidth(panel.size) + gap : view.x + h;
        const int latitudeX =
            std::max(afterSize, std::min(view.x + 100 * h, longitudeX - gap - TextWidth(panel.latitude)));
        DrawText(panel.size, view.x + h, l.oneLine ? y : y - box.height);
        DrawText(panel.latitude, latitudeX, y);
        DrawText(panel.longitude, longitudeX, y);
    }
    SetFont(previousFont);
    SetTextColor(previousText);
    SetTextTransparent(previousTransparent);
    SetForeColor(previousFore);

    char name[48];
    MarsFeaturePictureName(record, name, sizeof name);
    return FindObjectPicture(name, kPictureFolderMars, 0) ? 1 : 0;
}

int ShowFeaturePicture(const MarsFeatureRecord& record) {
    char name[48];
    MarsFeaturePictureName(record, name, sizeof name);
    return ShowObjectPicture(name, 0, 0, kPictureView, kPictureView, 1, kPictureFolderMars, 0);
}

void MapFeatureNoop(int) {}
