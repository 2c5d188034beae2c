/*
 * Draws a compass page for one chosen object together with the Sun and the Moon. It shows an
 * altitude display, either a bar or a half dial depending on barMode, and an azimuth dial with a
 * marker for each body; tall screens also get an altitude path over about a day. The form's draw
 * handler, InitCompassChart, fills the shared compassChart from the selection list through
 * TakeRow. DrawCompassChart then computes each body's altitude and azimuth and keeps the marker
 * positions in compassChart. CompassFormCommand handles buttons and list picks, and
 * RedrawCompassChart redraws at the current observer and instant.
 */
#include "settings/compass_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "objects/objects_services.h"
#include "platform/gfx_context.h"
#include "platform/messages.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/label_placement.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/time_bar.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/object_layers.h"
#include "sky/observing/drawing/object_pictures.h"
#include "sky/engine/star_layers.h"

using platform::LParam;
using platform::LResult;
using platform::Rgb;
using platform::Window;
using platform::WParam;
using namespace compass;

// Shared between drawing and commands: the chosen object and body, list row, marker positions and
// the pick/search flags.
CompassState compassChart;

namespace {

Window compassWindow;

// Never below 1, so offsets scaled by it never collapse to zero.
int Factor() { return std::max(1, GetDpiFactor()); }
bool Night() { return preferences.word[pref::nightMode] > 0; }

struct DialColours {
    platform::Color white, blue, grey, black;
};
// At night the dial turns to reds, and black becomes the night level minus 5, floored at 0.
DialColours Colours() {
    if (!Night()) return {Rgb(255, 255, 255), Rgb(0x99, 0x99, 0xFF), Rgb(0xCC, 0xCC, 0xCC), Rgb(0, 0, 0)};
    return {Rgb(0, 0, 0), Rgb(0x99, 0, 0), Rgb(0xCC, 0, 0), Rgb(std::max(GetNightLevel() - 5, 0), 0, 0)};
}

void Text(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

// Takes a radius: DrawDisc is passed the diameter 2*r, DrawCircle the radius.
void Disc(int cx, int cy, int r, platform::Color fill, platform::Color outline) {
    SetForeColor(fill);
    DrawDisc(cx, cy, 2 * r);
    SetForeColor(outline);
    DrawCircle(cx, cy, r);
}

// A negative row means the chart's current object. Returns null for an index outside the records
// or when there are no records.
const SelectionRecord* RecordOfRow(int row) {
    const int index = row < 0 ? compassChart.object : GetSelectionObject(row);
    if (index < 0 || index >= selectionList.recordCount || !selectionList.records) return nullptr;
    return &selectionList.records[index];
}

// The row's object becomes the chart's object.
void TakeRow(int row) {
    CompassState& s = compassChart;
    const SelectionRecord* r = RecordOfRow(row);
    if (!r) return;
    s.object = GetSelectionObject(row);
    s.ra = r->rightAscension;
    s.dec = r->declination;
    s.type = r->typeCode;
    s.symbol = r->objectIndex;
    s.catalog = r->catalogCode;
    // At most 29 characters of the label are copied, and the copy is also bounded by the size of
    // name.
    std::snprintf(s.name, sizeof s.name, "%.29s", r->label);
    s.body = kObjectMarker;
    ObjectRef info;
    SelectionRecordToInfo(&info, r);
    SetObjectRefName(&info, r->label);
    SetCurrentObject(info);
    s.kind = r->group;
}

// Writes the body's right ascension and declination. Any body other than the Sun and the Moon
// takes the chart object's stored coordinates.
void PlaceOf(const Observer& observer, const Instant& t, int body, double* ra, double* dec) {
    if (body == kSunMarker) {
        SunPosition(t, ra, dec);
    } else if (body == kMoonMarker) {
        // The Moon as seen from the site, whatever the user's coordinate mode.
        BodyRecord moon{};
        ComputePlanet(observer, t, kModeTopocentric, &moon, kBodyMoon);
        *ra = moon.rightAscension;
        *dec = moon.declination;
    } else {
        *ra = compassChart.ra;
        *dec = compassChart.dec;
    }
}

// The chart's object is drawn with its own type and symbol; any other body is drawn as a planet
// symbol indexed by the body.
void Marker(int body, int x, int y) {
    if (body == kObjectMarker) DrawObjectSymbol(compassChart.type, compassChart.symbol, x, y);
    else DrawObjectSymbol(kTypePlanet, body, x, y);
}

}  // namespace

// ---- Drawing ---------------------------------------------------------------------------------

void DrawCompassDial(int cx, int cy, int r, int altitudeFlag) {
    // Angles run clockwise from the top, with x from sin and y from -cos. Ten-degree spokes are
    // drawn first, then inner discs that leave only a ring of ticks, then the diagonals and the
    // cross.
    const DialColours c = Colours();
    const int f = Factor();
    Disc(cx, cy, r, c.blue, c.black);
    SetForeColor(c.black);
    for (int a = 0; a < 360; a += 10) {
        const double rad = a * kPi / 180.0;
        DrawLine(cx, cy, cx + ToIntChecked(r * std::sin(rad), 0), cy - ToIntChecked(r * std::cos(rad), 0));
    }
    const int inner = r - 4 * f;
    Disc(cx, cy, inner, c.white, c.black);
    // d is r times cos 45 degrees, so the diagonals end on the circle.
    const int d = ToIntChecked(0.7071067811865476 * r, 0);
    SetForeColor(c.black);
    DrawLine(cx - d, cy - d, cx + d, cy + d);
    DrawLine(cx - d, cy + d, cx + d, cy - d);
    SetForeColor(c.white);
    // Covers the spokes' inner part; the radius is clamped at 0 on small dials.
    DrawDisc(cx, cy, 2 * std::max(inner - 16 * f, 0));
    SetForeColor(c.black);
    DrawLine(cx - r, cy, cx + r, cy);
    DrawLine(cx, cy - r, cx, cy + r);
    // Text colour and transparency are restored at the end, so callers keep their own.
    const platform::Color previousText = SetTextColor(c.black);
    const int previousTransparent = SetTextTransparent(1);
    if (altitudeFlag) {
        SetForeColor(c.white);
        // Paints the right half white; altitude markers land there, since the cosine of an
        // altitude between -90 and 90 is never negative.
        DrawRectangle(Bounds{cx + 1, cy - r, r + 1, 2 * r + 1}, 0);
        Text(" H ", cx + 8 * f - r, cy - 5 * f);
        Text("Z", cx + 2 * f, cy - 2 * f - r);
    } else {
        Text(" W ", cx - r + 8 * f, cy - 5 * f);
        Text(" E ", cx + r - 16 * f, cy - 5 * f);
        Text("N", cx - 2 * f, cy - r + 8 * f);
        Text("S", cx - 2 * f, cy + r - 19 * f);
    }
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
}

void DrawAltitudeBar(int x, int y, int width, int height) {
    const DialColours c = Colours();
    const int f = Factor();
    SetForeColor(c.blue);
    DrawRectangle(Bounds{x, y, width, height}, 0);
    SetForeColor(c.black);
    DrawFrame(Bounds{x, y, width, height});
    // Pixels per degree over 180 degrees, with 90 at the top. With height 180, altitude 45 sits 45
    // pixels down.
    const float scale = static_cast<float>(height) / 180.0f;
    for (int a = -80; a <= 80; a += 10) {
        const int ly = y + ToIntChecked((a + 90) * scale, 0);
        DrawLine(x, ly, x + width - 1, ly);
    }
    const platform::Color previousText = SetTextColor(c.black);
    const int previousTransparent = SetTextTransparent(1);
    // The small font and the degree labels are used only when the DPI factor is above 1; the
    // earlier font is restored either way.
    const int previousFont = f > 1 ? SetFont(4) : GetFont();
    for (int a : {90, 45, 0, -45, -90}) {
        const int ly = y + ToIntChecked((90 - a) * scale, 0);
        DrawLine(x - 5 * f, ly, x, ly);
        if (f > 1 && a != -90 && a != 0) {
            char label[8];
            std::snprintf(label, sizeof label, "%d\xB0", a);
            Text(label, x - 16 * f, ly - 3 * f);
        }
    }
    // Zero is written at the middle separately, which is why the loop skips 0 and -90.
    Text("0\xB0", x - 13 * f, y + height / 2 - 3 * f);
    SetFont(previousFont);
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
    SetForeColor(c.white);
    // A white strip leaves a 4f margin of blue on each side, and the horizon line crosses it at
    // mid-height.
    DrawRectangle(Bounds{x + 4 * f, y + 1, width - 8 * f, height - 1}, 0);
    SetForeColor(c.black);
    DrawLine(x + 4 * f, y + height / 2, x + width - 4 * f - 1, y + height / 2);
}

void DrawAltitudePath(const Observer& observer, const Instant& now, const Bounds& rect) {
    CompassState& s = compassChart;
    const int year = now.year, month = now.month, day = now.day, hour = now.hour, minute = now.minute;
    const DialColours c = Colours();
    const int f = Factor();
    SetForeColor(c.white);
    DrawRectangle(rect, 0);
    // The plot is inset from the panel, leaving room on the left and top for the scale labels.
    const Bounds plot{rect.x + 20 * f / 2, rect.y + 10 * f / 2, rect.width - 24 * f / 2, rect.height - 12 * f / 2};
    // At night the dial's light blue is a bright red: as the plot's ground it would bury the
    // path, the lines and the hours drawn in the night red over it.
    const platform::Color plotGround = Night() ? Rgb(GetNightLevel() / 5, 0, 0) : c.blue;
    SetForeColor(plotGround);
    DrawRectangle(plot, 0);
    SetForeColor(c.black);
    DrawLine(plot.x, plot.y, plot.x, plot.y + plot.height);
    DrawLine(plot.x + plot.width, plot.y, plot.x + plot.width, plot.y + plot.height);
    // Altitude 90 at the top to -45 at the bottom.
    auto yOf = [&](double altitude) { return plot.y + ToIntChecked((90.0 - altitude) * plot.height / 135.0, 0); };
    const platform::Color previousText = SetTextColor(c.black);
    const int previousTransparent = SetTextTransparent(1);
    const int previousFont = SetFont(4);
    for (int a : {45, 0, -45}) {
        DrawLine(plot.x, yOf(a), plot.x + plot.width, yOf(a));
    }
    Text("45\xB0", rect.x + 1, yOf(45) - 3 * f);
    Text("T", rect.x + 1, yOf(0) - 3 * f);

    const ObserverLocation& site = observer.site;
    double ra = 0, dec = 0;
    PlaceOf(observer, now, s.body, &ra, &dec);
    auto place = [&](int offsetHours, double* altitude, double* azimuth) {
        int y = year, m = month, d = day, h = hour, mi = minute;
        AddMinutes(&y, &m, &d, &h, &mi, offsetHours * 60);
        const double lst = LocalSiderealTime(observer, MakeInstant(observer, y, m, d, h, mi));
        *altitude = ComputeAltitude(lst, ra, dec, site.latitude);
        *azimuth = ComputeAzimuth(lst, ra, dec, site.latitude);
    };
    double altitude = 0, azimuth = 0;
    place(-2, &altitude, &azimuth);
    // The azimuth scale starts at the body's azimuth two hours before, down to a multiple
    // of 10 degrees, and runs a whole turn across the plot.
    const int start = (ToIntChecked(std::lround(azimuth), 0) / 10) * 10;
    // Degrees from the scale's start, [0, 360), and the column of such a place.
    auto alongOf = [&](double az) { return std::fmod(az - start + 720.0, 360.0); };
    auto columnOf = [&](double along) { return plot.x + ToIntChecked(along * plot.width / 360.0, 0); };
    auto xOf = [&](double az) { return columnOf(alongOf(az)); };
    char label[16];
    // Every 30 degrees, or every 60 or 90 when the plot is too narrow for the labels to
    // stand apart ("250\xB0280\xB0310\xB0" ran together).
    const int widest = CharsWidth("350\xB0", 4) + 3 * f;
    int every = 3;
    while (every < 9 && 10.0 * every * plot.width / 360.0 < widest) every += 3;
    // The scales' labels stand inside the panel, moved in from its right edge, and apart
    // from each other by `clearance` pixels of ground at the sides and one above and below: a
    // label that would come closer to one written before is left out.
    LabelSpace labels{rect, {}};
    auto placeLabel = [&](const char* text, int x, int y, int clearance, Bounds* placed) {
        Bounds box = StringBox(text, x, y);
        // Boxes are pulled left so they never pass the panel's right edge.
        box.x = std::min(box.x, rect.x + rect.width - box.width);
        if (!LabelBoxFree(labels, box)) return false;
        ReserveLabelSpace(labels, Bounds{box.x - clearance, box.y - 1, box.width + 2 * clearance, box.height + 2});
        *placed = box;
        return true;
    };
    Bounds box;
    for (int k = 0; k < 36; k += every) {
        const int a = (start + 10 * k) % 360;
        const int x = plot.x + ToIntChecked(10.0 * k * plot.width / 360.0, 0);
        // Multiples of 90 become a compass letter, index a / 90 into "NESW".
        if (a % 90 == 0) std::snprintf(label, sizeof label, "%c", "NESW"[a / 90]);
        else std::snprintf(label, sizeof label, "%d\xB0", a);
        if (placeLabel(label, x, rect.y, 1, &box)) Text(label, box.x, box.y);
    }
    // The hours are written over the path, each on a ground of the plot's colour, so the
    // curve never runs through them.
    struct HourLabel {
        char text[4];
        int tick;
        Bounds box;
    };
    // One slot per loop step, and the hour loop takes 25 steps.
    HourLabel hours[25];
    int hourCount = 0;
    // One hour of the path, from (a1, h1) to (a2, h2) (azimuth, altitude): the body goes
    // the short way round. Below -45 degrees nothing is drawn: a step that crosses that
    // line is drawn down to it. A step that passes the azimuth scale's start leaves the
    // plot at one side and comes back at the other. However far apart the screen's scale
    // puts the two points, they are joined.
    constexpr double kLowest = -45.0;
    auto drawStep = [&](double a1, double h1, double a2, double h2) {
        if (h1 < kLowest && h2 < kLowest) return;
        // remainder gives the signed short way in [-180, 180]. From 350 to 10 the turn is +20, not
        // -340.
        double turn = std::remainder(a2 - a1, 360.0);
        if (h1 < kLowest || h2 < kLowest) {
            // The fraction of the step at which the altitude reaches -45; only the part above that
            // line is kept.
            const double t = (kLowest - h1) / (h2 - h1);  // where the step meets the bottom
            if (h1 < kLowest) {
                a1 += t * turn;
                h1 = kLowest;
                turn *= 1.0 - t;
            } else {
                turn *= t;
                h2 = kLowest;
            }
        }
        const double from = alongOf(a1), to = from + turn;
        const int x1 = columnOf(from), y1 = yOf(h1), y2 = yOf(h2);
        if (to >= 0.0 && to < 360.0) {
            DrawLine(x1, y1, columnOf(to), y2);
            return;
        }
        // Example: from 350 with turn 20 gives to = 370. The line runs to the right edge at the
        // interpolated height, then from the left edge to column 10.
        const double side = to < 0.0 ? 0.0 : 360.0;  // where it leaves
        const int sideY = y1 + ToIntChecked((y2 - y1) * (side - from) / (to - from), 0);
        DrawLine(x1, y1, columnOf(side), sideY);
        DrawLine(columnOf(360.0 - side), sideY, columnOf(to < 0.0 ? to + 360.0 : to - 360.0), y2);
    };
    double lastAltitude = 0.0, lastAzimuth = 0.0;
    // Set here and cleared by DrawCompassChart before the call, so it is 1 only when this path was
    // drawn.
    s.pathDrawn = 1;
    // The path meets the plot's sides and bottom line but leaves them drawn.
    ClipRectangle(Bounds{plot.x + 1, plot.y, plot.width - 1, plot.height});
    // From two hours before the chart time to 22 after. The first step only places a pixel, since
    // there is no earlier point to join.
    for (int h = -2; h <= 22; ++h) {
        place(h, &altitude, &azimuth);
        const int x = xOf(azimuth);
        // Double modulo keeps negative offsets correct, so ticks and hour labels fall on even
        // clock hours.
        if (((hour + h) % 2 + 2) % 2 == 0) {
            SetForeColor(c.black);
            DrawLine(x, plot.y + plot.height - 3 * f, x, plot.y + plot.height);
            HourLabel& l = hours[hourCount++];
            std::snprintf(l.text, sizeof l.text, "%02d", ((hour + h) % 24 + 24) % 24);
            l.tick = x;
        }
        SetForeColor(Rgb(Night() ? GetNightLevel() : 200, 0, 0));
        if (h > -2) drawStep(lastAzimuth, lastAltitude, azimuth, altitude);
        else if (altitude >= kLowest) DrawPixel(x, yOf(altitude));
        lastAltitude = altitude;
        lastAzimuth = azimuth;
    }
    ResetClip();
    // Each hour stands centred over its tick, f pixels of ground clear of its neighbours: with
    // the digits' side bearings the ink of two hours then lies at least twice as far apart as
    // the two digits of one, so that two never read as one number ("0406"). Where the ticks
    // crowd, the hours are taken from left to right and one that would come closer than that
    // to the one before is left out: with labels of one width this shows as many as the row
    // holds.
    std::sort(hours, hours + hourCount, [](const HourLabel& a, const HourLabel& b) { return a.tick < b.tick; });
    const Bounds hourSize = StringBox("00", 0, 0);
    const int hourClearance = f;
    int shown = 0;
    for (int i = 0; i < hourCount; ++i) {
        // Centred on the tick, then clamped inside the plot's sides.
        const int x = std::clamp(hours[i].tick - hourSize.width / 2, plot.x + 1, plot.x + plot.width - hourSize.width);
        if (placeLabel(hours[i].text, x, plot.y + plot.height - 9 * f, hourClearance, &hours[i].box))
            hours[shown++] = hours[i];
    }
    hourCount = shown;
    SetForeColor(plotGround);
    for (int i = 0; i < hourCount; ++i) {
        const Bounds& b = hours[i].box;
        // The ground box reaches one pixel past the text on each side and is clipped to the plot.
        const int left = std::max(b.x - 1, plot.x + 1), right = std::min(b.x + b.width + 1, plot.x + plot.width);
        const int bottom = std::min(b.y + b.height, plot.y + plot.height);
        if (right > left && bottom > b.y) DrawRectangle(Bounds{left, b.y, right - left, bottom - b.y}, 0);
        Text(hours[i].text, b.x, b.y);
    }
    SetFont(previousFont);
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
}

void DrawCompassChart(const Observer& observer, const Instant& now) {
    CompassState& s = compassChart;
    GetScreenSize(&s.width, &s.height);
    const Instant& t = now;
    const ObserverLocation& site = observer.site;
    const double lst = LocalSiderealTime(observer, t);
    const int top = Sy(24);
    // Both dials use this radius, a third of the shorter screen side less a margin.
    const int r = std::min(s.width, s.height) / 3 - Sx(3);
    const Window w = compassWindow;
    if (platform::IsWindow(w)) {
        // The picture button shows only when a name is set and a picture is found for it.
        const bool picture = s.name[0] && FindObjectPicture(s.name, kPictureFolderCatalog, s.catalog) != 0;
        if (picture) ShowObject(w, kPicture);
        else HideObject(w, kPicture);
    }
    char text[40];
    FormatDate(text, t.day, t.month, t.year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
    SetField(kTime, text);
    if (s.row >= 0 && s.haveObject) {
        SetPopupList(kObjectPopup, kObjectList, s.row);
        if (s.catalog == kCatalogHr) SetPopupLabel(kObjectPopup, "");
    }

    const Bounds area{0, top, s.width, Sy(200)};
    DrawWindow* offscreen = CreateOffscreen(s.width, s.width);
    DrawWindow* const form = GetDrawWindow();
    // When an offscreen exists its row 0 is the area's top, so every y drawn before the copy
    // subtracts shift. Without one, drawing goes straight to the form.
    const int shift = offscreen ? top : 0;  // the offscreen's row 0 is the area's top
    if (offscreen) SetDrawWindow(offscreen);
    const DialColours c = Colours();
    SetForeColor(Night() ? Rgb(0, 0, 0) : Rgb(255, 255, 255));
    DrawRectangle(Bounds{0, top - shift, area.width, area.height}, 0);

    // Where each body is.
    const int bodies = s.ra >= 0.0f ? 3 : 2;
    for (int b = 0; b < 3; ++b) s.drawn[b] = 0;
    for (int b = 0; b < bodies; ++b) {
        double ra = 0, dec = 0;
        PlaceOf(observer, now, b, &ra, &dec);
        s.altitude[b] = ComputeAltitude(lst, ra, dec, site.latitude);
        s.azimuth[b] = ComputeAzimuth(lst, ra, dec, site.latitude);
        s.drawn[b] = 1;
    }
    // A chosen body that was not computed this time falls back to the Sun.
    const int body = s.drawn[s.body] ? s.body : kSunMarker;
    const int f = Factor();
    const int x0 = (s.width - Sx(240)) / 3;
    const int barTop = top + Sx(12);
    const platform::Color previousText = SetTextColor(c.black);
    const int previousTransparent = SetTextTransparent(1);
    // The altitude display.
    if (s.barMode == 0) {
        DrawAltitudeBar(x0 + Sx(32), barTop - shift, Sx(40), 2 * r);
        for (int b = 0; b < bodies; ++b) {
            s.altitudeX[b] = x0 + Sx(52);
            // Over 2r pixels from 90 at the top to -90 at the bottom. With r = 60, altitude 30
            // lies 40 pixels below barTop.
            s.altitudeY[b] = barTop + ToIntChecked((90.0 - s.altitude[b]) * 2 * r / 180.0, 0);
        }
    } else {
        DrawCompassDial(x0 + r, barTop + r - shift, r, 1);
        for (int b = 0; b < bodies; ++b) {
            const double a = s.altitude[b] * kPi / 180.0;
            // The radius is inset by 8f, and the angle is measured up from the horizontal through
            // the dial's centre.
            s.altitudeX[b] = x0 + r + ToIntChecked((r - 8 * f) * std::cos(a), 0);
            s.altitudeY[b] = barTop + r - ToIntChecked((r - 8 * f) * std::sin(a), 0);
        }
    }
    // The azimuth dial.
    const int cx = r + 2 * r / 3 - Sx(2) + (s.width - Sx(240)) / 4 + Sx(32);
    const int cy = barTop + r;
    DrawCompassDial(cx, cy - shift, r, 0);
    const int markerRadius = r - 12 * f;
    for (int b = 0; b < bodies; ++b) {
        const double a = s.azimuth[b] * kPi / 180.0;
        // Clockwise from north: azimuth 90 puts the marker straight right of the centre.
        s.azimuthX[b] = cx + ToIntChecked(markerRadius * std::sin(a), 0);
        s.azimuthY[b] = cy - ToIntChecked(markerRadius * std::cos(a), 0);
    }
    // The figures and lines of the chosen body.
    std::snprintf(text, sizeof text, "Alt %d\xB0", ToIntChecked(s.altitude[body], 0));
    Text(text, x0 + Sx(78), top - shift);
    std::snprintf(text, sizeof text, "Az %d\xB0", ToIntChecked(s.azimuth[body], 0));
    Text(text, cx + r / 3, top - shift);
    SetForeColor(c.black);
    // In bar mode a level stroke crosses the chosen body's mark; in dial mode a line runs from the
    // centre to it.
    if (s.barMode == 0)
        DrawLine(s.altitudeX[body] - Sx(24), s.altitudeY[body] - shift, s.altitudeX[body] + Sx(24), s.altitudeY[body] - shift);
    else
        DrawLine(x0 + r, barTop + r - shift, s.altitudeX[body], s.altitudeY[body] - shift);
    DrawLine(cx, cy - shift, s.azimuthX[body], s.azimuthY[body] - shift);
    for (int b = 0; b < bodies; ++b) {
        Marker(b, s.altitudeX[b], s.altitudeY[b] - shift);
        Marker(b, s.azimuthX[b], s.azimuthY[b] - shift);
    }
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
    if (offscreen) {
        SetDrawWindow(form);
        // Only the area's rectangle is copied back, to the form at row top.
        CopyBits(offscreen, form, Bounds{0, 0, area.width, area.height}, 0, top, 0);
        DeleteOffscreen(offscreen);
    }
    s.pathDrawn = 0;
    // The path is drawn only on screens at least Sy(320) high.
    if (s.height >= Sy(320)) DrawAltitudePath(observer, now, Bounds{0, Sx(205), s.width - Sx(10), Sx(85)});
}

void DrawObjectListRow(int row, Bounds rect, int) {
    const SelectionRecord* r = RecordOfRow(row);
    if (!r) return;
    const int previousTransparent = SetTextTransparent(1);
    if (r->typeCode == kTypeStar) {
        // A star is a dot sized by its magnitude, with no name of its own.
        const int sizeClass = std::clamp(7 - r->magnitude10 / 10, 0, 7);
        DrawStar(nullptr, 0, sizeClass, 0, rect.x + Sx(6), rect.y + Sx(6));
    } else {
        DrawObjectSymbol(r->typeCode, r->objectIndex, rect.x + Sx(8), rect.y + Sx(7));
    }
    // Stars in the HR catalog are labelled by number, other stars have no text, and any other
    // object shows its label.
    if (r->catalogCode == kCatalogHr) {
        DrawBrightStarLabel(r->objectNumber, rect.x + Sx(18), rect.y, 1);
    } else if (r->typeCode != kTypeStar) {
        Text(r->label, rect.x + Sx(18), rect.y);
    }
    SetTextTransparent(previousTransparent);
}

// ---- The form ---------------------------------------------------------------------------------

namespace {

// The page is drawn for the user's site at the observing time as they stand now.
void RedrawCompassChart() {
    const Observer observer = CurrentObserver();
    DrawCompassChart(observer, CurrentInstant(observer));
}

}  // namespace

void InitCompassChart() {
    CompassState& s = compassChart;
    PushFormHistory(FormId::Compass);
    // With time update mode 0, the chart starts at the device clock.
    if (preferences.word[pref::timeUpdateMode] == 0) {
        const Instant t = DeviceClockInstant(CurrentObserver());
        SetObservingDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    }
    const ObservingDateTime& t = observingDateTime;
    GetMoonPhaseBitmap(CurrentObserver(), MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour));
    // After a pick from the chart, the picked object's list position becomes the row.
    if (s.pickPending && IsObjectSelected()) {
        ObjectRef picked;
        s.kind = GetSelectedObject(&picked, nullptr);
        LocateSelectionInList();
        if (selectionList.currentPosition >= 0) s.row = selectionList.currentPosition;
    } else if (selectionList.recordCount <= 0 && !s.searched) {
        // An empty list: the Sun, the Moon and the planets, once.
        s.searched = 1;
        // Runs once only: searched stays set, so an empty result does not search again.
        RunObjectSelection(CurrentObserver(), 7, 45, 27);
        if (platform::IsWindow(compassWindow)) EraseWindow(compassWindow);
    }
    const int count = selectionList.recordCount > 0 && selectionList.records
                          ? FilterSelectionByType(selectionList.categoryFilter, selectionList.records,
                                                  selectionList.recordCount)
                          : 0;
    if (platform::IsWindow(compassWindow)) FillList(platform::GetDialogItem(compassWindow, kObjectList), nullptr, count);
    // No entries gives -1; a row outside the entries is reset to the first.
    if (count <= 0) s.row = -1;
    else if (s.row >= count || s.row < 0) s.row = 0;
    if (s.row < 0) {
        SetPopupLabel(kObjectPopup, "");
    } else {
        TakeRow(s.row);
        s.haveObject = 1;
    }
    s.pickPending = 0;
    GetScreenSize(&s.width, &s.height);
    // Without an object, a negative ra drops the object from the drawing and the Sun becomes the
    // chosen body.
    if (!s.haveObject) {
        s.ra = -1.0f;
        s.body = kSunMarker;
    }
    if (platform::IsWindow(compassWindow))
        for (int id : {kBack, kPick, kInfo, kChart, kDate, kTime, kNow}) ShowObject(compassWindow, id);
    RedrawCompassChart();
}

int CompassFormCommand(int id) {
    CompassState& s = compassChart;
    switch (id) {
    case kHelp:
        ShowMessage("\x95 Display object azimuth and altitude.\n\n\x95 Evolution of altitude of the object during the "
                    "next hours is also displayed on wide screens.",
                    "");
        return 1;
    case kBack:
        GoBackForm();
        return 1;
    case kPick:
        // The flag makes the next InitCompassChart take the picked object.
        s.pickPending = 1;
        RequestChartCentre(FormNumber(FormId::Compass), -1);
        return 1;
    case kNow: {
        const Instant t = DeviceClockInstant(CurrentObserver());
        SetObservingDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
        // Other views are told that the observing time changed before the chart is redrawn.
        ObservingTimeChanged();
        GetMoonPhaseBitmap(CurrentObserver(), MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour));
        RedrawCompassChart();
        return 1;
    }
    case kObjectList: {
        s.row = GetListSelection(kObjectList);
        // With no row selected, the chart falls back to the Sun and clears the popup's label.
        if (s.row < 0) {
            s.body = kSunMarker;
            SetPopupLabel(kObjectPopup, "");
        } else {
            TakeRow(s.row);
            s.haveObject = 1;
        }
        RedrawCompassChart();
        return 1;
    }
    case kInfo:
        // ObjectInfo names a list's object by the list's current entry: the compass's row,
        // not the entry the chart or NightTripper showed last.
        if (s.haveObject && s.row >= 0 && s.row < selectionList.indexCount) SetSelectionPosition(s.row);
        if (CatalogToListIndex(currentObject.object) != 10)
            SetCurrentObjectRecord(&currentObject.object, CatalogToFinderIndex(currentObject.object));
        else
            SetObjectSelection(&currentObject.object, 0);
        GotoForm(FormId::ObjectInfo);
        return 1;
    case kPicture:
        ShowObjectPicture(s.name, 0, 0, Sx(160), Sx(160), 1, kPictureFolderCatalog, s.catalog);
        return 1;
    case kChart:
        GotoForm(FormId::Chart);
        return 1;
    default:
        return 0;
    }
}

int LayoutCompassForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    MoveObject(dialog, kHelp, dx, 0, 0, 0);
    // The bottom-left buttons move down, date, time and now move right and down, and the list's
    // height follows the window's height.
    for (int id : {kBack, kPick, kInfo, kPicture, kChart}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kDate, kNow, kTime}) MoveObject(dialog, id, dx, dy, 0, 0);
    MoveObject(dialog, kObjectList, 0, 0, 0, height - Sy(240));
    return 1;
}

void CloseCompassForm() { FreeTimeBarBitmap(); }

void CompassChartClose(Window dialog) {
    *FormRedrawFlag(FormId::Compass) = 1;
    for (int id : {kTitle, kObjectPopup, kHelp, kBack, kPick, kPicture, kInfo, kChart, kDate, kTime, kNow})
        ReleaseControl(dialog, id);
    if (compassWindow == dialog) compassWindow = Window{};
}

namespace {

void Prepare(Window w) { compassWindow = w; }

void MakeControls(Window w) {
    InitTitle(w, kTitle, "CompassChart");
    InitPopupList(w, kObjectPopup, kObjectList, -1, 0, -1);
    SetListDrawFunction(w, kObjectPopup, &DrawObjectListRow);
    InitHelpAndBackButtons(w, kHelp, kBack);
    const bool night = Night();
    InitButton(w, kPick, night ? 5134 : 5124, 0, 0);
    InitButton(w, kInfo, 5125, 0, 0);
    InitButton(w, kPicture, 1941, 0, 0);
    InitButton(w, kChart, night ? 5138 : 5094, 0, 0);
    InitButton(w, kNow, 120, 0, 0);
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
}

// Only the object list's rows are drawn here.
LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kObjectList)
        DrawOwnerListItem(w, item, [](int row, Bounds rect, int flag, int) { DrawObjectListRow(row, rect, flag); });
    return 1;
}

