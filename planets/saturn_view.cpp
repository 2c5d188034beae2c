/*
 * Computes Saturn's ring tilt and the five satellites' places on circular orbits in the ring plane
 * from low-order time series, then draws them. ComputeSaturnAspect derives Saturn's geocentric
 * place, the ring plane's orientation, the tilt B and, for each moon, X, Y and a disc code.
 * DrawSaturn scales these into pixel offsets, or into a ring width, returning early in compute
 * mode. Otherwise it draws the ring-strip cell chosen by the tilt, drawing moons behind the planet
 * first so the rings cover them and the rest afterwards, and places labels around reserved areas.
 * Text, colour, font and clip state are saved before drawing and restored after.
 */
#include "planets/saturn_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/time_scales.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "sky/engine/star_layers.h"

namespace {

using platform::Color;

struct SaturnMoonElements {
    const char* name;
    const char* label;
    double L0, N, n, a;
    int colourIndex;
};
// Mean longitude at 1900.0, whole turns per century, the remainder per century, radius.
constexpr SaturnMoonElements kMoons[kSaturnViewMoons] = {
    {"Enceladus", "E", 187.76, 9596160, 124.126763, 4.1, -3},
    {"Tethys", "Te", 355.32, 6964920, 322.62375, 5.08, 0},
    {"Dione", "D", 191.71, 4804200, 114.885173, 6.51, 3},
    {"Rhea", "R", 101.37, 2910600, 80.467853, 9.09, 6},
    {"Titan", "Ti", 271.66, 824400, 225.475797, 21.1, 9},
};

// Y is stretched by this in the disc test, making the flattened disc a unit circle.
constexpr double kSaturnFlattening = 1.108601;
constexpr int kRingStrip = 6008;  // 10 cells of 32 x 15, north face above the south face
// Dot bitmap used only at a DPI factor of 1.
constexpr int kSatelliteDot = 4038;

double Rad(double degrees) { return degrees * kDegToRad; }

}  // namespace

void ComputeSaturnAspect(double jde, SaturnAspect* out) {
    // T counts Julian centuries of TT from 2415020. Whole-turn rates multiply only F, the fraction
    // of T: dropping floor(T) removes a multiple of 36000° (100 turns) or 1080° (3 turns), which
    // changes no angle.
    const double T = (jde - 2415020.0) / 36525.0;
    const double F = T - std::floor(T);
    const double M = Rad(358.47583 + 36000.0 * F - 0.95025 * T);
    const double eps = Rad(23.452294 - 0.0130125 * T);
    const double Ms = Rad(175.46622 + 1080.0 * F + 141.55147 * T);
    const double l = NormalizeRadians(Rad(266.564 + 1080.0 * F + 143.509884 * T) + 0.11178 * std::sin(Ms) +
                                      0.0039046151250000005 * std::sin(2 * Ms));
    const double L = NormalizeRadians(Rad(99.697 + 36000.0 * F + 0.76892 * T) + 0.0335 * std::sin(M) +
                                      0.00035070312500000005 * std::sin(2 * M));
    const double rho = std::sqrt(92.29319023400902 - 19.109494 * std::cos(L - l));
    // Geocentric longitude from Saturn's heliocentric l, corrected by the parallax term sin(L − l)
    // / rho.
    const double lambda = l - std::asin(std::sin(L - l) / rho);
    const double beta = 0.04345869837465881 * std::sin(l - Rad(112.79 + 0.87 * T)) * 9.554747 / rho;
    // Ecliptic to equatorial with obliquity eps; atan2 keeps alpha in the right quadrant.
    const double alpha = std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda));
    const double delta = std::asin(std::sin(lambda) * std::cos(beta) * std::sin(eps) + std::sin(beta) * std::cos(eps));
    // tau is proportional to rho and is later subtracted from both time arguments of each moon.
    const double tau = rho * 1.582572709324914e-7;

    const double i = 0.4900884539600077;
    const double node = Rad(168.12 + 1.4 * T);
    const double c = std::cos(i) * std::cos(eps) - std::cos(node) * std::sin(i) * std::sin(eps);
    const double P = std::atan(std::sqrt(1 - c * c) / c);
    const double E = std::atan(std::sin(node) * std::sin(i) /
                               (std::cos(node) * std::sin(i) * std::cos(eps) + std::cos(i) * std::sin(eps))) +
                     kPi;
    const double U0 = std::atan(std::sin(node) * std::sin(eps) /
                                (std::cos(node) * std::cos(i) * std::sin(eps) + std::sin(i) * std::cos(eps)));
    // B is the Earth's elevation above the ring plane (the tilt), and U its angle along that
    // plane, both measured in the frame set by P and E.
    const double B = std::asin(std::sin(alpha - E) * std::cos(delta) * std::sin(P) - std::sin(delta) * std::cos(P));
    const double U = std::atan2(std::sin(alpha - E) * std::cos(delta) * std::cos(P) + std::sin(delta) * std::sin(P),
                                std::cos(alpha - E) * std::cos(delta));
    out->tilt = B * kRadToDeg;
    for (int k = 0; k < kSaturnViewMoons; ++k) {
        const SaturnMoonElements& e = kMoons[k];
        // N is whole turns per century, so it multiplies only the fractional F − tau, for the same
        // reason as the 36000 above.
        const double Lk = e.L0 + e.N * (F - tau) + e.n * (T - tau);
        const double u = NormalizeRadians(Rad(Lk) - node + U0);
        const double X = e.a * std::sin(u - U);
        // Y is X's orthogonal partner foreshortened by sin B; at B = 0 every moon lies on the ring
        // line.
        const double Y = e.a * std::cos(u - U) * std::sin(B);
        out->x[k] = X;
        out->y[k] = Y;
        int code = 0;
        // Example: X = 0.5, Y = 0.7 gives √(0.25 + 0.602) ≈ 0.923 ≤ 1, so the moon is over the
        // disc.
        if (std::sqrt(X * X + kSaturnFlattening * Y * kSaturnFlattening * Y) <= 1.0) {
            const double beyond = NormalizeRadians(u - U + kPi);
            // beyond falls within (π/2, 3π/2) exactly when cos(u − U) > 0, which gives code 5,
            // behind; otherwise 1.
            code = beyond > 1.571 && beyond < 4.712 ? 5 : 1;
        }
        out->codes[k] = code;
    }
}

