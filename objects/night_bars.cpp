/*
 * Lays out and paints the night bars of the observing list. `LayoutNightBar` turns the Sun's and
 * an object's local hours into pixel spans of a 24-hour strip through `Place`, which writes each
 * span both where it falls and a day earlier so that a span crossing the strip's edge reappears at
 * the other side. `NightSunTimesFor` computes the Sun's times through a single static cache keyed
 * on the date and the site, so the rows drawn for one date share one computation.
 * `DrawNightBarRow` paints night, then darkness, then the object's bar and its label, then the
 * row's lines, and restores the drawing colours it changed.
 */
#include "objects/night_bars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "astro/rise_set.h"
#include "core/settings.h"
#include "platform/types.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "sky/engine/star_layers.h"

namespace {

// An object above the horizon this long or longer is drawn as filling the whole row.
constexpr double kCircumpolarHours = 23.5;

// The span from local hour `start`, `length` hours long, once where it falls and once a
// day earlier, each clipped to the strip.
void Place(double now, int width, double start, double length, std::vector<BarSpan>& out) {
    // The negated test also rejects a NaN length; an empty strip gets no spans.
    if (!(length > 0) || width <= 0) return;
    // A span of a day or more fills the strip.
    if (length >= 24) {
        out.push_back(BarSpan{0, width});
        return;
    }
    const double perHour = width / 24.0;
    // Folds start − now into −12..12 hours; the inner `fmod` keeps the sign, and +36 makes it
    // positive. For example, now 22 and start 19 give fmod(−3, 24) = −3, then 33 mod 24 = 9, then
    // 9 − 12 = −3.
    const double offset = std::fmod(std::fmod(start - now, 24.0) + 36.0, 24.0) - 12.0;  // -12 .. 12
    // With width 240 (10 px an hour), now 12, start 20 and length 10, the first pass gives
    // 200..300, clipped to 200..240, and the pass a day earlier gives −40..60, clipped to 0..60.
    // Passes left empty by clipping are dropped.
    for (double shift : {0.0, -24.0}) {
        const double x0 = (offset + 12.0 + shift) * perHour;
        const double x1 = x0 + length * perHour;
        const int left = std::max(0, static_cast<int>(std::lround(x0)));
        const int right = std::min(width, static_cast<int>(std::lround(x1)));
        if (right > left) out.push_back(BarSpan{left, right - left});
    }
}

void Fill(const BarSpan& span, const Bounds& rect, int top, int height, platform::Color colour, int radius) {
    // Changes the foreground colour; `DrawNightBarRow` puts back the one it saved.
    SetForeColor(colour);
    DrawRectangle(Bounds{rect.x + span.x, top, span.width, height}, radius);
}

}  // namespace

NightBarLayout LayoutNightBar(double now, int width, const NightSunTimes& sun, double objectRise, double objectSet) {
    NightBarLayout layout;
    const double dusk = sun.twilightEnd;
    // A twilight end at `kNeverSetsHour` or later means astronomical darkness never comes.
    const bool neverDark = dusk >= kNeverSetsHour;
    // In polar day all three lists stay empty.
    if (sun.status == RiseSetStatus::kNeverSets) {
        // Polar day: neither night nor darkness.
    } else if (sun.status == RiseSetStatus::kNeverRises) {
        Place(now, width, 0, 24, layout.night);
        if (dusk <= 0)
            Place(now, width, 0, 24, layout.dark);
        else if (!neverDark)
            Place(now, width, dusk, 24 - 2 * (dusk - sun.noon), layout.dark);
    } else {
        // Sunset 19 and sunrise 6 give a night of 24 − 19 + 6 = 11 hours.
        Place(now, width, sun.set, 24 - sun.set + sun.rise, layout.night);
        // The morning twilight is taken as long as the evening one. Set 19, dusk 21 and rise 6
        // give (24 − 21 + 6) − (21 − 19) = 7 hours, from 21 to 4.
        if (!neverDark) Place(now, width, dusk, (24 - dusk + sun.rise) - (dusk - sun.set), layout.dark);
    }
    // Rise and set both 0 mark an object that never rises, so it has no bar.
    if (objectRise == 0 && objectSet == 0) return layout;
    // A set earlier than the rise falls on the next day: rise 20 and set 4 become 20 to 28, 8
    // hours up.
    const double set = objectSet < objectRise ? objectSet + 24 : objectSet;
    const double up = set - objectRise;
    if (up >= kCircumpolarHours) {
        layout.objectFillsRow = true;
        layout.object.push_back(BarSpan{0, width});
    } else {
        Place(now, width, objectRise, up, layout.object);
    }
    return layout;
}

