/*
 * Draws the planet view's time strip, in which each pixel row below layout.top stands for a later
 * instant after the strip's first instant, with the planet's stripe down the centre and up to five
 * curves beside it. GetStripLayout fixes how many rows make a unit. StripCurves gives the curve
 * offsets at each computed row, and DrawTimeStrip joins consecutive rows with line segments.
 * StripRowInstant and StripInstantRow convert between rows and instants so the cursor can sit on
 * the form's time. DrawPlanetView moves that cursor, keeping a copy of the screen rows under it in
 * cursorBand, and redraws the view area below the strip for the row's instant.
 */
#include "planets/time_strips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "astro/planet_positions.h"
#include "astro/planetary_theory.h"
#include "core/calendar.h"
#include "core/report.h"
#include "core/settings.h"
#include "planets/jupiter_view.h"
#include "planets/mars_ephemeris.h"
#include "planets/mars_view.h"
#include "planets/planet_view_form.h"
#include "planets/planet_view_state.h"
#include "planets/saturn_view.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/utilities.h"
#include "sky/engine/chart_overlays.h"
#include "sky/globe/globe_overlay.h"

namespace {

using platform::Color;

// The band saved under the cursor.
struct CursorBand {
    // Offscreen copy of the screen rows around the cursor, owned here and deleted by
    // DrawPlanetView or ForgetStripCursor; null when nothing is saved.
    DrawWindow* saved = nullptr;
    // Cursor row the band was taken around; the band itself starts one row above it.
    int y = -1;
};
// Shared across calls; a full redraw must forget it, because copying it back after a repaint would
// put stale pixels on the screen.
CursorBand cursorBand;

// The rows y-1, y and y+1 around the cursor.
constexpr int kBandRows = 3;

int StripeWidth(int mode) {
    switch (mode) {
    case kJupiterMode: return Sx(5);
    case kSaturnMode: return Sx(6);
    default: return Sx(10);
    }
}

// Minutes from the strip's first instant to a row. A unit is one day (1440 minutes), or 366 days
// on long strips: with 47 rows a unit, row 47 of a short strip is 1440 minutes, and row 10 of a
// long strip is 10 * 527040 / 47 = 112136 minutes.
std::int64_t RowMinutes(const StripLayout& layout, int rows) {
    const std::int64_t perUnit = layout.longStrip ? 366LL * 1440 : 1440;
    return rows * perUnit / layout.rowsPerUnit;
}

// A copy of first moved on by the given minutes through AddMinutes; the count is narrowed to int
// on the way.
StripInstant After(const StripInstant& first, std::int64_t minutes) {
    StripInstant t = first;
    AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, static_cast<int>(minutes));
    return t;
}

// The first instant of the strip for the form's date.
StripInstant StripStart(const StripLayout& layout) {
    const PlanetViewState& v = planetView;
    StripInstant first{v.year, v.month, v.day, 0, 0};
    // Long strips start on 1 January of the form's year, short ones at midnight of the form's
    // date.
    if (layout.longStrip) first.month = first.day = 1;
    return first;
}

// The area below the strip, down to Sy(22) above the client bottom; its height stops at 0 rather
// than going negative on a short client.
Bounds ViewArea(const StripLayout& layout, int width, int height) {
    const int top = layout.top + layout.height;
    return Bounds{0, top, width, std::max(0, height - Sy(22) - top)};
}

// Falls back to Sx(240) by Sy(320) while the screen size is unset (0 or less).
int ClientWidth() { return planetView.screenWidth > 0 ? planetView.screenWidth : Sx(240); }
int ClientHeight() { return planetView.screenHeight > 0 ? planetView.screenHeight : Sy(320); }

StripLayout CurrentLayout() {
    const PlanetViewState& v = planetView;
    return GetStripLayout(v.mode, v.subView, v.span, ClientHeight());
}

