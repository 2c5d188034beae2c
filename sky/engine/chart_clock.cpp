#include "sky/engine/chart_clock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "astro/time_scales.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "shell/utilities.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"

namespace {

// The clock steps at most once in this many seconds unless forced.
constexpr std::uint32_t kClockStepSeconds = 120;

// The sidereal time of the observing instant, and the date the chart's catalog places are
// precessed to.
void StoreSiderealTime(double lst) {
    chartClock.siderealTime = static_cast<float>(lst);
    chartClock.siderealTimeFixed = HoursToFixedAngle(lst);
    const ObservingDateTime& t = observingDateTime;
    if (t.year != 0)
        SetChartPrecessionEpoch(
            DateTimeToJD(t.year, t.month, t.day, t.hour, t.minute, 0, chartClock.observer.site.zoneMinutes));
}

// What the list's rows of date were last moved for: the instant, the site, and a digest of
// those rows as the move left them (another list, or rows changed since, differ from it).
struct ListRowsStamp {
    bool valid = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    float latitude = 0.0f, longitude = 0.0f;
    int height = 0, zoneMinutes = 0;
    const SelectionRecord* records = nullptr;
    int count = 0;
    std::uint64_t digest = 0;
};
ListRowsStamp listRows;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }

// 0 for a list without rows of date.
std::uint64_t DigestOfRowsOfDate(const SelectionRecord* records, int count) {
    std::uint64_t h = 14695981039346656037ull;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = records[i];
        if (!IsPlaceOfDate(r.catalogCode)) continue;
        any = true;
        std::uint32_t ra = 0, dec = 0;
        std::memcpy(&ra, &r.rightAscension, sizeof ra);
        std::memcpy(&dec, &r.declination, sizeof dec);
        h = Mix(h, static_cast<std::uint64_t>(i));
        h = Mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.objectNumber)));
        h = Mix(h, static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.catalogCode)));
        h = Mix(h, (static_cast<std::uint64_t>(ra) << 32) | dec);
    }
    return any ? h : 0;
}

}  // namespace

int BringListToChartInstant() {
    const SelectionList& list = selectionList;
    const int count = std::clamp(list.recordCount, 0, list.capacity);
    if (!list.records || count == 0) return 0;
    const ObservingDateTime& t = observingDateTime;
    if (t.year == 0) return 0;
    const ObserverLocation& site = chartClock.observer.site;
    ListRowsStamp now;
    now.valid = true;
    now.year = t.year, now.month = t.month, now.day = t.day;
    now.hour = t.hour, now.minute = t.minute, now.second = t.second;
    now.latitude = site.latitude, now.longitude = site.longitude;
    now.height = site.height, now.zoneMinutes = site.zoneMinutes;
    now.records = list.records;
    now.count = count;
    now.digest = DigestOfRowsOfDate(list.records, count);
    const ListRowsStamp& was = listRows;
    if (was.valid && was.year == now.year && was.month == now.month && was.day == now.day && was.hour == now.hour &&
        was.minute == now.minute && was.second == now.second && was.latitude == now.latitude &&
        was.longitude == now.longitude && was.height == now.height && was.zoneMinutes == now.zoneMinutes &&
        was.records == now.records && was.count == now.count && was.digest == now.digest)
        return 0;
    listRows = now;
    if (now.digest == 0) return 0;
    // The chart's object, when it is one of these rows, moves with its row.
    const ChartView before = chartViews[0].view;
    const int current = chartSelectionIndex >= 0 && chartSelectionIndex < list.indexCount
                            ? GetSelectionObject(chartSelectionIndex)
                            : -1;
    const bool follows = current >= 0 && current < count && IsPlaceOfDate(list.records[current].catalogCode) &&
                         before.catalog == static_cast<std::uint32_t>(list.records[current].catalogCode) &&
                         before.ra == list.records[current].rightAscension &&
                         before.dec == list.records[current].declination;
    // The clock's observer is the form's, its year moved by the step just taken: the one the
    // stamp above was made with.
    const Observer observer = chartClock.observer;
    UpdateObjectEphemeris(observer, MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second));
    listRows.digest = DigestOfRowsOfDate(list.records, count);
    if (follows) {
        chartViews[0].view.ra = list.records[current].rightAscension;
        chartViews[0].view.dec = list.records[current].declination;
    }
    InvalidateSelectionProjection();
    return 1;
}

Instant ChartClockInstant(const Observer& observer) {
    const ObservingDateTime& t = observingDateTime;
    return MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void SetSkyDateTime(const Observer& observer, const Instant& when, const ChartView* view) {
    const int year = when.year, month = when.month, day = when.day, hour = when.hour, minute = when.minute;
    // The observer's year is the observing year, which moves with the date set here.
    chartClock.observer = observer;
    chartClock.observer.observingYear = year;
    SetObservingDateTime(year, month, day, hour, minute, observingDateTime.second);
    const double lst = LocalSiderealTime(observer, ToMinute(observer, when));
    StoreSiderealTime(lst);
    if (chartClock.siderealTime != chartClock.lastSeenLst) {
        chartClock.lastSeenLst = chartClock.siderealTime;
        InvalidateChartProjections();
    }
    SetChartView(view);
    chartSelectionIndex = 0;
}

int UpdateCurrentTime(const Observer& observer, int force) {
    chartClock.observer = observer;
    const std::uint32_t now = GetSeconds();
    std::uint32_t elapsed = 0;
    if (chartClock.lastStep == 0)
        chartClock.lastStep = now;
    else
        elapsed = now - chartClock.lastStep;
    if (elapsed < kClockStepSeconds && force != 1) return 0;

    ObservingDateTime t = observingDateTime;
    if (ChartSetting(pref::timeUpdateMode) == 0 || chartClock.siderealTime == 0.0f) {
        const Instant now = DeviceClockInstant(observer);
        t = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    } else {
        AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, static_cast<int>(elapsed / 60));
        t.second += static_cast<int>(elapsed % 60);
        while (t.second > 59) {
            AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, 1);
            t.second -= 60;
        }
    }
    SetObservingInstant(t);
    // The observer's year is the observing year, which the step may have moved.
    chartClock.observer.observingYear = t.year;
    StoreSiderealTime(
        LocalSiderealTime(observer, MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second)));

    chartClock.lastStep = now;
    InvalidateChartProjections();
    SetProjectionCenter(chartClock.observer, chartState.rotation);
    GetMoonPhaseBitmap(chartClock.observer, MakeInstant(chartClock.observer, t.year, t.month, t.day, t.hour));
    chartState.redraw = 1;
    chartState.penMoved = 0;
    return 1;
}
