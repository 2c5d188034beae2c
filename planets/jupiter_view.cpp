/*
 * Computes where Jupiter's four Galilean moons, their shadows and their views from the Sun lie at
 * an instant, and classifies each moon as transiting, casting a shadow, eclipsed or occulted.
 * DrawJupiter runs ComputeGalileanSatellites and then ClassifyGalileanPhenomena, which leaves its
 * results in jupiterMoonFlags and jupiterShadowFlags on every call, whether or not it draws. When
 * drawing, moons behind the planet go down first, then the disc cell that RedSpotCell picks from
 * the Red Spot's transit times, then the front moons with their shadows, then the labels. The disc
 * strip is cached in satelliteSprites[0] and keyed by stripKey, so a change of zoom or mirroring
 * reloads it.
 */
#include "planets/jupiter_view.h"

#include <cmath>
#include <cstring>

#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "planets/mars_view.h"
#include "planets/planets_services.h"
#include "planets/red_spot.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "sky/globe/angle_icons.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/star_layers.h"

// Each name fits in 10 chars with its terminator; LabelSatellite takes the first letter as the
// moon's initial.
const char kGalileanNames[kGalileanCount][10] = {"Io", "Europa", "Ganymede", "Callisto"};
// Rewritten by every DrawJupiter call; the drawing loops read them to pick back, front or hidden
// moons.
int jupiterMoonFlags[kGalileanCount] = {0, 0, 0, 0};
int jupiterShadowFlags[kGalileanCount] = {0, 0, 0, 0};

namespace {

using platform::Color;

// Jupiter's polar flattening as the ratio of equatorial to polar radius.
constexpr double kJupiterFlattening = 1.071374;

// Bitmap numbers for LoadBitmap16; each strip holds kRedSpotCells cells side by side, and
// DrawJupiterDisc derives the cell width from the loaded strip's own width.
constexpr int kCloseZoomStrip = 1897;  // 29 cells of 48 x 44
constexpr int kWideZoomStrip = 1870;   // 29 cells of 12 x 11
// Used to centre the disc cell on the moons' origin and to reserve its label space.
constexpr int kCloseCellWidth = 48, kCloseCellHeight = 44;
constexpr int kWideCellWidth = 12, kWideCellHeight = 11;
constexpr int kSatelliteDot = 4038;
constexpr int kShadowSpot = 6006;
constexpr int kRedSpotCells = 29;

// The disc strip in satelliteSprites[0] was loaded for these settings.
struct StripKey {
    double zoom = 0.0;
    int xSign = 0, ySign = 0;
};
// Consulted only while satelliteSprites[0] holds a strip; when the slot is null a strip is loaded
// and this key is rewritten.
StripKey stripKey;

// Normalizes first, so mean-motion terms that grow to thousands of degrees become one turn before
// the sines.
double Deg(double degrees) { return NormalizeDegrees(degrees) * kDegToRad; }

// Every Y is already stretched by the flattening, so this unit-circle test checks against
// Jupiter's oblate outline.
bool InsideDisc(double x, double y) { return x * x + y * y < 1.0; }

// An exact comparison: only a zoom of exactly 22 uses the large strip and the large dots, and
// every other zoom uses the small ones.
bool CloseZoom(double zoom) { return zoom == 22.0; }

}  // namespace