// Up to five curve offsets (pixels from the centre) at an instant; shown[i] false draws
// nothing for that curve. Returns the number of curves.
int StripCurves(const Observer& observer, const StripInstant& t, double offsets[5], bool shown[5],
                Color colours[5]) {
    const PlanetViewState& v = planetView;
    const Instant when = MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute);
    const int dpi = GetDpiFactor();
    // Every curve starts out shown, and each mode clears the ones it hides.
    std::fill(shown, shown + 5, true);
    switch (v.mode) {
    case kJupiterMode: {
        double x[kGalileanCount];
        int codes[kGalileanCount];
        DrawJupiter(0, 0, observer, when, x, nullptr, codes, 0, v.xSign, v.ySign);
        for (int i = 0; i < kGalileanCount; ++i) {
            // Jupiter's offsets are mirrored and scaled by 2 * dpi; a moon in eclipse or
            // occultation leaves a gap in its curve.
            offsets[i] = -2.0 * dpi * x[i];
            shown[i] = codes[i] != kEclipse && codes[i] != kOccultation;
            colours[i] = v.satelliteColours[i];
        }
        return kGalileanCount;
    }
    case kSaturnMode: {
        double x[kSaturnViewMoons], y[kSaturnViewMoons];
        int codes[kSaturnViewMoons];
        DrawSaturn(when, 0, 0, 0, 0, x, y, codes,
                   v.subView == 0 ? kSaturnCompute : 1, v.satelliteColours, v.xSign, v.ySign);
        for (int i = 0; i < kSaturnViewMoons; ++i) {
            offsets[i] = x[i];
            // Only sub-view 0 hides eclipsed or occulted moons; the other sub-view draws every
            // curve.
            shown[i] = v.subView != 0 || (codes[i] != kEclipse && codes[i] != kOccultation);
            colours[i] = v.satelliteColours[i];
        }
        return kSaturnViewMoons;
    }
    case kMarsMode: {
        if (v.subView == 0) {
            double x[kMarsMoonCount], y[kMarsMoonCount];
            int visible[kMarsMoonCount];
            DrawMarsMoons(when, 0, 0, 0, 0, x, y, visible, 0, v.satelliteColours, v.xSign, v.ySign);
            for (int i = 0; i < kMarsMoonCount; ++i) {
                offsets[i] = x[i];
                shown[i] = visible[i] != 0;
                colours[i] = v.satelliteColours[i];
            }
            return kMarsMoonCount;
        }
        BodyRecord mars{};
        ComputePlanet(observer, when, preferences.word[pref::coordinateMode], &mars, kBodyMars);
        // Two curves at plus and minus half the disc, which is 80 pixels per unit of
        // mars.diameter, rounded and then scaled by dpi: a diameter of 0.1 gives 8 * dpi on each
        // side.
        const double half = static_cast<int>(80 * mars.diameter + 0.5) * dpi;
        offsets[0] = half, offsets[1] = -half;
        colours[0] = colours[1] = v.satelliteColours[1];
        return 2;
    }
    case kPhaseMode: {
        const int body = kBodyMercury + v.subView;
        float positions[kOrbitBodyCount][3] = {};
        float equatorial[kOrbitBodyCount][2] = {};
        PlanetOrbitPosition(when.jdUt, positions, equatorial, kOrbitDistances, body, body);
        const double distance = positions[body][0];
        double magnitude = 0, fraction = 1, elongation = 0;
        PlanetPhase(body, distance, positions[body][1], positions[body][2], &magnitude, &fraction, &elongation);
        // The size curves sit at plus and minus the apparent diameter times 60, and the phase
        // curves at plus and minus 60 times the lit fraction, both rounded: a half-lit disc puts
        // its phase curves 30 pixels either side of the centre.
        const double size = static_cast<int>(ApparentDiameter(body, distance) * 60 + 0.5);
        const double phase = static_cast<int>(60 * fraction + 0.5);
        offsets[0] = size, offsets[1] = -size, offsets[2] = phase, offsets[3] = -phase;
        colours[0] = colours[1] = v.satelliteColours[3];
        colours[2] = colours[3] = v.satelliteColours[1];
        return 4;
    }
    // Other modes draw no curves, so their strip keeps only the bands and the stripe.
    default: return 0;
    }
}

// Colour of the odd bands: black in night mode, white otherwise. Even bands use lightBand.
Color OddBandColour() {
    return preferences.word[pref::nightMode] != 0 ? platform::Rgb(0, 0, 0) : platform::Rgb(255, 255, 255);
}

