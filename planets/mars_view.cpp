#include "planets/mars_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "sky/globe/angle_icons.h"
#include "sky/globe/globe_drawing.h"
#include "sky/globe/globe_overlay.h"
#include "sky/engine/star_layers.h"

namespace {

using platform::Color;
using platform::Rgb;

constexpr int kMoonLabelFont = 4;

void DrawText(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

// Whether the last view page drew its textured globe: a tap is only answered from that
// globe's projection.
bool globeDrawn_ = false;
// The region name the last tap wrote on the page and what it covered, which the next tap on
// the globe puts back first: one region named at a time. A new page forgets it; the form
// frees it when it closes (FreeMarsViewRegionName).
DrawWindow* nameGround_ = nullptr;
Bounds nameArea_{};

// The top of the page's lower part: below the orientation globe when the page is tall
// enough for it.
int LowerTop(int y, int height) {
    const int v = Sy(1);
    return height > 240 * v ? y + 12 * v + 84 * v : y + 5 * v;
}

void DrawMoon(int i, int cx, int cy, const double* x, const double* y, double fit, int xSign, int ySign,
              const Color* colours, const Bounds& panel) {
    const int px = cx + static_cast<int>(x[i] * fit * xSign);
    const int py = cy + static_cast<int>(y[i] * fit * ySign);
    DrawStar(nullptr, 5, 6, i == 0 ? 0 : 3, px, py);
    SetTextColor(colours[i]);
    const char* letter = i == 0 ? "P" : "D";
    int lx = px, ly = py + 2;
    // A moon near the panel's edge (Deimos far out) keeps its letter inside the panel, beside
    // its dot: written from the dot, it ran past the edge and was cut.
    if (PointInRect(px, py, panel)) {
        const Bounds box = StringBox(letter, lx, ly);
        lx -= std::max(0, box.x + box.width - (panel.x + panel.width));
        ly -= std::max(0, box.y + box.height - (panel.y + panel.height));
    }
    DrawText(letter, lx, ly);
}

// A data line from `left`, moved left as far as needed to end inside the page.
void DrawDataLine(const char* text, int left, int right, int y) {
    const int length = static_cast<int>(std::strlen(text));
    const int width = CharsWidth(text, length);
    DrawString(text, length, left + width > right - 2 ? right - 2 - width : left, y);
}

// Draws a globe through `draw` (which draws around the given centre in the current draw
// window) into an offscreen, mirrors it for the orientation and lays it on the page with
// black transparent, so the square of the globe does not blank what lies beside the disc.
template <typename Draw>
void DrawMirroredGlobe(int left, int top, int size, int flipX, int flipY, Draw draw) {
    DrawWindow* const page = GetCurrentDrawWindow();
    DrawWindow* canvas = CreateOffscreenDIB(size, size, 16);
    if (!canvas) return;
    DrawWindow* const previous = SetDrawWindow(canvas);
    const Color fore = SetForeColor(Rgb(0, 0, 0));
    DrawRectangle(Bounds{0, 0, size, size}, 0);
    SetForeColor(fore);
    draw(size / 2, size / 2);
    SetDrawWindow(previous);
    if (flipX || flipY) canvas = MirrorOffscreen(canvas, flipX, flipY);
    canvas->transparentColour = Rgb(0, 0, 0);
    CopyBits(canvas, page, Bounds{0, 0, size, size}, left, top, kDrawTransparent);
    DeleteOffscreen(canvas);
}

}  // namespace

MarsOrientation MarsViewOrientation(int row) {
    switch (row) {
    case 1: return {-1, 1};
    case 2: return {-1, -1};
    case 3: return {1, -1};
    default: return {1, 1};
    }
}

void DrawMarsMoons(const Instant& when, int x, int y, int width, int height, double outX[kMarsMoonCount],
                   double outY[kMarsMoonCount], int visible[kMarsMoonCount], int draw, const Color colours[5], int xSign,
                   int ySign) {
    const double jd = when.jdUt;
    MarsAspect aspect{};
    ComputeMarsAspect(jd, &aspect);
    ComputeMarsMoonOffsets(jd, aspect, outX, outY, visible);
    if (!draw) return;

    const Bounds panel{x, y, width, height};
    const Color previousFore = SetForeColor(Rgb(0, 0, 0));
    DrawRectangle(panel, 0);
    ClipRectangle(panel);
    const int previousFont = SetFont(kMoonLabelFont);
    const int previousTransparent = SetTextTransparent(1);
    const Color previousText = SetTextColor(colours[0]);
    DrawText("Phobos", x + 5 * Sx(1), y);
    SetTextColor(colours[1]);
    // Whole inside a panel narrowed beside the globe.
    DrawText("Deimos", std::min(x + 55 * Sx(1), x + width - Sx(1) - StringBox("Deimos", 0, 0).width), y);

    const int cx = x + width / 2, cy = y + height / 2;
    // Deimos anywhere on its orbit as it is seen now (MarsMoonReach) keeps its dot and letter
    // inside the panel, below the names: on a panel too small for that the orbits are drawn
    // smaller, the moons keeping their places relative to each other and to the disc.
    const Bounds letter = StringBox("D", 0, 0);
    const int dot = 2 * GetDpiFactor();
    const double across = width / 2 - letter.width - dot;
    const double above = cy - (y + StringBox("Phobos", 0, 0).height) - dot;
    const double below = y + height - cy - 2 - letter.height;
    double reachX = 0.0, reachY = 0.0;
    MarsMoonReach(aspect, &reachX, &reachY);
    const double fit =
        std::clamp(std::min(across / std::max(reachX, 1.0), std::min(above, below) / std::max(reachY, 1.0)), 0.0, 1.0);
    // Behind the disc first, then the disc over them, then the moons in front.
    for (int i = 0; i < kMarsMoonCount; ++i)
        if (!visible[i]) DrawMoon(i, cx, cy, outX, outY, fit, xSign, ySign, colours, panel);
    DrawAngleIcon(cx - 10, cy - 10, static_cast<int>(aspect.centralMeridian));
    for (int i = 0; i < kMarsMoonCount; ++i)
        if (visible[i]) DrawMoon(i, cx, cy, outX, outY, fit, xSign, ySign, colours, panel);

    SetTextColor(previousText);
    SetTextTransparent(previousTransparent);
    SetFont(previousFont);
    // No clip of our own left behind (ResetClip would clip an offscreen to nothing).
    platform::SelectClip(GetDrawDC(), platform::GfxObject{});
    SetForeColor(previousFore);
}

void DrawMarsView(int x, int y, int width, int height, const Observer& observer, const Instant& when,
                  const Color colours[5], int orientation) {
    const int h = Sx(1), v = Sy(1);
    const bool night = preferences.word[pref::nightMode] != 0;
    const Color text = night ? Rgb(GetNightLevel(), 0, 0) : Rgb(230, 200, 0);
    const Color previousFore = SetForeColor(Rgb(0, 0, 0));
    const Color previousBack = SetBackColor(Rgb(0, 0, 0));
    const Color previousText = SetTextColor(text);
    const int previousTransparent = SetTextTransparent(1);
    DrawRectangle(Bounds{x, y, width, height}, 0);

    float cm = 0, pa = 0, de = 0;
    ComputeMarsPhysicalEphemeris(observer, when, &cm, &pa, &de);
    const MarsOrientation signs = MarsViewOrientation(orientation);
    const int flipX = signs.xSign < 0, flipY = signs.ySign < 0;

    // The orientation globe above, when the page is tall enough for it.
    const int top = LowerTop(y, height);
    if (height > 240 * v) {
        DrawText("Orientation:", x + h, y + v);
        const int size = 84 * v;
        DrawMirroredGlobe(x + (width / 2 - size) / 2, y + 12 * v, size, flipX, flipY, [&](int cx, int cy) {
            DrawGlobeOverlay(cx - size / 2, cy - size / 2, size, size, cm, pa, de, -(size / 2 - 2 * v), 0);
        });
    }
    // The moons on the right half, with the orientation's signs, beside the textured globe:
    // on a narrow page its disc reaches past the half, where it hid Deimos far west.
    const int half = x + width / 2;
    SetTextColor(text);
    DrawText("Satellite positions:", half, top);
    double mx[kMarsMoonCount], my[kMarsMoonCount];
    int visible[kMarsMoonCount];
    const Bounds globe = MarsViewGlobeBounds(x, y, width, height);
    const int panelLeft = std::max(half, globe.x + globe.width);
    // The panel grows with the scale as the moons' offsets do: 120 pixels high, Deimos at
    // scale 3 stood above it and was cut away.
    DrawMarsMoons(when, panelLeft, top + 14 * v, std::max(0, x + width - panelLeft), 120 * v, mx, my, visible, 1,
                  colours, signs.xSign, signs.ySign);

    SetTextColor(text);
    DrawText("View of Mars:", x + 5 * h, top);
    globeDrawn_ = false;
    nameArea_ = Bounds{};
    DrawMirroredGlobe(globe.x, globe.y, globe.width, flipX, flipY, [&](int cx, int cy) {
        globeDrawn_ = DrawPlanetTexture(kMarsMapId, cx, cy, cm, pa, de, 60.0 * h, 1.0) != 0;
    });

    char line[64], number[32];
    SetTextColor(text);
    FormatFixed(number, pa + 0.05, 1);
    std::snprintf(line, sizeof line, "Axis (\xB0): %s", number);
    DrawDataLine(line, half + 49, x + width, y + height - 26 * v);
    FormatFixed(number, cm + 0.05, 1);
    std::snprintf(line, sizeof line, "Meridian Long. (\xB0): %s", number);
    DrawDataLine(line, half + 49, x + width, y + height - 13 * v);

    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
    SetBackColor(previousBack);
    SetForeColor(previousFore);
}

Bounds MarsViewGlobeBounds(int x, int y, int width, int height) {
    (void)width;
    const int size = 2 * 60 * Sx(1) + 4;
    return Bounds{x + 80 * Sx(1) - size / 2, LowerTop(y, height) + 93 * Sy(1) - size / 2, size, size};
}

int ShowMarsViewRegion(int x, int y, int width, int height, int orientation, int tapX, int tapY) {
    const Bounds globe = MarsViewGlobeBounds(x, y, width, height);
    if (!globeDrawn_ || !PointInRect(tapX, tapY, globe)) return 0;
    DrawWindow* const page = GetCurrentDrawWindow();
    if (nameGround_ && nameArea_.width > 0 && page)
        CopyBits(nameGround_, page, Bounds{0, 0, nameArea_.width, nameArea_.height}, nameArea_.x, nameArea_.y, 0);
    nameArea_ = Bounds{};
    const int cx = globe.x + globe.width / 2, cy = globe.y + globe.height / 2;
    MarsFeatureRecord record;
    const MarsOrientation signs = MarsViewOrientation(orientation);
    // The globe was drawn upright (and mirrored afterwards for the orientation): the tap
    // goes back the same way, the region is looked up on a scratch page, and its name is
    // written, readable, where the globe shows the region.
    auto mirror = [&](int* px, int* py) {
        if (signs.xSign < 0) *px = globe.x + globe.width - 1 - (*px - globe.x);
        if (signs.ySign < 0) *py = globe.y + globe.height - 1 - (*py - globe.y);
    };
    mirror(&tapX, &tapY);
    DrawWindow* scratch = CreateOffscreenDIB(globe.x + globe.width, globe.y + globe.height, 16);
    if (!scratch) return 0;
    SetDrawWindow(scratch);
    const int found = ShowTappedRegionName(&record, cx, cy, tapX, tapY);
    SetDrawWindow(page);
    DeleteOffscreen(scratch);
    int nameX = 0, nameY = 0;
    if (!found || !ProjectSpherePoint(&nameX, &nameY, cx, cy, -static_cast<int>(record.longitude),
                                      static_cast<int>(record.latitude)))
        return found;
    mirror(&nameX, &nameY);
    const Color text = SetTextColor(Rgb(255, 255, 255));
    const Color back = SetBackColor(Rgb(0, 0, 0));
    const int transparent = SetTextTransparent(0);
    const int font = GetDpiFactor() > 1 ? SetFont(5) : GetFont();
    // What the name covers is kept for the next tap.
    const Bounds box = StringBox(record.name, nameX, nameY);
    const Bounds area{box.x - 1, box.y - 1, box.width + 2, box.height + 2};
    FreeMarsViewRegionName();
    nameGround_ = CreateOffscreenDIB(area.width, area.height, 16);
    if (nameGround_ && page) {
        CopyBits(page, nameGround_, area, 0, 0, 0);
        nameArea_ = area;
    }
    DrawStringNoFont(record.name, static_cast<int>(std::strlen(record.name)), nameX, nameY);
    SetFont(font);
    SetTextTransparent(transparent);
    SetBackColor(back);
    SetTextColor(text);
    return 1;
}

void FreeMarsViewRegionName() {
    DeleteOffscreen(nameGround_);
    nameGround_ = nullptr;
    nameArea_ = Bounds{};
}