// Meeus, Astronomical Algorithms (2nd ed.), chapter 44, the low-accuracy method; the
// constants as the book prints them (cross-checked with astronomia's jupitermoons module,
// MIT licence).
void ComputeGalileanSatellites(double d, GalileanPositions* out) {
    const double V = Deg(172.74 + 0.00111588 * d);
    const double M = Deg(357.529 + 0.9856003 * d);
    const double N = Deg(20.020 + 0.0830853 * d + 0.329 * std::sin(V));
    const double J = Deg(66.115 + 0.9025179 * d - 0.329 * std::sin(V));
    const double A = (1.915 * std::sin(M) + 0.020 * std::sin(2 * M)) * kDegToRad;
    const double B = (5.555 * std::sin(N) + 0.168 * std::sin(2 * N)) * kDegToRad;
    const double K = J + A - B;
    const double R = 1.00014 - 0.01671 * std::cos(M) - 0.00014 * std::cos(2 * M);
    const double r = 5.20872 - 0.25208 * std::cos(N) - 0.00611 * std::cos(2 * N);
    // Earth–Jupiter distance in AU, from the triangle of the Sun–Earth side R and the Sun–Jupiter
    // side r with angle K; psi is the angle at Jupiter.
    const double delta = std::sqrt(r * r + R * R - 2 * r * R * std::cos(K));
    const double psi = std::asin(R / delta * std::sin(K));
    const double lambda = Deg(34.35 + 0.083091 * d + 0.329 * std::sin(V)) + B;
    const double Ds = 3.12 * kDegToRad * std::sin(lambda + 42.8 * kDegToRad);
    const double De = Ds - 2.22 * kDegToRad * std::sin(psi) * std::cos(lambda + 22.0 * kDegToRad) -
                      1.30 * kDegToRad * (r - delta) / delta * std::sin(lambda - 100.5 * kDegToRad);
    // Moves the instant back by the light time, delta AU at about 173 AU per day, so the moons are
    // placed where they were when their light left.
    const double dd = d - delta / 173.0;
    const double u1 = Deg(163.8069 + 203.4058646 * dd) + psi - B;
    const double u2 = Deg(358.4140 + 101.2916335 * dd) + psi - B;
    const double u3 = Deg(5.7176 + 50.2345180 * dd) + psi - B;
    const double u4 = Deg(224.8092 + 21.4879800 * dd) + psi - B;
    const double G = Deg(331.18 + 50.310482 * dd);
    const double H = Deg(87.45 + 21.569231 * dd);
    // Each mean angle gets its main perturbation term; radius is each orbit's size in Jupiter
    // radii, corrected by the matching term.
    const double u[kGalileanCount] = {
        u1 + 0.473 * kDegToRad * std::sin(2 * (u1 - u2)),
        u2 + 1.065 * kDegToRad * std::sin(2 * (u2 - u3)),
        u3 + 0.165 * kDegToRad * std::sin(G),
        u4 + 0.843 * kDegToRad * std::sin(H),
    };
    const double radius[kGalileanCount] = {
        5.9057 - 0.0244 * std::cos(2 * (u1 - u2)),
        9.3966 - 0.0882 * std::cos(2 * (u2 - u3)),
        14.9883 - 0.0216 * std::cos(G),
        26.3627 - 0.1939 * std::cos(H),
    };
    // Shared by all four moons: the Y offset between a moon and its shadow per unit of orbit
    // radius, stretched like every Y.
    const double shadowShift = std::cos(psi) * std::sin(De - Ds) * kJupiterFlattening;
    for (int i = 0; i < kGalileanCount; ++i) {
        const double ui = NormalizeRadians(u[i]);
        const double ri = radius[i];
        out->u[i] = ui;
        out->x[i] = ri * std::sin(ui);
        out->y[i] = -ri * std::cos(ui) * std::sin(De) * kJupiterFlattening;
        // The shadow is shifted away from the Sun and the Sun's view of the moon toward it, each
        // by ri sin psi in X; with psi near 0 all three points nearly coincide.
        out->shadowX[i] = out->x[i] - ri * std::sin(psi);
        out->shadowY[i] = out->y[i] + ri * shadowShift;
        out->sunX[i] = out->x[i] + ri * std::sin(psi);
        out->sunY[i] = out->y[i] - ri * shadowShift;
    }
}

