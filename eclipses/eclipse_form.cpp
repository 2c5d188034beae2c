#include "eclipses/eclipse_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/numerical_tools.h"
#include "astro/observer.h"
#include "astro/precession_nutation.h"
#include "astro/quick_sun_moon.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "eclipses/central_line.h"
#include "eclipses/eclipse_form_internal.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_limits_drawing.h"
#include "eclipses/eclipse_map.h"
#include "eclipses/eclipse_math.h"
#include "eclipses/eclipse_page_text.h"
#include "eclipses/eclipse_path.h"
#include "eclipses/eclipse_state.h"
#include "eclipses/eclipse_sun_moon.h"
#include "eclipses/local_circumstances.h"
#include "eclipses/lunar_eclipse_pages.h"
#include "platform/dialog.h"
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
#include "shell/list_views.h"
#include "shell/place_text.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"
#include "shell/utilities.h"
#include "sky/globe/globe_drawing.h"

int eclipseLayoutOffset = 55;

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace eclipse_form;

int eclipseSolarComputations = 0;
EclipseFormState eclipseForm{};

namespace {

// Pictures of the form's buttons.
constexpr int kListPicture = 2252;
constexpr int kInfoPicture = 5125;
constexpr int kMapPicture = 2725;
constexpr int kYearPicture = 120;
// Eclipse icons by type: solar 4073 (penumbral) .. 4076 (total), lunar 4077 .. 4080.
constexpr int kSolarIconBase = 4072;
constexpr int kLunarIconBase = 4076;

// The list asks for six lunations' worth of rows past the first found.
constexpr int kListRowsAsked = 6;
// Years the list may start in.
constexpr int kFirstListYear = 1600;
constexpr int kLastListYear = 2400;

constexpr double kHourInCenturies = 1.1407711613050422e-6;

Window eclipseWindow;
bool penIsDown = false;
// The row the list selects once it has its rows again (after an opening or a new list).
int rowToSelect = -1;

// The page's texts are recorded with where they stand (eclipse_page_text.h).
void Text(const char* text, int x, int y) { PageString(text, x, y); }
void TextRight(const char* text, int right, int y) {
    const int n = static_cast<int>(std::strlen(text));
    PageString(text, right - CharsWidth(text, n), y);
}

EclipseEntry* Selected() {
    EclipseFormState& formState = eclipseForm;
    if (!formState.eclipseList || formState.selectedRow < 0 || formState.selectedRow >= formState.eclipseCount)
        return nullptr;
    return &formState.eclipseList[formState.selectedRow];
}
bool SolarSelected() {
    const EclipseEntry* e = Selected();
    return e && e->kind == 1;
}

// ---- Help ----------------------------------------------------------------------------------

struct PageHelp {
    const char* heading;
    const char* detail;
};
constexpr PageHelp kPageHelp[5] = {
    {"\x95 Display the list of the next 12 ecplises.\n\x95 Tap on one to get its best location and greastest time.",
     "\x95 Type on the year field to select an other range."},
    {"\x95 Display the local circumtance information.",
     "\x95 Set Time or Location and then press the linked Set button."},
    {"\x95 Display the global path of the eclipse on a world map.", ""},
    {"\x95 Display the detailled path of the eclipse on a world map.\n\x95 Scroll the map with your stylus.",
     "\x95 Tap on the map to get local circumstance informations."},
    {"\x95 Display the path of the eclipse on the globe.",
     "\x95 Rotate the globe using your stylus to adjust the view."},
};

int PageIndex(int page) { return page < 0 || page > 4 ? 0 : page; }

// ---- Pages and controls --------------------------------------------------------------------

// Every control a page may show; the others of this list are hidden.
constexpr int kPageControls[] = {kList,     kListButton, kInfoButton, kYear,     kYearButton, kPathButton,
                                 kTimeLabel, kTime,      kTimeSet,    kPlaceLabel, kLatitude, kLongitude,
                                 kPlaceSet,  kMapTime,   kStepIn,     kStepOut,  kMapButton,  kInfoAtTap};

bool PageShows(int page, int id) {
    const bool solar = SolarSelected();
    switch (page) {
    case kPageListPage:
        return id == kList || id == kInfoButton || id == kYear || id == kYearButton || (id == kMapButton && solar);
    case kPageInfo:
        return id == kListButton || (id >= kTimeLabel && id <= kPlaceSet) || (id == kMapButton && solar);
    case kPageMap:
        return id == kListButton || id == kInfoAtTap;
    default:  // Path and Diagram
        return id == kListButton || (id == kMapButton && solar);
    }
}

void ShowPageControls(int page) {
    for (int id : kPageControls) ShowControl(eclipseWindow, id, PageShows(page, id) ? 1 : 0);
}

void ClearPageArea() {
    const EclipseFormState& formState = eclipseForm;
    SetForeColor(GetBackColor());
    FillRectangle(Bounds{0, Sy(24), formState.formWidth, formState.formHeight - Sy(22) - Sy(24)});
}

// Pages other than the list need a central line: a partial eclipse, or a central one whose
// axis misses the Earth, is partial wherever it is seen from the ground.
bool RefusedForNoCentralLine() {
    const EclipseEntry* e = Selected();
    if (!e || e->kind != 1 || (e->type != 2.0 && computedEclipse.centralLine)) return false;
    ShowMessage("Sorry, this function does not work for Partial Eclipse.", "Please select Annular or Total Eclipse.");
    return true;
}

void TimeFieldText() {
    char text[16];
    const EclipseFormState& formState = eclipseForm;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", formState.timeHour, formState.timeMinute, formState.timeSecond);
    SetField(kTime, text);
}

// ---- Selection -----------------------------------------------------------------------------

// The instant `hours` after 0h UT of the entry's date, in whole seconds, written back into
// the entry (the date moves when the instant crosses midnight).
void WriteInstant(EclipseEntry* e, double hours) {
    const int total = RoundChecked(hours * 3600.0, e->hour * 3600 + e->minute * 60 + e->second);
    int days = total / 86400, rest = total % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    if (days != 0) {
        int h, m, s;
        JDToDate(DateTimeToJD(e->year, e->month, e->day, 12, 0, 0, 0) + days, &e->year, &e->month, &e->day, &h, &m,
                 &s);
    }
    e->hour = rest / 3600;
    e->minute = rest / 60 % 60;
    e->second = rest % 60;
}

// Julian centuries of terrestrial time from J2000 of the entry's UT instant with deltaT
// seconds.
double EntryCenturies(const EclipseEntry& e, double deltaT) {
    return (TtFromUt(DateTimeToJD(e.year, e.month, e.day, e.hour, e.minute, e.second, 0), deltaT) - kJ2000) *
           2.7378507871321012e-5;
}

// The least separation of the Sun and the Moon within an hour of the listed instant, from
// the long series.
void RefineSolarInstant(const Observer& observer, EclipseEntry* e, double T) {
    SelectPositionSource(0);
    SetEclipseInstant(EclipseInstant(observer, *e));
    double times[3], sunRa[3], sunDec[3], moonRa[3], moonDec[3], distance;
    for (int i = 0; i < 3; ++i) {
        times[i] = e->hour + i - 1 + e->minute / 60.0 + e->second / 3600.0;
        const double t = T + (i - 1) * kHourInCenturies;
        GetApparentSun(t, &sunRa[i], &sunDec[i], &distance);
        GetApparentMoon(t, &moonRa[i], &moonDec[i], &distance);
    }
    double separation = 0.0, instant = 0.0;
    FindRiseSetTransit(times, sunRa, sunDec, moonRa, moonDec, &separation, &instant);
    if (std::isfinite(instant) && std::fabs(instant - times[1]) < 2.0) WriteInstant(e, instant);
    e->refined = ToIntChecked(std::fabs(separation), 0);
    SelectPositionSource(1);
}

void ComputeLunarEntry(EclipseEntry* e) {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    if (e->refined < 0) {
        double separation = 0.0;
        const double jd = GreatestLunarEclipse(EclipseInstant(CurrentObserver(), *e), &separation);
        e->refined = ToIntChecked(std::fabs(separation), 0);
        if (std::isfinite(jd)) JDToDate(jd, &e->year, &e->month, &e->day, &e->hour, &e->minute, &e->second);
    }
    formState.placeLatitude = computed.centralLatitude;
    formState.placeLongitude = computed.centralLongitude;
}

// ---- Place and time ------------------------------------------------------------------------

// A time of day as the angle reader takes it ("hh:mm:ss", "hh:mm", "18h32m45", "18.5"),
// from 0 up to, never reaching, 24 hours, split into whole seconds. A fraction of a second
// is dropped, not rounded, so 23:59:59.9 stays in its day.
bool ReadTime(const char* text, int* hour, int* minute, int* second) {
    double hours = 0.0;
    if (!ParseTypedAngle(text, AngleKind::Hours, 0.0, 24.0, false, &hours)) return false;
    const long seconds = std::min(static_cast<long>(hours * 3600.0 + 1e-6), 24L * 3600 - 1);
    *hour = static_cast<int>(seconds / 3600);
    *minute = static_cast<int>(seconds / 60 % 60);
    *second = static_cast<int>(seconds % 60);
    return true;
}

void PlaceStep() {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    formState.placeLatitude = computed.centralLatitude = formState.typedLatitude;
    formState.placeLongitude = computed.centralLongitude = formState.typedLongitude;
    if (EclipseEntry* e = Selected(); e && e->kind == 1) {
        FindEclipseContacts(CurrentObserver(), &computed, *e, formState.typedLatitude, formState.typedLongitude);
        if (!(computed.local.maxMagnitude > 0.0)) ShowMessage("No Eclipse found!", "");
        computed.localMaximumHours = computed.local.maxTime;
        // Rounded to the second once and then split: rounding the minute on its own put
        // a maximum at 17:48:49 at 17:49:49, and the page computes at the time it shows.
        HoursToHMS(computed.localMaximumHours, &formState.timeHour, &formState.timeMinute, &formState.timeSecond);
    }
    RefreshEclipseForm();
}

// A refused place or time: the page was erased for the command, so it is drawn again with
// the values it showed, and the fields get back their last good texts in place of the
// refused ones.
void RestorePage() {
    const EclipseFormState& formState = eclipseForm;
    TimeFieldText();
    if (formState.placeLatitude > -400.0) ShowPlaceFields(formState.placeLongitude, formState.placeLatitude);
    else ShowPlaceFields(computedEclipse.centralLongitude, computedEclipse.centralLatitude);
    RefreshEclipseForm();
}

int ApplyTypedPlace() {
    // Each field is read whole: a place typed into one field is refused, not cut down to a
    // latitude that happens to read.
    char text[kTypedAngleLimit + 1] = {};
    double latitude, longitude;
    GetField(kLatitude, text, sizeof text);
    if (!ParseSiteCoordinate(text, 'N', 'S', 90.0, &latitude)) {
        ShowMessage("Invalid latitude", "Type degrees and minutes from 90\xB0 S to 90\xB0 N, as 48\xB0" "07.0 N.");
        RestorePage();
        return 0;
    }
    GetField(kLongitude, text, sizeof text);
    if (!ParseSiteCoordinate(text, 'W', 'E', 180.0, &longitude)) {
        ShowMessage("Invalid longitude",
                    "Type degrees and minutes from 180\xB0 E to 180\xB0 W, as 2\xB0" "20.0 E.");
        RestorePage();
        return 0;
    }
    eclipseForm.typedLatitude = latitude;
    eclipseForm.typedLongitude = longitude;
    PlaceStep();
    return 1;
}

int ApplyTypedTime() {
    // The whole text reaches the reader: one cut short could read as another time.
    char text[256] = {};
    GetField(kTime, text, sizeof text);
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    if (!ReadTime(text, &formState.timeHour, &formState.timeMinute, &formState.timeSecond)) {
        ShowMessage("Invalid time", "Type the time (UT) as hh:mm:ss, hours 0 to 23.");
        RestorePage();
        return 0;
    }
    // The place stays: the page shows its eclipse beside the shadow at the new time.
    computed.partialStartHours = -1.0;
    RefreshEclipseForm();
    return 1;
}

// A new list from January 1 of `year`.
void StartListAt(int year) {
    EclipseFormState& formState = eclipseForm;
    formState.listYear = year;
    formState.listMonth = 1;
    formState.listDay = 1;
    FreeEclipseList(&formState.eclipseList);
    formState.eclipseCount = 0;
    formState.selectedRow = -1;
    rowToSelect = 0;
}

void EditYear(Window w) {
    SaveScreen();
    EditTextDialog(w, kYear, "Year:", 5);
    // The program may have quit under the pad: the form is gone with its fields.
    if (!platform::IsWindow(w)) return;
    char text[16] = {};
    GetField(kYear, text, sizeof text);
    char* end = nullptr;
    const long year = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || year < kFirstListYear || year > kLastListYear) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "%04d", eclipseForm.listYear);
        SetField(kYear, shown);
        ShowMessage("Invalid year", "Type a year from 1600 to 2400.");
        return;
    }
    StartListAt(static_cast<int>(year));
}