void DrawText(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

// The bands and their labels; returns nothing, draws over the strip area.
void DrawBands(const StripLayout& layout, int width) {
    const PlanetViewState& v = planetView;
    // Only span 0 labels its bands. It splits its single unit into 12 month bands on long strips
    // or four six-hour bands on short ones; other spans draw one band per unit.
    const int units = layout.height / layout.rowsPerUnit;
    const bool labelled = v.span == 0;
    const int perUnit = labelled ? (layout.longStrip ? 12 : 4) : 1;
    const int bands = std::max(1, units) * perUnit;
    static constexpr const char* kMonths[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    for (int b = 0; b < bands; ++b) {
        // Band edges come from integer division, and each band ends where the next begins, so the
        // bands leave no gap: with 188 rows a unit and 4 bands, band 1 runs from row 47 to row 94.
        const int y0 = layout.top + b * layout.rowsPerUnit / perUnit;
        const int y1 = layout.top + (b + 1) * layout.rowsPerUnit / perUnit;
        SetForeColor(b % 2 == 0 ? v.colours.lightBand : OddBandColour());
        DrawRectangle(Bounds{0, y0, width, y1 - y0}, 0);
        if (!labelled) continue;
        char text[8];
        // Labels at the right edge: the month letter for b % 12, or 0h, 6h, 12h and 18h from b %
        // 4.
        if (layout.longStrip) std::snprintf(text, sizeof text, "%s", kMonths[b % 12]);
        else std::snprintf(text, sizeof text, "%dh", (b % 4) * 6);
        DrawText(text, width - Sx(15), y0);
    }
}

// The view area for an instant, with the orientation signs and satellite colours.
void DrawViewArea(const Observer& observer, const StripLayout& layout, const StripInstant& t) {
    PlanetViewState& v = planetView;
    const Instant when = MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute);
    const Bounds area = ViewArea(layout, ClientWidth(), ClientHeight());
    switch (v.mode) {
    case kJupiterMode:
        DrawJupiter(area.width, area.y, observer, when, nullptr, nullptr, nullptr, 1, v.xSign, v.ySign);
        break;
    case kSaturnMode: {
        double x[kSaturnViewMoons], y[kSaturnViewMoons];
        int codes[kSaturnViewMoons];
        DrawSaturn(when, area.x, area.y, area.width, area.height, x, y, codes,
                   v.subView == 0 ? kSaturnSatellites : kSaturnRings, v.satelliteColours, v.xSign, v.ySign);
        break;
    }
    case kMarsMode: {
        if (v.subView == 0) {
            double x[kMarsMoonCount], y[kMarsMoonCount];
            int visible[kMarsMoonCount];
            DrawMarsMoons(when, area.x, area.y, area.width, area.height, x, y, visible, 1, v.satelliteColours, v.xSign,
                          v.ySign);
            break;
        }
        // The ephemeris values and Mars's diameter go to the globe overlay, which is drawn over a
        // cleared background.
        float cm = 0, pa = 0, de = 0;
        ComputeMarsPhysicalEphemeris(observer, when, &cm, &pa, &de);
        BodyRecord mars{};
        ComputePlanet(observer, when, preferences.word[pref::coordinateMode], &mars, kBodyMars);
        SetForeColor(v.colours.darkBackground);
        DrawRectangle(area, 0);
        DrawGlobeOverlay(area.x, area.y, area.width, area.height, cm, pa, de, mars.diameter, 1);
        break;
    }
    case kPhaseMode: {
        SetForeColor(platform::Rgb(0, 0, 0));
        DrawRectangle(area, 0);
        // The disc keeps inside its panel, a row of black round it: 43 units across it stood
        // out over the strip and under the clock row, the panel being 66 units high.
        const int radius = std::min(Sy(43), (std::min(area.width, area.height) - 3) / 2);
        int percent = 0, size = 0, elongation = 0;
        // No disc is drawn when the area leaves no room (radius 0 or less); the labels then show
        // zeros.
        if (radius > 0)
            DrawBodyPhaseDisc(observer, when, kBodyMercury + v.subView, 2 * radius, 2 * radius,
                              area.x + area.width / 2, area.y + area.height / 2, &percent, &size, &elongation);
        // The labels are drawn transparent in satellite colours, then the previous text colour and
        // transparency are put back.
        const int previousTransparent = SetTextTransparent(1);
        const Color previousText = SetTextColor(v.satelliteColours[1]);
        char text[32];
        const int line = Sy(13);
        std::snprintf(text, sizeof text, "Phase %d%%", percent);
        DrawText(text, Sx(2), area.y + Sy(2));
        SetTextColor(v.satelliteColours[3]);
        std::snprintf(text, sizeof text, "Size %d''", size);
        DrawText(text, Sx(2), area.y + Sy(2) + line);
        SetTextColor(v.satelliteColours[0]);
        std::snprintf(text, sizeof text, "Elong: %d\xB0", elongation);
        DrawText(text, Sx(2), area.y + Sy(2) + 2 * line);
        SetTextColor(previousText);
        SetTextTransparent(previousTransparent);
        break;
    }
    default: break;
    }
}

void DrawStripe(const StripLayout& layout, int width) {
    const int stripe = StripeWidth(planetView.mode);
    SetForeColor(planetView.colours.planetStripe);
    // Centred on width / 2 and as tall as the strip.
    DrawRectangle(Bounds{width / 2 - stripe / 2, layout.top, stripe, layout.height}, 0);
}

void ShowFields(const StripInstant& t) {
    char text[40];
    FormatDate(text, t.day, t.month, t.year);
    SetField(planet_view_form::kDate, text);
    // The % 100 keeps each part to two digits.
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour % 100, t.minute % 100);
    SetField(planet_view_form::kTime, text);
}

}  // namespace