void Close(Window w) {
    CloseCompassForm();
    CompassChartClose(w);
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    // Id 1 acts as Back.
    case 1:
        CompassFormCommand(kBack);
        return 1;
    case kObjectPopup:
        // The popup's list id arrives as the third argument. The form is erased and its title
        // underline redrawn before the pick is handled; the screen is saved afterwards.
        DrawOnForm(w, [&] {
            EraseWindow(w);
            if (platform::IsWindow(w)) DrawTitleUnderline(w, GetDrawDC());
            CompassFormCommand(list);
        });
        SaveScreen();
        return 1;
    case kNow:
        EraseWindow(w);
        DrawOnForm(w, [] { CompassFormCommand(kNow); });
        SaveScreen();
        return 1;
    case kHelp:
    case kBack:
    case kPick:
    case kInfo:
    case kPicture:
    case kChart:
        CompassFormCommand(id);
        return 1;
    default:
        return 0;
    }
}

// The chart has nothing to release on kMsgClose: it closes when its window goes.
constexpr FormHandlers kCompassHandlers = {
    .formId = FormId::Compass,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &LayoutCompassForm,
    .draw = &InitCompassChart,
    .bottomBar = 1,
    .command = &Command,
    .drawItem = &DrawItem,
    .closeCommand = &Close,
    .destroy = &Close,
};

}  // namespace

LResult CompassChart(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kCompassHandlers, w, message, wParam, lParam);
}
