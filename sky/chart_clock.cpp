/*
 * Keeps the sky chart's observing time and local sidereal time. SetSkyDateTime takes a time chosen
 * on a form. UpdateCurrentTime steps the clock at most once every 120 seconds unless forced,
 * either from the device clock or by running the set time on. Both store the sidereal time and the
 * precession epoch in chartClock and mark the projections stale, and the stepping path also
 * recentres, refreshes the Moon phase picture and asks for a redraw.
 */
#include "sky/chart_clock.h"

#include "astro/time_scales.h"
#include "catalog/star_tables.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "shell/utilities.h"
#include "sky/chart_frame.h"
#include "sky/chart_services.h"
#include "sky/chart_settings.h"
#include "sky/chart_state.h"

namespace {

// The clock steps at most once in this many seconds unless forced.
constexpr std::uint32_t kClockStepSeconds = 120;

// The sidereal time of the observing instant, and the date the chart's catalog places are
// precessed to.
void StoreSiderealTime(double lst) {
    chartClock.siderealTime = static_cast<float>(lst);
    // The float and fixed-point forms are kept side by side. The epoch drops the seconds and is
    // left alone while no year is set (year 0).
    chartClock.siderealTimeFixed = HoursToFixedAngle(lst);
    const ObservingDateTime& t = observingDateTime;
    if (t.year != 0)
        SetChartPrecessionEpoch(DateTimeToJD(t.year, t.month, t.day, t.hour, t.minute, 0, observerLocation.zoneMinutes));
}

}  // namespace

void SetSkyDateTime(const ChartView* view, int year, int month, int day, int hour, int minute) {
    // The new time keeps the seconds of the previous observing time.
    SetObservingDateTime(year, month, day, hour, minute, observingDateTime.second);
    const double lst =
        LocalSiderealTime(year, month, day, hour, minute, 0, observerLocation.longitude, observerLocation.zoneMinutes);
    StoreSiderealTime(lst);
    // Projections are invalidated only when the stored sidereal time actually changes, so setting
    // the same time again costs no reprojection.
    if (chartClock.siderealTime != chartClock.lastSeenLst) {
        chartClock.lastSeenLst = chartClock.siderealTime;
        InvalidateChartProjections();
    }
    // A null view leaves the current object as it is; either way the selection index goes back to
    // 0.
    if (view) chartViews[0].view = *view;
    chartSelectionIndex = 0;
}

int UpdateCurrentTime(int force) {
    const std::uint32_t now = GetSeconds();
    std::uint32_t elapsed = 0;
    // The first call only records the tick count, so elapsed stays 0. Unsigned subtraction keeps
    // elapsed right across one wrap of the counter.
    if (chartClock.lastStep == 0)
        chartClock.lastStep = now;
    else
        elapsed = now - chartClock.lastStep;
    // Only a force value of exactly 1 bypasses the 120-second wait; any other value does not.
    if (elapsed < kClockStepSeconds && force != 1) return 0;

    ObservingDateTime& t = observingDateTime;
    // A sidereal time of 0 means none has been stored yet, so even the manual mode starts from the
    // device clock.
    if (ChartSetting(pref::timeUpdateMode) == 0 || chartClock.siderealTime == 0.0f) {
        GetLocalDateTime(&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    } else {
        // The set time runs on by the elapsed seconds. For example, 250 seconds adds 4 minutes and
        // 10 seconds; a second count of 55 then reaches 65, which carries one more minute and
        // leaves 5.
        AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, static_cast<int>(elapsed / 60));
        t.second += static_cast<int>(elapsed % 60);
        while (t.second > 59) {
            AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, 1);
            t.second -= 60;
        }
    }
    StoreSiderealTime(LocalSiderealTime(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                        observerLocation.longitude, observerLocation.zoneMinutes));

    chartClock.lastStep = now;
    InvalidateChartProjections();
    SetProjectionCenter(chartState.rotation);
    GetMoonPhaseBitmap(t.year, t.month, t.day, t.hour);
    chartState.redraw = 1;
    chartState.penMoved = 0;
    return 1;
}