bool IsLongStrip(int mode, int subView) {
    // Long strips, whose unit is a year: Saturn sub-view 1, Mars sub-view 3 and every phase
    // sub-view.
    return (mode == kSaturnMode && subView == 1) || (mode == kMarsMode && subView == 3) || mode == kPhaseMode;
}

bool IsStripSubView(int mode, int subView) {
    // Phase mode is a strip in every sub-view, as is sub-view 0 of any mode, along with the two
    // long-strip sub-views.
    if (mode == kPhaseMode) return true;
    if (subView == 0) return true;
    return (mode == kSaturnMode && subView == 1) || (mode == kMarsMode && subView == 3);
}

StripLayout GetStripLayout(int mode, int subView, int span, int clientHeight) {
    StripLayout layout;
    // The scale of one row, kept at least 1 so the fixed 14-row unit never reaches 0.
    const int s = Sy(1) > 0 ? Sy(1) : 1;
    layout.top = Sy(24);
    // The strip height is the client height less the fixed rows above and below it: a 320-row
    // client at scale 1 leaves 320 - 86 - 22 - 24 = 188 rows, or 208 in phase mode.
    layout.height = clientHeight - Sy(86) - Sy(22) - Sy(24);
    if (mode == kPhaseMode) layout.height += Sy(20);
    else if (mode == kMarsMode && subView == 3) layout.height -= Sy(23);
    layout.height = std::max(layout.height, 1);
    // Span 0 makes the whole strip one unit, span 1 two units and span 2 four units (188 rows give
    // 47 a unit); any other span uses 14 scaled rows per unit.
    switch (span) {
    case 0: layout.rowsPerUnit = layout.height; break;
    case 1: layout.rowsPerUnit = layout.height / 2; break;
    case 2: layout.rowsPerUnit = layout.height / 4; break;
    default: layout.rowsPerUnit = 14 * s; break;
    }
    // A client area too short for one row per unit still draws.
    layout.rowsPerUnit = std::max(layout.rowsPerUnit, 1);
    // Jupiter and Saturn compute every second row, the other modes every row.
    layout.rowStep = mode == kJupiterMode || mode == kSaturnMode ? 2 : 1;
    layout.longStrip = IsLongStrip(mode, subView);
    return layout;
}