NightSunTimes NightSunTimesFor(const Observer& observer, const Instant& date) {
    const int year = date.year, month = date.month, day = date.day;
    struct Cached {
        int year = 0, month = 0, day = 0;
        float latitude = 0, longitude = 0;
        int zone = 0, height = 0;
        NightSunTimes times;
        bool valid = false;
    };
    // One entry shared by all calls; it is reused only when the date and every site field match
    // exactly, and each new date or site replaces it.
    static Cached cache;
    const ObserverLocation& site = observer.site;
    if (cache.valid && cache.year == year && cache.month == month && cache.day == day &&
        cache.latitude == site.latitude && cache.longitude == site.longitude && cache.zone == site.zoneMinutes &&
        cache.height == site.height)
        return cache.times;
    NightSunTimes t;
    const SunRiseSetTwilight sun = ComputeSunRiseSetTwilight(observer, MakeInstant(observer, year, month, day));
    t.status = sun.events.status;
    t.rise = sun.events.rise, t.transit = sun.events.transit, t.set = sun.events.set;
    t.twilightEnd = sun.twilightEnd;
    // Local mean noon stands in for the transit the computation does not give in polar night.
    t.noon = t.status != RiseSetStatus::kRisesAndSets ? 12.0 + site.zoneMinutes / 60.0 + site.longitude / 15.0
                                                       : t.transit;
    cache = Cached{year, month, day, site.latitude, site.longitude, site.zoneMinutes, site.height, t, true};
    return t;
}

void DrawNightBarRow(const NightBarLayout& layout, const Bounds& rect, const char* label, int brightStarNumber,
                     bool night) {
    using platform::Rgb;
    // The foreground colour is saved here and restored at the end; the text mode and text colour
    // are restored after the label.
    const platform::Color saved = GetForeColor();
    for (const BarSpan& s : layout.night)
        Fill(s, rect, rect.y, rect.height, night ? Rgb(120, 0, 0) : Rgb(60, 60, 120), 0);
    for (const BarSpan& s : layout.dark) Fill(s, rect, rect.y, rect.height, night ? Rgb(30, 0, 0) : Rgb(0, 0, 30), 0);
    // The object's bar is 2 pixels shorter than the row, at least 1, and starts one pixel below
    // the row's top.
    const int barHeight = std::max(rect.height - 2, 1);
    const platform::Color bar = night ? Rgb(100, 0, 0) : Rgb(240, 240, 255);
    const int labelY = rect.y + 1 + (rect.height - 2) / 8;
    const int length = label ? static_cast<int>(std::strlen(label)) : 0;
    const int oldMode = SetTextTransparent(1);
    const platform::Color oldText = SetTextColor(night ? Rgb(255, 0, 0) : Rgb(0, 0, 0));
    // A span cut short by the strip's edge may be narrower than the label: the label stands
    // only in the spans that hold it whole, or, when none does, in the widest one, kept inside
    // the row (centred on a short span at the edge it ran off the list).
    const int labelWidth = length > 0 ? CharsWidth(label, length) : 0;
    // Tells whether any span can hold the label whole; when none can, only the widest span gets
    // the label.
    const bool anyHolds = std::any_of(layout.object.begin(), layout.object.end(),
                                      [&](const BarSpan& s) { return s.width >= labelWidth; });
    // With equal widths the first of them counts as the widest.
    const BarSpan* widest = nullptr;
    for (const BarSpan& s : layout.object)
        if (!widest || s.width > widest->width) widest = &s;
    for (const BarSpan& s : layout.object) {
        // Partial bars get ends rounded by half their height; a bar filling the row stays square.
        Fill(s, rect, rect.y + 1, barHeight, bar, layout.objectFillsRow ? 0 : barHeight / 2);
        const int centre = rect.x + s.x + s.width / 2;
        // A bright-star label is drawn in every span, whatever its width.
        if (brightStarNumber > 0) {
            DrawBrightStarLabel(brightStarNumber, centre, labelY, 1);
        } else if (length > 0 && (s.width >= labelWidth || (!anyHolds && &s == widest))) {
            // When the label is wider than the row, the upper bound falls back to `rect.x` and the
            // label starts at the row's left edge.
            const int left = std::clamp(centre - labelWidth / 2, rect.x, std::max(rect.x, rect.x + rect.width - labelWidth));
            DrawString(label, length, left, labelY);
        }
    }
    SetTextTransparent(oldMode);
    SetTextColor(oldText);
    const platform::Color line = night ? Rgb(200, 0, 0) : Rgb(100, 100, 100);
    // The top and bottom lines run 20 pixels past the row's right edge.
    DrawLineColor(rect.x, rect.y, rect.x + rect.width + 20, rect.y, line);
    DrawLineColor(rect.x, rect.y + rect.height - 1, rect.x + rect.width + 20, rect.y + rect.height - 1, line);
    SetForeColor(saved);
}
