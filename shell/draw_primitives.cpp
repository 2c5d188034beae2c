/*
 * Draws pixels, lines, rectangles, circles, discs and ellipses either straight into the 16-bit
 * pixel buffer of drawState.current, when that window has one, or through the device context
 * drawState.dc. PixelTarget makes that choice anew on every call. Pixel writes use drawPixel16 and
 * device-context drawing uses drawColour or drawState.brush, so DrawPixelColor and DrawLineColor
 * set the colour that suits the active path before drawing. Lines, circles and ellipses end in
 * DrawPixel or DrawLine and so follow the same choice.
 */
#include "shell/draw_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <cstdlib>

#include "core/angle_units.h"
#include "platform/gfx_context.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "core/settings.h"

using platform::Rect;

namespace {

// Null when there is no current window or it has no pixel buffer; every caller then falls back to
// drawState.dc.
DrawWindow* PixelTarget() {
    DrawWindow* t = drawState.current;
    return (t && t->pixels) ? t : nullptr;
}

// Rows are stored bottom-up, so y = 0 is the last row: with height 100, y = 0 reads row 99. There
// is no bounds check here, so callers test Inside first.
std::uint16_t* PixelAt(DrawWindow* t, int x, int y) {
    return reinterpret_cast<std::uint16_t*>(t->pixels + static_cast<std::ptrdiff_t>(t->height - 1 - y) * t->stride +
                                            static_cast<std::ptrdiff_t>(x) * t->bytesPerPixel);
}

bool Inside(const DrawWindow* t, int x, int y) { return x >= 0 && y >= 0 && x < t->width && y < t->height; }

Rect ToRect(const Bounds& b) { return Rect{b.x, b.y, b.x + b.width, b.y + b.height}; }

}  // namespace

void DrawPixel(int x, int y) {
    if (DrawWindow* t = PixelTarget()) {
        if (Inside(t, x, y)) *PixelAt(t, x, y) = drawPixel16;
        return;
    }
    // The device-context path does no bounds check of its own and draws drawColour, not
    // drawPixel16.
    platform::SetPixel(drawState.dc, x, y, drawColour);
}

void DrawPixelColor(int x, int y, std::uint32_t value) {
    if (PixelTarget()) {
        // Only the low 16 bits become the raw pixel, while the device-context path takes the whole
        // value as a colour.
        drawPixel16 = static_cast<std::uint16_t>(value & 0xFFFF);
    } else {
        SetForeColor(value);
    }
    DrawPixel(x, y);
}

void BlendPixel(int x, int y, platform::Color colour, int weight) {
    DrawWindow* t = PixelTarget();
    // Without a pixel buffer the weight and `colour` are ignored, and a plain drawColour pixel is
    // drawn.
    if (!t) {
        platform::SetPixel(drawState.dc, x, y, drawColour);
        return;
    }
    if (!Inside(t, x, y)) return;
    if (weight < 0) weight = 0;
    if (weight > 255) weight = 255;
    std::uint16_t* p = PixelAt(t, x, y);
    // The pixels are 5-5-5: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
    const int r = (*p >> 10) & 31, g = (*p >> 5) & 31, b = *p & 31;
    // The colour comes down to 5-bit channels first, so a channel cannot spill into its
    // neighbour.
    const int cr = platform::RedOf(colour) >> 3, cg = platform::GreenOf(colour) >> 3,
              cb = platform::BlueOf(colour) >> 3;
    // Weight 255 gives the new colour and 0 keeps the pixel; for example r = 31, cr = 0, weight
    // 128 gives 31 * 127 / 255 = 15.
    const int nr = (r * (255 - weight) + cr * weight) / 255;
    const int ng = (g * (255 - weight) + cg * weight) / 255;
    const int nb = (b * (255 - weight) + cb * weight) / 255;
    // In night mode only the red channel is written, and green and blue are cleared.
    if (preferences.word[pref::nightMode] != 0)
        *p = static_cast<std::uint16_t>(nr << 10);
    else
        *p = static_cast<std::uint16_t>(nr << 10 | ng << 5 | nb);
}