bool StripRowInstant(const StripLayout& layout, int y, const StripInstant& first, StripInstant* out) {
    // Rows outside the strip have no instant, and *out is left untouched.
    if (y < layout.top || y >= layout.top + layout.height) return false;
    const std::int64_t rows = y - layout.top;
    std::int64_t minutes;
    if (layout.longStrip) {
        // The cursor counts 365 days a unit; rounded up so that the row comes back.
        const std::int64_t days = (rows * 365 + layout.rowsPerUnit - 1) / layout.rowsPerUnit;
        minutes = days * 1440;
    } else {
        // On short strips whole units are whole days, and the rest of the unit becomes minutes,
        // rounded up. With 47 rows a unit, row 60 is day 1 plus ceil(13 * 1440 / 47) = 399
        // minutes, and StripInstantRow maps 1839 minutes back to 1839 * 47 / 1440 = 60.
        const std::int64_t days = rows / layout.rowsPerUnit;
        const std::int64_t inDay = rows - days * layout.rowsPerUnit;
        minutes = days * 1440 + (inDay * 1440 + layout.rowsPerUnit - 1) / layout.rowsPerUnit;
    }
    *out = After(first, minutes);
    return true;
}

int StripInstantRow(const StripLayout& layout, const StripInstant& first, const StripInstant& at) {
    // Whole days between the two dates at midnight, from the difference of their Julian days
    // rounded to the nearest day.
    const double from = DateTimeToJD(first.year, first.month, first.day, 0, 0, 0, 0);
    const double to = DateTimeToJD(at.year, at.month, at.day, 0, 0, 0, 0);
    const std::int64_t days = std::llround(to - from);
    // Long strips ignore the time of day; each day is rowsPerUnit / 365 rows, rounded down.
    if (layout.longStrip) return layout.top + static_cast<int>(days * layout.rowsPerUnit / 365);
    // Short strips count minutes from the first midnight and scale them by rowsPerUnit / 1440,
    // rounded down.
    const std::int64_t minutes = days * 1440 + at.hour * 60 + at.minute;
    return layout.top + static_cast<int>(minutes * layout.rowsPerUnit / 1440);
}

void ForgetStripCursor() {
    // Deletes the saved band without copying it back and resets y to -1, for when the screen under
    // the band is about to change.
    if (cursorBand.saved) DeleteOffscreen(cursorBand.saved);
    cursorBand = CursorBand{};
}

void DrawTimeStrip(const Observer& observer) {
    PlanetViewState& v = planetView;
    SetPlanetColors();
    const StripLayout layout = CurrentLayout();
    v.rowsPerUnit = layout.rowsPerUnit;
    v.stripHeight = layout.height;
    const int width = ClientWidth();
    const StripInstant first = StripStart(layout);
    const StripInstant formTime{v.year, v.month, v.day, v.hour, v.minute};

    // Only a full redraw repaints the strip; otherwise only the cursor moves. The old band is
    // forgotten first, because the repaint replaces the pixels it holds.
    if (v.fullRedraw) {
        v.fullRedraw = 0;
        ForgetStripCursor();
        const Color previousFore = SetForeColor(v.colours.stripBackground);
        const Color previousText = SetTextColor(v.colours.foreground);
        const int previousTransparent = SetTextTransparent(1);
        DrawRectangle(Bounds{0, layout.top, width, layout.height}, 0);
        DrawBands(layout, width);
        // The view area shows the strip's first day on long strips and the form's instant on short
        // ones; DrawPlanetView below draws it again for the cursor row.
        DrawViewArea(observer, layout, layout.longStrip ? first : StripInstant{v.year, v.month, v.day, v.hour, v.minute});
        DrawStripe(layout, width);

        // Only whole units are plotted: 188 rows at 14 a unit plots 182 rows, leaving the last 6
        // rows without curves.
        const int lastRow = layout.height / layout.rowsPerUnit * layout.rowsPerUnit;
        double previous[5] = {}, now[5] = {};
        bool shownBefore[5] = {}, shown[5] = {};
        Color colours[5] = {};
        const int centre = width / 2;
        for (int row = 0; row < lastRow; row += layout.rowStep) {
            const StripInstant t = After(first, RowMinutes(layout, row));
            const int curves = StripCurves(observer, t, now, shown, colours);
            const int y = layout.top + row;
            // Each curve is a line from the previous computed row to this one. A curve hidden at
            // either end leaves a gap, and row 0 only records the starting points.
            if (row > 0) {
                for (int i = 0; i < curves; ++i) {
                    if (!shown[i] || !shownBefore[i]) continue;
                    DrawLineColor(centre + static_cast<int>(previous[i]), y - layout.rowStep,
                                  centre + static_cast<int>(now[i]), y, colours[i]);
                }
            }
            std::copy(now, now + 5, previous);
            std::copy(shown, shown + 5, shownBefore);
            // The unit's label at its first row, on that unit's first band colour.
            if (row % layout.rowsPerUnit < layout.rowStep) {
                char text[40];
                if (layout.longStrip) {
                    std::snprintf(text, sizeof text, "%04d", t.year);
                } else {
                    FormatDate(text, t.day, t.month, t.year);
                    // Short strips keep only the first five characters of the formatted date.
                    text[5] = '\0';
                }
                SetTextColor(v.colours.foreground);
                DrawText(text, 0, y);
            }
        }
        SetTextTransparent(previousTransparent);
        SetTextColor(previousText);
        SetForeColor(previousFore);
    }

    // The cursor on the form's instant. A row of a long strip stands for several days: the
    // form keeps its own date, which the fields go on showing (the row's first day moved it).
    int row = StripInstantRow(layout, first, formTime);
    // A form time before the first day or past the strip's end is pinned to its top or bottom row.
    row = std::clamp(row, layout.top, layout.top + layout.height - 1);
    v.stripRow = row;
    DrawPlanetView(observer, width / 2, row);
    if (layout.longStrip) ShowFields(formTime);
}

