#include "sky/observing/drawing/visibility_drawing.h"

#include <algorithm>
#include <cstring>

#include "astro/observer.h"
#include "core/settings.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "sky/observing/visibility.h"

namespace {

using platform::Color;
using platform::Rgb;

// The grade bitmaps have a white background, left out when they are drawn (5-5-5 white).
constexpr std::uint32_t kGradeKeyColour = 0x7FFF;
constexpr int kWordFont = 4;
constexpr int kNarrowWordFont = 2;
constexpr int kInitialsFont = 2;
constexpr const char* kMonthInitials = "JFMAMJJASOND";
constexpr int kDaysInMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Night() { return preferences.word[pref::nightMode] != 0; }

// The band of the grade's word: from the bottom of the scale down, from its left edge to the
// form's right margin.
Bounds WordBand(platform::Window form, const platform::Rect& r) {
    const int sx = static_cast<int>(screenScale.horizontal);
    const int sy = static_cast<int>(screenScale.vertical);
    const int right = std::max(r.right, platform::GetClientRect(form).right - 2 * sx);
    return Bounds{r.left, r.bottom - sy, right - r.left, 15 * sy};
}

}  // namespace

void DrawDifficultyScale(int buttonId, double margin) {
    const platform::Window form = GetActiveForm();
    const platform::Window button = platform::GetDialogItem(form, static_cast<std::uint16_t>(buttonId));
    const int grade = VisibilityGrade(margin);
    SetButtonIcon(form, buttonId, VisibilityGradeBitmap(grade, Night()), 1, kGradeKeyColour);
    if (!button) return;
    platform::ShowWindow(button, true);

    const platform::Rect r = platform::GetRectInParent(button);
    const int sy = static_cast<int>(screenScale.vertical);
    // The word centred under the scale, moved right where it would reach left of the scale
    // (over the field beside it), and in the smaller font where the form's margin is too
    // near: its band runs from the scale's left edge to that margin.
    const Bounds band = WordBand(form, r);
    const int right = band.x + band.width;
    FillRectangle(band);

    const char* word = VisibilityGradeWord(grade);
    const int length = static_cast<int>(std::strlen(word));
    const int previousFont = SetFont(kWordFont);
    if (CharsWidth(word, length) > band.width) SetFont(kNarrowWordFont);
    const Color previousText = SetTextColor(Night() ? GetForeColor() : Rgb(0, 0, 0));
    const int width = CharsWidth(word, length);
    const int x = std::clamp((r.left + r.right - width) / 2, band.x, std::max(band.x, right - width));
    DrawStringNoFont(word, length, x, band.y + sy);
    SetTextColor(previousText);
    SetFont(previousFont);
}

void ClearDifficultyScale(int buttonId) {
    const platform::Window form = GetActiveForm();
    const platform::Window button = platform::GetDialogItem(form, static_cast<std::uint16_t>(buttonId));
    if (!button) return;
    platform::ShowWindow(button, false);
    // The button's own square and the word's band, cleared to the form's background.
    const platform::Rect r = platform::GetRectInParent(button);
    FillRectangle(Bounds{r.left, r.top, r.right - r.left, r.bottom - r.top});
    FillRectangle(WordBand(form, r));
}

void DrawBestPeriodBar(const Observer& observer, const Instant& when, int x, int y, int width, int height, double ra,
                       double dec) {
    const int year = when.year, month = when.month, day = when.day;
    const bool night = Night();
    const Color frame = night ? Rgb(GetNightLevel(), 0, 0) : Rgb(255, 255, 180);
    const Color filled = night ? Rgb(GetNightLevel() - 51, 0, 0) : Rgb(249, 210, 20);
    const int cell = (width - 13) / 12;
    const double horizon = GetHorizonAltitude();

    const Color caller = SetForeColor(frame);
    DrawRectangle(Bounds{x, y, width, height}, 0);

    const int previousFont = SetFont(kInitialsFont);
    const Color previousText = SetTextColor(Rgb(0, 0, 0));
    for (int m = 1; m <= 12; ++m) {
        const int cx = x + 1 + (m - 1) * (cell + 1);
        if (BestPeriodMonthFilled(observer.site, year, m, ra, dec, horizon)) {
            SetForeColor(filled);
            DrawRectangle(Bounds{cx, y + 1, cell, height - 2}, 0);
        }
        const char* initial = kMonthInitials + (m - 1);
        DrawStringNoFont(initial, 1, cx + (cell - CharsWidth(initial, 1)) / 2, y + 1);
        if (m < 12) {
            SetForeColor(night ? Rgb(0, 0, 0) : Rgb(128, 128, 128));
            DrawLine(cx + cell, y + 1, cx + cell, y + height - 2);
        }
    }
    SetTextColor(previousText);
    SetFont(previousFont);

    if (month >= 1 && month <= 12) {
        const int days = kDaysInMonth[month - 1];
        const int mx = x + 1 + (month - 1) * (cell + 1) + (day - 1) * cell / days;
        SetForeColor(Rgb(200, 0, 0));
        DrawLine(mx, y, mx, y + height - 1);
    }
    SetForeColor(caller);
}