void DrawLine(int x0, int y0, int x1, int y1) {
    if (!PixelTarget()) {
        const platform::Point points[2] = {{x0, y0}, {x1, y1}};
        platform::Polyline(drawState.dc, points, 2);
        return;
    }
    DrawWindow* t = PixelTarget();
    // The midpoint walk: step k of 0 .. major sets one pixel, moving one pixel along the
    // major axis at every step and along the minor one where the line's rounding says;
    // both ends are drawn. A line may reach far beyond the bitmap (a constellation line at
    // a deep zoom), so the steps that land inside it are worked out first and the walk
    // starts at the first of them in the state it would have reached there: the same
    // pixels as a walk from (x0, y0).
    const bool xMajor = std::abs(static_cast<std::int64_t>(x1) - x0) >= std::abs(static_cast<std::int64_t>(y1) - y0);
    const std::int64_t major = xMajor ? std::abs(std::int64_t{x1} - x0) : std::abs(std::int64_t{y1} - y0);
    const std::int64_t minor = xMajor ? std::abs(std::int64_t{y1} - y0) : std::abs(std::int64_t{x1} - x0);
    const int majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const int majorSign = (xMajor ? x0 > x1 : y0 > y1) ? -1 : 1;
    const int minorSign = (xMajor ? y0 > y1 : x0 > x1) ? -1 : 1;
    // The moves from `start` by `sign` that land in [0, size).
    auto moves = [](int start, int sign, int size) {
        return sign > 0 ? std::pair<std::int64_t, std::int64_t>{-std::int64_t{start}, std::int64_t{size} - 1 - start}
                        : std::pair<std::int64_t, std::int64_t>{std::int64_t{start} - (size - 1), start};
    };
    // k0..k1 are the step counts that keep the major coordinate inside the bitmap; for a start of
    // 5 moving by -1 in a width of 10, that is -4..5.
    const auto [k0, k1] = moves(majorStart, majorSign, xMajor ? t->width : t->height);
    const auto [j0, j1] = moves(minorStart, minorSign, xMajor ? t->height : t->width);
    std::int64_t from = std::max<std::int64_t>(k0, 0), to = std::min<std::int64_t>(k1, major);  // steps, both in
    // No pixel can land inside when the minor coordinate can never enter the bitmap: it starts
    // past the far edge, or it never moves and starts before the near edge.
    if (j1 < 0 || (minor == 0 && j0 > 0)) return;
    using Wide = __int128;
    // Minor moves after k steps: floor((2 minor k + major - 1) / (2 major)).
    auto minorMoves = [&](std::int64_t k) {
        // This rounds the ideal minor position; with major 4 and minor 2, steps 0 to 4 give 0, 0,
        // 1, 1, 2, so the end is reached exactly.
        return major == 0 ? 0 : static_cast<std::int64_t>((2 * Wide{minor} * k + major - 1) / (2 * Wide{major}));
    };
    if (minor > 0) {
        auto ceilDiv = [](Wide p, Wide q) { return p >= 0 ? (p + q - 1) / q : -((-p) / q); };
        // minorMoves(k) >= j0  <=>  2 minor k >= 2 major j0 - major + 1
        const Wide first = ceilDiv(2 * Wide{major} * j0 - major + 1, 2 * Wide{minor});
        // minorMoves(k) <= j1  <=>  2 minor k < 2 major (j1 + 1) - major + 1
        const Wide end = ceilDiv(2 * Wide{major} * (j1 + 1) - major + 1, 2 * Wide{minor});
        // Past the last step, `from` becomes major + 1 so the loop below runs no times.
        if (first > from) from = first > major ? major + 1 : static_cast<std::int64_t>(first);
        if (end - 1 < to) to = end - 1 < 0 ? -1 : static_cast<std::int64_t>(end - 1);
    }
    std::int64_t j = minorMoves(from);
    // This is the error term the walk from step 0 (e = 2 minor - major) would carry at step
    // `from`, so the skipped start yields the same pixels.
    std::int64_t e = 2 * minor - major + 2 * minor * from - 2 * major * j;
    std::int64_t a = majorStart + majorSign * from, b = minorStart + minorSign * j;
    for (std::int64_t k = from; k <= to; ++k) {
        if (xMajor)
            DrawPixel(static_cast<int>(a), static_cast<int>(b));
        else
            DrawPixel(static_cast<int>(b), static_cast<int>(a));
        a += majorSign;
        if (e > 0) b += minorSign;
        // e < 1 means no minor move was taken at this step.
        e += e < 1 ? 2 * minor : 2 * (minor - major);
    }
}

// Pixel buffers take the colour converted to pixel form, while the device context takes it as its
// fore colour.
void DrawLineColor(int x0, int y0, int x1, int y1, platform::Color colour) {
    if (PixelTarget())
        drawPixel16 = platform::ColorToPixel(colour);
    else
        SetForeColor(colour);
    DrawLine(x0, y0, x1, y1);
}

// Radius 0 fills a plain rectangle. Otherwise the rounded corners have ellipses 2 * radius across,
// and drawState.brush stays selected afterwards.
void DrawRectangle(const Bounds& rect, int radius) {
    if (radius == 0) {
        platform::FillRect(drawState.dc, ToRect(rect), drawState.brush);
        return;
    }
    platform::SelectObject(drawState.dc, drawState.brush);
    platform::RoundRect(drawState.dc, ToRect(rect), 2 * radius, 2 * radius);
}

void FillRectangle(const Bounds& rect) { platform::FillRect(drawState.dc, ToRect(rect), GetBackBrush()); }

// The first argument is unused. The outline goes through the current pen from the top-left corner
// down, right, up and back, with the far edges at x + width and y + height.
void DrawRectFrame(int, const Bounds& rect) {
    platform::Dc dc = drawState.dc;
    platform::MoveTo(dc, rect.x, rect.y, nullptr);
    platform::LineTo(dc, rect.x, rect.y + rect.height);
    platform::LineTo(dc, rect.x + rect.width, rect.y + rect.height);
    platform::LineTo(dc, rect.x + rect.width, rect.y);
    platform::LineTo(dc, rect.x, rect.y);
}