// The tests run in order and later ones overwrite code. The u windows make shadows combine only
// with a transit or with no phenomenon. For example, u = 0.2 with the moon and its shadow both on
// the disc gives kTransit and then kTransitAndShadow.
void ClassifyGalileanPhenomena(const GalileanPositions& p, int codes[kGalileanCount], int moonFlags[kGalileanCount],
                               int shadowFlags[kGalileanCount]) {
    for (int i = 0; i < kGalileanCount; ++i) {
        const double u = p.u[i];
        int code = kNoPhenomenon;
        // The default flag comes from u alone: between 1.571 and 4.712 rad, the quarter turns
        // either side of pi, the moon is on the far half and gets the negative flag.
        moonFlags[i] = (u > 1.571 && u < 4.712) ? -(i + 1) : i + 1;
        shadowFlags[i] = 0;
        // Later tests override earlier ones.
        if (InsideDisc(p.sunX[i], p.sunY[i]) && u > 1.58 && u < 4.71) {
            // An eclipsed moon gets flag 0, which keeps it out of both drawing loops and the
            // labels.
            moonFlags[i] = 0;
            code = kEclipse;
        }
        if (InsideDisc(p.x[i], p.y[i])) {
            // An occultation needs u within about 0.35 rad of pi; a moon over the disc at other
            // angles keeps its earlier code.
            if (u > 2.79 && u < 3.49) {
                moonFlags[i] = 0;
                code = kOccultation;
            } else if (u > 5.93 || u < 0.35) {
                code = kTransit;
            }
        }
        // A shadow counts only for u from 5.23 round through 0 to 1.04 rad.
        if (InsideDisc(p.shadowX[i], p.shadowY[i]) && (u > 5.23 || u < 1.04)) {
            shadowFlags[i] = i + 1;
            code = code == kTransit ? kTransitAndShadow : kShadowOnly;
        }
        codes[i] = code;
    }
}

// Folds dt into one rotation centred on the transit. The front half (|dt| up to a quarter
// rotation, 2.481986 h) maps onto cells 0..23 at 23 / (2 x 2.481986) cells per hour. Each back
// quarter gets three more cells, 23..26 after the transit and 26..29 before it, clamped to 28.
// E.g. dt = 0 gives 11 (17 mirrored); dt = 14.0 folds to 4.072 and gives 23 + 1.590 x 1.2087 = 24.
int RedSpotCell(double dt, int xSign) {
    constexpr double kRotation = 9.927943;
    constexpr double kHalfFace = 2.481986;
    while (dt > kRotation / 2) dt -= kRotation;
    while (dt < -kRotation / 2) dt += kRotation;
    int cell;
    if (std::fabs(dt) <= kHalfFace)
        cell = static_cast<int>((dt + kHalfFace) * 4.633385395126041);
    else if (dt > 0)
        cell = static_cast<int>((dt - kHalfFace) * 1.2087094770075253 + 23);
    else
        cell = static_cast<int>((dt + kHalfFace) * 1.2087094770075253 + 29);
    // DrawJupiterDisc reverses the column order again for a mirrored strip, so a mirrored cell c
    // is drawn from column c of the mirrored picture.
    if (xSign < 0) cell = 28 - cell;
    if (cell > 28) cell = 28;
    if (cell < 0) cell = 0;
    return cell;
}

// Reloads when the cached strip was made for another zoom or another pair of signs; a failed load
// or mirror draws nothing.
int DrawJupiterDisc(double, int frame, int x, int y, int xSign, int ySign) {
    const double zoom = planetView.zoom;
    if (satelliteSprites[0] &&
        (stripKey.zoom != zoom || stripKey.xSign != xSign || stripKey.ySign != ySign)) {
        DeleteOffscreen(satelliteSprites[0]);
        satelliteSprites[0] = nullptr;
    }
    if (!satelliteSprites[0]) {
        DrawWindow* strip = LoadBitmap16(CloseZoom(zoom) ? kCloseZoomStrip : kWideZoomStrip);
        if (!strip) return 1;
        if (xSign < 0 || ySign < 0) {
            DrawWindow* mirrored = MirrorOffscreen(strip, xSign < 0, ySign < 0);
            if (mirrored == strip) {  // could not be mirrored: never draw it the wrong way
                DeleteOffscreen(strip);
                return 1;
            }
            strip = mirrored;
        }
        satelliteSprites[0] = strip;
        // The key is set only once a strip is stored, so after a failure the slot stays null and
        // the next call tries again.
        stripKey = {zoom, xSign, ySign};
    }
    DrawWindow* strip = satelliteSprites[0];
    // The width of one of the 29 side-by-side cells; a strip narrower than 29 pixels gives 0 and
    // nothing is drawn.
    const int cellWidth = strip->width / kRedSpotCells;
    if (frame < 0 || frame >= kRedSpotCells || cellWidth <= 0) return 1;
    // A mirrored strip has its cells in the reverse order.
    const int column = xSign < 0 ? kRedSpotCells - 1 - frame : frame;
    CopyBits(strip, GetCurrentDrawWindow(), Bounds{column * cellWidth, 0, cellWidth, strip->height}, x, y, 0);
    return 1;
}