// Redraws the form for a command: the page area first erased, then the command.
void RedrawWith(Window w, int id) {
    platform::InvalidateRect(w, nullptr, false);
    const platform::Dc dc = platform::GetWindowDc(w);
    SetDrawTarget(w, dc);
    EraseWindow(w);
    DrawTitleUnderline(w, dc);
    HandleEclipseCommand(id);
    if (platform::IsWindow(w)) SaveScreen();
    platform::ReleaseDc(w, dc);
}

}  // namespace

// ---- Interfaces ------------------------------------------------------------------------------

void ComputeSolarEntry(const Observer& observer, EclipseEntry* e) {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    ++eclipseSolarComputations;
    const double deltaT = EclipseInstant(observer, *e).deltaT;
    double T = EntryCenturies(*e, deltaT);
    if (e->refined < 0) {
        RefineSolarInstant(observer, e, T);
        T = EntryCenturies(*e, deltaT);
    }
    FitBesselElements(&computed.elements, e->year, e->month, e->day, e->hour + (e->minute + 30) / 60);
    const double hours = e->hour + e->minute / 60.0 + e->second / 3600.0;
    double latitude, longitude, duration, width, start, end;
    computed.centralLine =
        GetCentralLinePoint(computed.elements, hours, deltaT, &latitude, &longitude, &duration, &width) &&
        GetCentralLineEnds(computed.elements, deltaT, &start, &end);
    if (!computed.centralLine) {
        // No central point, duration or table span: nothing below may read them.
        e->duration = 0;
        computed.centralDuration = 0.0;
        return;
    }
    computed.centralLatitude = latitude;
    computed.centralLongitude = longitude;
    computed.centralDuration = duration;
    e->duration = ToIntChecked(duration, 0);
    formState.placeLatitude = latitude;
    formState.placeLongitude = longitude;
    formState.globeLongitude = ToIntChecked(longitude, 0);
    formState.globeLatitude = ToIntChecked(latitude, 0);
    const double step = (end - start + 0.25) * 0.2 / 24.0 / 36525.0;
    double dpsi, deps;
    NutationAngles(T, &dpsi, &deps);
    BuildSunTable(T - 2.0 * step, step, dpsi * kArcsecToRad);
    BuildMoonTable(T - 2.0 * step, step, dpsi * kArcsecToRad);
}