int DrawPlanetView(const Observer& observer, int x, int y) {
    PlanetViewState& v = planetView;
    const StripLayout layout = CurrentLayout();
    const int width = ClientWidth();
    // Returns 0 without touching the cursor when the point lies outside the strip or there is no
    // current draw window.
    if (x < 0 || x >= width || y < layout.top || y >= layout.top + layout.height) return 0;
    DrawWindow* screen = GetCurrentDrawWindow();
    if (!screen) return 0;

    // Give back the band under the old cursor, keep the one under the new.
    if (cursorBand.saved) {
        // The saved band goes back starting one row above the old cursor, which erases the old
        // line before the new one is drawn.
        CopyBits(cursorBand.saved, screen, Bounds{0, 0, cursorBand.saved->width, cursorBand.saved->height}, 0,
                 cursorBand.y - 1, 0);
        DeleteOffscreen(cursorBand.saved);
        cursorBand.saved = nullptr;
    }
    cursorBand.y = y;
    cursorBand.saved = CreateOffscreen(width, kBandRows);
    // If the offscreen can't be made, the cursor still draws, but nothing is restored when it next
    // moves.
    if (cursorBand.saved)
        CopyBits(screen, cursorBand.saved, Bounds{0, y - 1, width, kBandRows}, 0, 0, 0);
    else
        ShowMessage("Can't allocate offscreen buffer", "");

    const int c = width / 2;
    // The cursor is two line pieces either side of the centre, leaving a gap over the stripe.
    // Jupiter and Mars change the gap, and Jupiter at zoom 22 draws shorter pieces.
    int inner = Sx(8), innerRight = Sx(6), outer = Sx(80);
    if (v.mode == kJupiterMode) {
        inner = Sx(5), innerRight = Sx(4);
        outer = v.zoom == 22.0 ? Sx(20) : Sx(110);
    } else if (v.mode == kMarsMode) {
        inner = Sx(12), innerRight = Sx(10);
    }
    const Color cursor = v.colours.cursor;
    DrawLineColor(c - outer, y, c - inner, y, cursor);
    DrawLineColor(c + innerRight, y, c + outer, y, cursor);

    StripInstant t{};
    // y was checked to lie inside the strip above, so t is always set.
    StripRowInstant(layout, y, StripStart(layout), &t);
    DrawViewArea(observer, layout, t);
    ShowFields(t);
    return 1;
}