namespace {

// At close zoom on a scaled screen a drawn star replaces the bitmap, which is placed one pixel up
// and left of the point.
void DrawSatelliteDot(int x, int y, bool close) {
    if (close && GetDpiFactor() != 1)
        DrawStar(GetCurrentDrawWindow(), 3, 6, 0, x, y);
    else
        DrawBitmapTransparent(kSatelliteDot, x - 1, y - 1);
}

// A moon's colour as its texts show it: darkened where the view's ground is lighter, so
// that Io's yellow reads on the day's white.
Color MoonTextColour(int i) {
    return ReadableTextColour(planetView.satelliteColours[i], planetView.colours.stripBackground);
}

// A moon's initial beside its dot, where it meets no other label, the disc or a dot; left
// out where the moons crowd.
void LabelSatellite(LabelSpace& space, int i, int x, int y, int gap) {
    const char initial[2] = {kGalileanNames[i][0], '\0'};
    const Color previous = SetTextColor(MoonTextColour(i));
    DrawPlacedLabel(space, initial, x, y, gap);
    SetTextColor(previous);
}

}  // namespace

int DrawJupiter(int viewWidth, int top, const Observer& observer, const Instant& instant, double* outX, double* outY,
                int* outCodes, int draw, int xSign, int ySign) {
    // d counts UT days from J2000, the argument the satellite theory takes.
    const double d = instant.jdUt - kJ2000;
    GalileanPositions p{};
    ComputeGalileanSatellites(d, &p);
    int codes[kGalileanCount];
    // Fills the global flag arrays on every call, so the events list can read them after a call
    // with drawing off.
    ClassifyGalileanPhenomena(p, codes, jupiterMoonFlags, jupiterShadowFlags);
    for (int i = 0; i < kGalileanCount; ++i) {
        if (outX) outX[i] = -xSign * p.x[i];
        if (outY) outY[i] = ySign * p.y[i];
        if (outCodes) outCodes[i] = codes[i];
    }
    // With draw 0 nothing below runs: no screen size, colour, font or clip is touched.
    if (!draw) return 1;

    SetPlanetColors();
    // Drawn outside the planet view (the object information form) the screen gives the size:
    // a window's draw target has none of its own.
    if (planetView.screenWidth <= 0 || planetView.screenHeight <= 0)
        GetScreenSize(&planetView.screenWidth, &planetView.screenHeight);
    // Font 4 is used only on scaled screens; -1 records that no font has to be restored.
    const int previousFont = GetDpiFactor() > 1 ? SetFont(4) : -1;
    // The view stops 22 scaled units above the bottom of the screen.
    const Bounds view{0, top, viewWidth, planetView.screenHeight - 22 * Sy(1) - top};
    const Color previousFore = SetForeColor(planetView.colours.stripBackground);
    DrawRectangle(view, 0);
    ClipRectangle(view);
    const int previousTransparent = SetTextTransparent(1);

    // The moons' labels keep clear of the legend, the disc and every moon's dot.
    LabelSpace labels{view, {}};
    // Legend names start at x = 3, each in its moon's colour and reserved so that no initial lands
    // on it; x advances by each box's width plus 4.
    int x = 3;
    for (int i = 0; i < kGalileanCount; ++i) {
        const Color previous = SetTextColor(MoonTextColour(i));
        const int length = static_cast<int>(std::strlen(kGalileanNames[i]));
        DrawString(kGalileanNames[i], length, x, top + 2);
        SetTextColor(previous);
        const Bounds box = StringBox(kGalileanNames[i], x, top + 2);
        ReserveLabelSpace(labels, box);
        x += box.width + 4;
    }

    const double zoom = planetView.zoom;
    const bool close = CloseZoom(zoom);
    // Centres a 240-unit field in the view with the planet 120 units in; one Jupiter radius is
    // zoom pixels, flipped by the signs.
    const int offset = (viewWidth - 240 * Sx(1)) / 2;
    const int cy = top + 24 * Sy(1) + 13 * Sy(1);
    auto pixelX = [&](double X) { return offset + static_cast<int>(120 * Sx(1) + X * xSign * zoom); };
    auto pixelY = [&](double Y) { return static_cast<int>(cy - Y * ySign * zoom); };

    // Moons behind the planet are drawn first so the disc drawn next covers them; flag-0 moons are
    // skipped here and in every later loop.
    for (int i = kGalileanCount - 1; i >= 0; --i)
        if (jupiterMoonFlags[i] < 0) DrawSatelliteDot(pixelX(p.x[i]), pixelY(p.y[i]), close);

    int transitHours[kRedSpotTransits], transitMinutes[kRedSpotTransits];
    ComputeRedSpotTransits(observer, instant, transitHours, transitMinutes);
    // Hours since the date's first Red Spot transit: e.g. 14:30 with a transit at 12:00 gives 2.5,
    // just past the front quarter, so cell 23.
    const double dt = (instant.hour + instant.minute / 60.0) - (transitHours[0] + transitMinutes[0] / 60.0);
    const int cell = RedSpotCell(dt, xSign);
    // The disc's picture keeps its size at every screen scale, as the moons' distances do
    // (zoom pixels per radius): centred on the point the moons are placed from.
    const int cellWidth = close ? kCloseCellWidth : kWideCellWidth;
    const int cellHeight = close ? kCloseCellHeight : kWideCellHeight;
    DrawJupiterDisc(1.0, cell, pixelX(0.0) - cellWidth / 2, pixelY(0.0) - cellHeight / 2, xSign, ySign);
    ReserveLabelSpace(labels, Bounds{pixelX(0.0) - cellWidth / 2, pixelY(0.0) - cellHeight / 2, cellWidth, cellHeight});

    // Front moons (flag above 0) and their shadows come after the disc so they show over it; at
    // the wide zoom a shadow is one pixel in the background colour.
    for (int i = 0; i < kGalileanCount; ++i) {
        if (jupiterMoonFlags[i] < 1) continue;
        if (jupiterShadowFlags[i]) {
            const int sx = pixelX(p.shadowX[i]), sy = pixelY(p.shadowY[i]);
            if (close && GetDpiFactor() != 1) {
                DrawBitmapTransparent(kShadowSpot, sx - 1, sy - 1);
            } else {
                SetForeColor(planetView.colours.stripBackground);
                DrawPixel(sx, sy);
            }
        }
        DrawSatelliteDot(pixelX(p.x[i]), pixelY(p.y[i]), close);
    }
    // The initials last, each clear of what is drawn: the dots first kept free.
    const int dot = close && GetDpiFactor() != 1 ? 3 * Sx(1) : 2;
    // Every dot is reserved before any initial is placed, so one moon's initial cannot cover a
    // later moon's dot.
    for (int i = 0; i < kGalileanCount; ++i)
        if (jupiterMoonFlags[i] != 0)
            ReserveLabelSpace(labels, Bounds{pixelX(p.x[i]) - dot, pixelY(p.y[i]) - dot, 2 * dot + 1, 2 * dot + 1});
    for (int i = 0; i < kGalileanCount; ++i)
        if (jupiterMoonFlags[i] != 0) LabelSatellite(labels, i, pixelX(p.x[i]), pixelY(p.y[i]), dot + Sx(1));

    // Restores the text mode, font and pen that were changed above.
    SetTextTransparent(previousTransparent);
    if (previousFont >= 0) SetFont(previousFont);
    SetForeColor(previousFore);
    // No clip of our own left behind (ResetClip would clip an offscreen to nothing).
    platform::SelectClip(GetDrawDC(), platform::GfxObject{});
    return 1;
}

void ClosePlanetView() {
    // Puts back the chart background style kept in planetView before the view's bitmaps and sprite
    // slots are freed.
    SetPreferenceWord(pref::chartBackground, planetView.savedStarStyle);
    FreeSavedBitmap();
    FreeSatelliteSprites();
    FreeFeatureBitmap();
    FreeMarsViewRegionName();
}