const char* EclipseHelpHeading(int page) { return kPageHelp[PageIndex(page)].heading; }
const char* EclipseHelpDetail(int page) { return kPageHelp[PageIndex(page)].detail; }

void ShowPlaceFields(double longitude, double latitude) {
    char magnitude[16], text[24];
    FormatAngleMagnitude(magnitude, sizeof magnitude, latitude);
    std::snprintf(text, sizeof text, "%s %s", magnitude, latitude < 0 ? "S" : "N");
    SetField(kLatitude, text);
    FormatAngleMagnitude(magnitude, sizeof magnitude, longitude);
    std::snprintf(text, sizeof text, "%s %s", magnitude, longitude < 0 ? "E" : "W");
    SetField(kLongitude, text);
}

void DrawEclipseRow(int row, Bounds rect, int, int) {
    const EclipseFormState& formState = eclipseForm;
    if (formState.eclipseCount < 1 || !formState.eclipseList || row < 0 || row >= formState.eclipseCount) return;
    const EclipseEntry& e = formState.eclipseList[row];
    if (e.kind != 0 && e.kind != 1) {
        Text("Unknown event", rect.x, rect.y);
        return;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %s", e.year, e.month, e.day, e.kind == 1 ? "Sun" : "Moon");
    Text(text, rect.x + 2, rect.y);
    Text(EclipseTypeName(e.type), rect.x + Sx(105), rect.y);
    if (GetDpiFactor() > 1) {
        const int type = ToIntChecked(e.type, 0);
        if (e.kind == 1) DrawBitmapMasked(kSolarIconBase + type, rect.x + Sx(200), rect.y + 2);
        else DrawBitmapMasked(kLunarIconBase + type, rect.x + Sx(200), rect.y + Sy(2));
    }
}

int ComputeSolarEclipse() {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    if (!formState.eclipseList || formState.eclipseCount < 1) return 0;
    int row = GetListSelection(kList);
    if (row < 0 || row >= formState.eclipseCount) {
        row = 0;
        SetListSelection(kList, 0);
    }
    if (row != formState.selectedRow) {
        computed.partialStartHours = -1.0;
        formState.mapCentreFlag = -1;
        computed.trackCount = 0;
        formState.selectedRow = row;
        EclipseEntry* e = &formState.eclipseList[row];
        if (e->kind == 1) {
            ShowControl(eclipseWindow, kMapButton, formState.page == kPageMap ? 0 : 1);
            ComputeSolarEntry(CurrentObserver(), e);
        } else {
            ShowControl(eclipseWindow, kMapButton, 0);
            computed.centralLine = 0;
            ComputeLunarEntry(e);
        }
        formState.timeHour = e->hour;
        formState.timeMinute = e->minute;
        formState.timeSecond = e->second;
        RedrawList(platform::GetDialogItem(eclipseWindow, kList));
    }
    if (formState.page != kPageListPage) return 1;
    const int drawn = DrawSolarEclipseSummary(CurrentObserver(), formState.eclipseList, row, &computed.centralLatitude,
                                              &computed.centralLongitude, formState.formWidth, formState.formHeight);
    formState.placeLatitude = computed.centralLatitude;
    formState.placeLongitude = computed.centralLongitude;
    return drawn;
}

void RefreshEclipseForm() {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    if (!formState.eclipseList) {
        const Observer observer = CurrentObserver();
        const Instant from =
            MakeInstant(UtObserver(observer), formState.listYear, formState.listMonth, formState.listDay);
        formState.eclipseCount = BuildEclipseList(observer, from, &formState.eclipseList, kListRowsAsked);
        formState.selectedRow = -1;
    }
    ShowPageControls(formState.page);
    SetPopupList(kPagePopup, kPageList, formState.page);
    if (formState.page != kPageListPage) {
        if (formState.page == kPageInfo || formState.page == kPageDiagram) ClearPageArea();
        if (RefusedForNoCentralLine()) return;
    }
    const EclipseEntry* e = Selected();
    // Each page records the texts it draws from none.
    ClearPageTexts();
    switch (formState.page) {
    case kPageListPage: {
        char text[8];
        std::snprintf(text, sizeof text, "%04d", formState.listYear);
        SetField(kYear, text);
        const int keep = rowToSelect >= 0 ? rowToSelect : GetListSelection(kList);
        rowToSelect = -1;
        FillList(platform::GetDialogItem(eclipseWindow, kList), nullptr, formState.eclipseCount);
        if (keep >= 0 && keep < formState.eclipseCount) SetListSelection(kList, keep);
        ComputeSolarEclipse();
        break;
    }
    case kPageInfo:
        TimeFieldText();
        if (formState.placeLatitude > -400.0) ShowPlaceFields(formState.placeLongitude, formState.placeLatitude);
        if (e && e->kind == 1) {
            DrawEclipseAtPlace();
        } else if (e) {
            const bool placed = formState.placeLatitude > -400.0;
            DrawLunarEclipseInfo(formState.eclipseList, formState.selectedRow, formState.formWidth,
                                 formState.formHeight, formState.timeHour, formState.timeMinute, formState.timeSecond,
                                 placed ? formState.placeLongitude : computed.centralLongitude,
                                 placed ? formState.placeLatitude : computed.centralLatitude);
        }
        break;
    case kPagePath:
        if (e && e->kind == 1) DrawEclipsePath(CurrentObserver());
        else if (e)
            DrawLunarContacts(formState.eclipseList, formState.selectedRow, formState.formWidth, formState.formHeight);
        break;
    case kPageMap:
        if (e && e->kind != 1) {
            ShowMessage("This module is not available for moon eclipse", "");
            break;
        }
        {
            char text[8];
            std::snprintf(text, sizeof text, "%02d:%02d", formState.timeHour, formState.timeMinute);
            SetField(kMapTime, text);
        }
        DrawEclipseMap(1, formState.mapRect);
        break;
    case kPageDiagram:
        DrawEclipseDiagram();
        break;
    default:
        break;
    }
}

namespace {

// The top of the four lines of the Sun's and the Moon's places in the bottom corners of the
// Diagram page, above the bottom bar, and the width each side takes (its widest line, a
// negative declination, in the page's font 5, with a margin).
int DiagramPlaceLinesTop() { return eclipseForm.formHeight - Sy(22) - Sy(50); }
constexpr int kDiagramPlaceLinesWidth = 86;

}  // namespace

void EclipseGlobeGeometry(int* cx, int* cy, int* radius) {
    const EclipseFormState& formState = eclipseForm;
    const bool small = formState.formHeight <= Sx(240);
    int r = small ? Sx(80) : Sx(100);
    const int top = (small ? Sy(35) : Sy(eclipseLayoutOffset)) + Sy(24);
    // The globe keeps clear of the place lines in the bottom corners: smaller where the page
    // is not tall enough for it beside them.
    const int band = DiagramPlaceLinesTop(), side = Sx(kDiagramPlaceLinesWidth);
    // The two corners, and Delta T on the second line between them.
    const Bounds texts[3] = {{0, band, side, formState.formHeight - band},
                             {formState.formWidth - side, band, side, formState.formHeight - band},
                             {formState.formWidth / 2 - Sx(40), band + Sy(12), Sx(80), Sy(12)}};
    for (;;) {
        *cx = (formState.formWidth - 2 * r) / 2 + r + Sx(3);
        *cy = top + r + Sy(3);
        bool clear = true;
        for (const Bounds& t : texts) clear = clear && !DiscMeetsBounds(*cx, *cy, r, t);
        if (clear || r <= Sx(40)) break;
        --r;
    }
    *radius = r;
}

void DrawEclipseDiagram() {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    const EclipseEntry* e = Selected();
    if (!e) return;
    int cx, cy, r;
    EclipseGlobeGeometry(&cx, &cy, &r);
    const bool night = preferences.word[pref::nightMode] > 0;  // the night red is 255 by day
    SetTextColor(GetForeColor());
    char text[96], value[40];
    const Observer observer = CurrentObserver();
    const double deltaT = EclipseInstant(observer, *e).deltaT;
    // Four lines of 12 above the bottom bar, the last whole.
    const int bandY = DiagramPlaceLinesTop();
    if (GetDpiFactor() > 1) {
        SetFont(5);
        Text("Sun", Sx(1), bandY);
        Text("(Geocentric)", Sx(1), bandY + Sy(12));
        TextRight("Moon", formState.formWidth - Sx(1), bandY);
        TextRight("(Geocentric)", formState.formWidth - Sx(1), bandY + Sy(12));
        SelectPositionSource(0);
        SetEclipseInstant(EclipseInstant(observer, *e));
        const double T = EntryCenturies(*e, deltaT);
        double sunRa, sunDec, moonRa, moonDec, distance;
        GetApparentSun(T, &sunRa, &sunDec, &distance);
        GetApparentMoon(T, &moonRa, &moonDec, &distance);
        SelectPositionSource(1);
        const int lineY = bandY + Sy(24);
        HMSToStr(value, sizeof value, sunRa / kHoursToRad);
        std::snprintf(text, sizeof text, "RA=%s", value);
        Text(text, Sx(1), lineY);
        DMSToStr(value, sizeof value, sunDec / kDegToRad);
        std::snprintf(text, sizeof text, "Dec=%s", value);
        Text(text, Sx(1), lineY + Sy(12));
        HMSToStr(value, sizeof value, moonRa / kHoursToRad);
        std::snprintf(text, sizeof text, "RA=%s", value);
        TextRight(text, formState.formWidth - Sx(1), lineY);
        DMSToStr(value, sizeof value, moonDec / kDegToRad);
        std::snprintf(text, sizeof text, "Dec=%s", value);
        TextRight(text, formState.formWidth - Sx(1), lineY + Sy(12));
        char seconds[40];
        FormatFixed(seconds, deltaT, 2);
        std::snprintf(text, sizeof text, "T=%ss", seconds);
        // Between the two "(Geocentric)": on the declinations' line it ran into them.
        Text(text, (formState.formWidth - CharsWidth(text, static_cast<int>(std::strlen(text)))) / 2, bandY + Sy(12));
        SetFont(6);
        DrawSymbolChar(68, formState.formWidth - Sx(14), Sy(26));
    }
    if (e->kind != 1) {
        SetFont(5);
        std::snprintf(text, sizeof text, GetDpiFactor() < 2 ? "%s" : "%s Lunar Eclipse", EclipseTypeName(e->type));
        Text(text, 0, Sy(24));
        DrawLunarEclipseTimes(formState.eclipseList, formState.selectedRow, formState.formWidth, formState.formHeight,
                              GetDpiFactor() > 1 ? bandY : formState.formHeight - Sy(22));
        return;
    }
    if (night) {
        formState.diagramColor = ColourRecord{0, 20, 0, 0};
        SetTextColor(platform::Rgb(GetNightLevel(), 0, 0));
    }
    // Key colour 0: black texels are see-through anyway, and a key makes the globe take
    // the page's radius rather than one from the picture's height.
    DrawMapOnSphere(GetDpiFactor() >= 2 ? kEarthMapHalves : kEarthMapHalvesSmall, cx, cy, 1, formState.globeLongitude,
                    0, formState.globeLatitude, r, 0, RGBToColorRef(formState.diagramColor));
    SetFont(5);
    char date[40];
    FormatDate(date, e->day, e->month, e->year);
    std::snprintf(text, sizeof text, "%s Solar Eclipse %s", EclipseTypeName(e->type), date);
    Text(text, Sx(1), Sy(24));
    SetFont(4);
    std::snprintf(text, sizeof text, "Greatest at %02dh%02dm%02dUT", e->hour, e->minute, e->second);
    Text(text, Sx(1), Sy(38));
    // A label and its value side by side.
    auto labelled = [](const char* label, int x, int y) {
        Text(label, x, y);
        return x + CharsWidth(label, static_cast<int>(std::strlen(label))) + Sx(2);
    };
    SetFont(2);
    DrawAngleLetter(computed.centralLongitude, 'W', 'E', labelled("Long=", formState.formWidth - Sx(88), Sy(38)),
                    Sy(38));
    DrawAngleLetter(computed.centralLatitude, 'N', 'S', labelled("Lat=", formState.formWidth - Sx(88), Sy(50)), Sy(50));
    if (formState.formHeight > 160) {
        double hours = e->hour + e->minute / 60.0 + e->second / 3600.0;
        LocalCircumstances local;
        GetLocalCircumstances(computed.elements, 0, computed.centralLatitude, computed.centralLongitude, 0.0, deltaT,
                              &hours, &local);
        const int partial = RoundChecked(local.outerDuration / 60.0, 0);
        std::snprintf(text, sizeof text, "%dh%02dm", partial / 60, partial % 60);
        Text(text, labelled("Partial Duration:", Sx(1), Sy(50)), Sy(50));
        const int central = ToIntChecked(local.centralDuration, 0);
        if (central < 3600) std::snprintf(text, sizeof text, "%dm%02d", central / 60, central % 60);
        else std::snprintf(text, sizeof text, "%dh%02d", central / 3600, central % 3600 / 60);
        Text(text, labelled("Central Duration:", Sx(1), Sy(62)), Sy(62));
    }
    DrawEclipseLimits(computed.elements, cx, cy, formState.globeLongitude, 0, formState.globeLatitude, r, deltaT);
}

int HandleEclipseCommand(int controlId) {
    EclipseFormState& formState = eclipseForm;
    switch (controlId) {
    case kHelp:
        ShowMessage(EclipseHelpHeading(formState.page), EclipseHelpDetail(formState.page));
        return 1;
    case kPageList: {
        const int choice = GetListSelection(kPageList);
        const EclipseEntry* e = Selected();
        if (e && e->kind != 1 && choice == kPageMap) {
            ShowMessage("This module is not available for moon eclipse", "");
            SetPopupList(kPagePopup, kPageList, formState.page);
            RefreshEclipseForm();
            return 1;
        }
        if (choice >= 0) formState.page = choice;
        RefreshEclipseForm();
        return 1;
    }
    case kList:
        ComputeSolarEclipse();
        return 1;
    case kBack:
        GoBackForm();
        return 1;
    case kListButton:
        formState.page = kPageListPage;
        RefreshEclipseForm();
        return 1;
    case kInfoButton:
        formState.page = kPageInfo;
        RefreshEclipseForm();
        return 1;
    case kYearButton: {
        int year = observingDateTime.year;
        if (year < kFirstListYear || year > kLastListYear) year = formState.listYear;
        StartListAt(year);
        RefreshEclipseForm();
        return 1;
    }
    case kPathButton:
        formState.page = kPagePath;
        RefreshEclipseForm();
        return 1;
    case kTimeSet:
        ApplyTypedTime();
        return 1;
    case kPlaceSet:
        ApplyTypedPlace();
        return 1;
    case kStepIn:
        if (formState.mapStep > 1) --formState.mapStep;
        formState.mapCentreFlag = -1;
        RefreshEclipseForm();
        return 1;
    case kStepOut:
        if (formState.mapStep < GetDpiFactor()) ++formState.mapStep;
        formState.mapCentreFlag = -1;
        RefreshEclipseForm();
        return 1;
    case kMapButton:
        formState.page = kPageMap;
        RefreshEclipseForm();
        return 1;
    case kInfoAtTap:
        formState.page = kPageInfo;
        PlaceStep();
        return 1;
    default:
        return controlId >= kHelp && controlId <= kInfoAtTap ? 1 : 0;
    }
}

int SetEclipsePenDown(int x, int y) {
    eclipseForm.penX = x;
    eclipseForm.penY = y;
    eclipseForm.penDragged = 0;
    return 1;
}

void FreeEclipseData() {
    EclipseFormState& formState = eclipseForm;
    FreeSunTable();
    FreeMoonTable();
    FreeEclipseList(&formState.eclipseList);
    formState.eclipseCount = 0;
    FreeEclipseMap();
}

void InitEclipseForm() {
    EclipseFormState& formState = eclipseForm;
    formState.mapRect[1] = Sy(24);
    formState.page = kPageListPage;
    PushFormHistory(FormId::Eclipse);
    if (formState.listYear == -1) {
        formState.listYear = 2006;
        formState.listMonth = 1;
        formState.listDay = 1;
        formState.timeHour = 0;
        formState.timeMinute = 0;
    }
    GetScreenSize(&formState.formWidth, &formState.formHeight);
    formState.mapRect[2] = formState.formWidth - formState.mapRect[0];
    formState.mapRect[3] = formState.formHeight - Sy(22) - formState.mapRect[1];
    rowToSelect = formState.selectedRow >= 0 ? formState.selectedRow : 0;
    formState.selectedRow = -1;
    ShowObject(eclipseWindow, kBack);
    ShowObject(eclipseWindow, kYear);
    RefreshEclipseForm();
}

int LayoutEclipseForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    const int moved = GetResizeDelta(dialog, width, height, &dx, &dy) ? 1 : 0;
    if (!moved) return 0;
    for (int id : {kBack, kListButton, kPathButton, kMapButton, kStepIn, kStepOut, kInfoButton, kInfoAtTap})
        MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kYear, kMapTime, kYearButton}) MoveObject(dialog, id, dx, dy, 0, 0);
    MoveObject(dialog, kHelp, dx, 0, 0, 0);
    MoveObject(dialog, kList, 0, 0, dx, dy);
    return moved;
}