// Maps |tilt| onto bands: tilt −12 gives 12, first below 15.5 at cell 6; 25.5 or more gives cell
// 9.
int SaturnRingCell(double tiltDegrees) {
    static constexpr double kBands[9] = {0.5, 1.5, 2.5, 4.0, 6.5, 10.5, 15.5, 20.5, 25.5};
    const double b = std::fabs(tiltDegrees);
    for (int cell = 0; cell < 9; ++cell)
        if (b < kBands[cell]) return cell;
    return 9;
}

int SaturnRingRow(double tiltDegrees, int ySign) {
    // A tilt of exactly 0 takes row 1; ySign < 0 swaps the rows.
    const int row = tiltDegrees > 0 ? 0 : 1;
    return ySign < 0 ? 1 - row : row;
}

namespace {

void DrawText(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }
int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

void DrawMoonDot(int k, int x, int y) {
    // At a DPI factor of 1 the bitmap dot is used; otherwise a star drawn in the moon's colour
    // index.
    if (GetDpiFactor() == 1)
        DrawBitmapTransparent(kSatelliteDot, x, y);
    else
        DrawStar(GetCurrentDrawWindow(), 5, 6, kMoons[k].colourIndex, x, y);
}

// Half the side of a moon's dot, which its label keeps clear of.
int MoonDotHalf() { return GetDpiFactor() == 1 ? 2 : 3 * Sx(1); }

// The planet and its rings centred on (cx, cy); returns where they stand (nothing when the
// picture is missing).
Bounds DrawRings(int cx, int cy, double tilt, int ySign) {
    // The strip is ten cells across and two rows down; the cell's size comes from the loaded
    // bitmap, and the offscreen copy is released right after use.
    DrawWindow* strip = LoadBitmap16(kRingStrip);
    if (!strip) return Bounds{};
    const int cell = SaturnRingCell(tilt), row = SaturnRingRow(tilt, ySign);
    const int w = strip->width / 10, h = strip->height / 2;
    CopyBitsTransparent(strip, GetCurrentDrawWindow(), Bounds{cell * w, row * h, w, h}, cx - w / 2, cy - h / 2);
    DeleteOffscreen(strip);
    // These bounds are what the labels keep clear of.
    return Bounds{cx - w / 2, cy - h / 2, w, h};
}

}  // namespace