void DrawFrame(const Bounds& rect) { platform::DrawEdge(drawState.dc, ToRect(rect)); }

namespace {

// Uses a device context of the window's own, released afterwards, and does nothing when none is
// obtained.
void FillClientFrom(platform::Window window, int top) {
    platform::Dc dc = platform::GetWindowDc(window);
    if (!dc) return;
    Rect r = platform::GetClientRect(window);
    r.top += top;
    platform::FillRect(dc, r, GetBackBrush());
    platform::ReleaseDc(window, dc);
}

}  // namespace

void EraseWindow(platform::Window window) { FillClientFrom(window, 0); }

void EraseWindowTop(platform::Window window) {
    // Leaves the top 24 design pixels, scaled vertically, untouched.
    FillClientFrom(window, static_cast<int>(24 * screenScale.vertical));
}

// Fills the bottom 22 scaled pixels through drawState.dc rather than a context of `window`, so
// that context must be drawing on this window.
void EraseWindowBottom(platform::Window window) {
    Rect r = platform::GetClientRect(window);
    r.top = r.bottom - static_cast<int>(22 * screenScale.vertical);
    platform::FillRect(drawState.dc, r, GetBackBrush());
}

// Drops every narrowing made by ClipRectangle, going back to the whole client rectangle.
void ResetClip() {
    platform::GfxObject region = platform::MakeRectRegion(drawState.clientRect);
    platform::SelectClip(drawState.dc, region);
    platform::DeleteObject(region);
}

// Clips intersect, so successive calls only narrow the area until ResetClip.
void ClipRectangle(const Bounds& rect) { platform::IntersectClip(drawState.dc, ToRect(rect)); }

// The midpoint circle plots eight symmetric points per step until x passes y; r = 0 plots the
// centre eight times and then stops as y drops to -1.
void DrawCircle(int cx, int cy, int r) {
    if (r < 0) return;
    int x = 0, y = r, d = 3 - 2 * r;
    while (x <= y) {
        DrawPixel(cx + x, cy + y);
        DrawPixel(cx - x, cy + y);
        DrawPixel(cx + x, cy - y);
        DrawPixel(cx - x, cy - y);
        DrawPixel(cx + y, cy + x);
        DrawPixel(cx - y, cy + x);
        DrawPixel(cx + y, cy - x);
        DrawPixel(cx - y, cy - x);
        if (d >= 0) {
            d += 4 - 4 * y;
            y -= 1;
        }
        d += 4 * x + 6;
        x += 1;
    }
}

void FillDisc(int cx, int cy, int diameter) {
    if (diameter < 1) return;
    // Radius diameter / 2 rounds the square into a disc, with at least 1 so that a diameter of 1
    // does not take the square path; diameter 9 gives a 9-pixel box at cx - 4 with radius 4.
    DrawRectangle(Bounds{cx - diameter / 2, cy - diameter / 2, diameter, diameter}, diameter / 2 > 0 ? diameter / 2 : 1);
}

void DrawDisc(int cx, int cy, int diameter) {
    const int half = diameter / 2;
    platform::GfxObject old = platform::SelectObject(drawState.dc, GetBackBrush());
    // The box spans 2 * half, so an odd diameter loses a pixel: 9 gives a box 8 pixels wide.
    platform::Ellipse(drawState.dc, Rect{cx - half, cy - half, cx + half, cy + half});
    if (old) platform::SelectObject(drawState.dc, old);
}

void ComputeEllipsePoints(int cx, int cy, float a, float b, float angle, int scaleX, int scaleY,
                          std::int32_t xs[kEllipsePoints], std::int32_t ys[kEllipsePoints]) {
    const double theta = angle * kDegToRad;
    const double c = std::cos(theta), s = std::sin(theta);
    for (int i = 0; i < kEllipsePoints; ++i) {
        // Points are sampled every 0.3 radians, rotated by `angle` degrees, then scaled. The +0.5
        // is added before scaling, so scaleX 2 shifts by 1, and the cast truncates toward zero.
        const double t = i * 0.3;
        const double X = a * std::cos(t), Y = b * std::sin(t);
        xs[i] = static_cast<std::int32_t>((X * c - Y * s + 0.5) * scaleX + cx);
        ys[i] = static_cast<std::int32_t>((X * s + Y * c + 0.5) * scaleY + cy);
    }
}

void DrawEllipse(int cx, int cy, float a, float b, float angle, int scaleX, int scaleY) {
    // Non-finite or huge axes are rejected before the float-to-int conversions in
    // ComputeEllipsePoints. Consecutive points are then joined with DrawLine.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(angle) || std::fabs(a) > 1e6f || std::fabs(b) > 1e6f)
        return;
    std::int32_t xs[kEllipsePoints], ys[kEllipsePoints];
    ComputeEllipsePoints(cx, cy, a, b, angle, scaleX, scaleY, xs, ys);
    for (int i = 1; i < kEllipsePoints; ++i) DrawLine(xs[i - 1], ys[i - 1], xs[i], ys[i]);
}