void CloseEclipseForm(Window dialog) {
    eclipseForm.redrawFlag = 1;
    for (int id : {kTitle, kHelp, kYearButton, kBack, kInfoAtTap, kInfoButton, kListButton, kTime, kLongitude, kLatitude,
                   kYear, kMapTime, kPagePopup, kList, kMapButton, kPathButton, kTimeSet, kPlaceSet, kStepIn, kStepOut})
        ReleaseControl(dialog, id);
}

namespace {

void Prepare(Window w) { eclipseWindow = w; }

void MakeControls(Window w) {
    InitTitle(w, kTitle, "EclipseAssistant");
    InitHelpAndBackButtons(w, kHelp, kBack);
    InitButton(w, kYearButton, kYearPicture, 0, 0);
    InitButton(w, kInfoButton, kInfoPicture, 0, 0);
    InitButton(w, kInfoAtTap, kInfoPicture, 0, 0);
    InitButton(w, kListButton, kListPicture, 0, 0);
    InitButton(w, kMapButton, kMapPicture, 0, 0);
    for (int id : {kPathButton, kTimeSet, kPlaceSet, kStepIn, kStepOut}) InitButton(w, id, -1, 0, 0);
    for (int id : {kTime, kLongitude, kLatitude, kYear, kMapTime}) InitField(w, id, 0);
    for (const char* row : {"Diagram", "Map", "Path", "Info", "List"}) AppendListItem(w, kPageList, row);
    InitPopupList(w, kPagePopup, kPageList, 5, 5, -1);
    InitList(w, kList, 0, -1, 1);
    eclipseForm.redrawFlag = 1;
}

LResult MeasureItem(Window, platform::MeasureItemInfo* info) {
    if (info && info->controlId == kList) info->height = Sy(18);
    return 1;
}

LResult DrawItem(Window w, int, const platform::DrawItemInfo* info) {
    if (info && info->controlId == kList) DrawOwnerListItem(w, info, &DrawEclipseRow);
    return 1;
}

LResult PenDown(Window, int x, int y) {
    penIsDown = SetEclipsePenDown(x, y) != 0;
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    if (!penIsDown) return 0;
    int handled = 0;
    DrawOnForm(w, [&] { handled = TrackEclipsePen(x, y); });
    return handled;
}

LResult PenUp(Window w, int x, int y) {
    if (!penIsDown) return 0;
    penIsDown = false;
    DrawOnForm(w, [&] { HandleEclipsePenUp(x, y); });
    return 1;
}

void Close(Window w) {
    FreeEclipseData();
    CloseEclipseForm(w);
}

LResult FieldTap(Window w, int id) {
    if (id == kTime || id == kLatitude || id == kLongitude) {
        SaveScreen();
        EditTextDialog(w, id, id == kTime ? "Time:" : id == kLatitude ? "Latitude:" : "Longitude:",
                       id == kTime ? 10 + 1 : kTypedAngleLimit);
    } else if (id == kYear) {
        EditYear(w);
        platform::InvalidateRect(w, nullptr, false);
        *FormRedrawFlag(FormId::Eclipse) = 1;
    }
    return 1;
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    case 1:
        HandleEclipseCommand(kBack);
        return 1;
    case kHelp:
    case kBack:
    case kStepIn:
    case kStepOut:
        HandleEclipseCommand(id);
        return 1;
    case kList:
    case kListButton:
    case kInfoButton:
    case kYearButton:
    case kPathButton:
    case kTimeSet:
    case kPlaceSet:
    case kMapButton:
    case kInfoAtTap:
        RedrawWith(w, id);
        return 1;
    case kPagePopup:
        RedrawWith(w, list);
        return 1;
    default:
        return 0;
    }
}

constexpr FormHandlers kEclipseHandlers = {
    .formId = FormId::Eclipse,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &LayoutEclipseForm,
    .draw = &InitEclipseForm,
    .bottomBar = 1,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .measureItem = &MeasureItem,
    .drawItem = &DrawItem,
    .close = &Close,
};

}  // namespace

LResult EclipseAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    // A full paint fills the event list again once the form is drawn.
    if (message == platform::kMsgPaint && *FormRedrawFlag(FormId::Eclipse))
        platform::PostMessage(w, platform::kMsgCommand, kList, 0);
    return RunForm(kEclipseHandlers, w, message, wParam, lParam);
}