void DrawSaturn(const Instant& instant, int x, int y, int width, int height,
                double outX[kSaturnViewMoons], double outY[kSaturnViewMoons], int outCodes[kSaturnViewMoons],
                int mode, const Color colours[kSaturnViewMoons], int xSign, int ySign) {
    const double jde = instant.jdTt;
    SaturnAspect aspect{};
    ComputeSaturnAspect(jde, &aspect);
    const double dpi = GetDpiFactor();
    // Pixels per Saturn radius, grown with the DPI factor.
    const double scale = 3.52685 * dpi;
    // Only modes 0 and 2 compute satellite offsets.
    const bool satellites = mode == kSaturnCompute || mode == kSaturnSatellites;
    for (int k = 0; k < kSaturnViewMoons; ++k) {
        if (satellites) {
            // Example: X = 2 at DPI factor 1 with xSign 1 gives −7.05 px, so positive X (east) is
            // drawn to the left of centre.
            outX[k] = -(xSign * aspect.x[k] * scale);
            outY[k] = -(ySign * aspect.y[k] * scale);
            outCodes[k] = aspect.codes[k];
        } else {
            // Example: tilt −12.3 at DPI factor 1 gives trunc(18.45) = 18, stored as −18 in every
            // outX entry.
            const double ring = std::trunc(1.5 * dpi * std::fabs(aspect.tilt));
            outX[k] = aspect.tilt < 0 ? -ring : ring;
            outY[k] = 0;
        }
    }
    if (mode != kSaturnSatellites && mode != kSaturnRings) return;

    // −1 marks that no font was changed and none is to be restored.
    const int previousFont = dpi > 1 ? SetFont(4) : -1;
    const Color previousText = SetTextColor(colours[0]);
    const int previousTransparent = SetTextTransparent(1);
    const Color previousFore = SetForeColor(platform::Rgb(0, 0, 0));
    const Bounds view{x, y, width, height};
    // Clears the view to colour 0, then clips all further drawing to it.
    DrawRectangle(view, 0);
    ClipRectangle(view);
    const int cx = x + width / 2, cy = y + height / 2;
    // Offsets are truncated toward zero to whole pixels.
    auto at = [&](int k, int* px, int* py) {
        *px = cx + static_cast<int>(outX[k]);
        *py = cy + static_cast<int>(outY[k]);
    };

    // Moons behind the disc are drawn before the rings so the transparent ring bitmap covers them.
    if (mode == kSaturnSatellites) {
        for (int k = 0; k < kSaturnViewMoons; ++k) {
            if (outCodes[k] != 5) continue;
            int px, py;
            at(k, &px, &py);
            DrawMoonDot(k, px, py);
        }
    }
    const Bounds rings = DrawRings(cx, cy, aspect.tilt, ySign);
    if (mode == kSaturnSatellites) {
        // The moons' labels keep clear of the legend, the rings and every moon's dot, and
        // are left out where the moons crowd.
        LabelSpace labels{view, {}};
        ReserveLabelSpace(labels, rings);
        // The first three names run rightwards from the left edge with four-pixel gaps; the rest
        // run leftwards from the right edge.
        int left = x + 1;
        for (int k = 0; k < 3; ++k) {
            SetTextColor(colours[k]);
            DrawText(kMoons[k].name, left, y + 2);
            ReserveLabelSpace(labels, StringBox(kMoons[k].name, left, y + 2));
            left += TextWidth(kMoons[k].name) + 4;
        }
        int right = x + width;
        for (int k = 3; k < kSaturnViewMoons; ++k) {
            right -= TextWidth(kMoons[k].name) + 4;
            SetTextColor(colours[k]);
            DrawText(kMoons[k].name, right, y + 2);
            ReserveLabelSpace(labels, StringBox(kMoons[k].name, right, y + 2));
        }
        // Moons in front, or off the disc, are drawn after the rings, so they sit on top.
        for (int k = 0; k < kSaturnViewMoons; ++k) {
            if (outCodes[k] == 5) continue;
            int px, py;
            at(k, &px, &py);
            DrawMoonDot(k, px, py);
        }
        // All dots are reserved before any label is placed, so no label can cover a moon placed
        // later.
        const int half = MoonDotHalf();
        for (int k = 0; k < kSaturnViewMoons; ++k) {
            int px, py;
            at(k, &px, &py);
            ReserveLabelSpace(labels, Bounds{px - half, py - half, 2 * half + 1, 2 * half + 1});
        }
        for (int k = 0; k < kSaturnViewMoons; ++k) {
            int px, py;
            at(k, &px, &py);
            // A moon the planet hides has no label.
            if (outCodes[k] == 5 && BoundsOverlap(rings, Bounds{px, py, 1, 1})) continue;
            SetTextColor(colours[k]);
            // The label's offset clears the dot by one scaled pixel.
            DrawPlacedLabel(labels, kMoons[k].label, px, py, half + Sx(1));
        }
    } else {
        const double b = std::fabs(aspect.tilt);
        const int whole = static_cast<int>(b);
        char text[32];
        // The tenths are truncated, not rounded: 12.37 shows as 12.3.
        std::snprintf(text, sizeof text, "Tilt %d.%d\xb0", whole, static_cast<int>((b - whole) * 10));
        SetTextColor(colours[0]);
        DrawText(text, x + 1, y + 2);
    }

    // State is restored in reverse order of saving, then the clip is cleared with an empty object.
    SetForeColor(previousFore);
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
    if (previousFont >= 0) SetFont(previousFont);
    platform::SelectClip(GetDrawDC(), platform::GfxObject{});
}
