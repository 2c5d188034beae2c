/*
 * Runs the home form: picture buttons and three popup menus that open other forms or start an
 * object search, over a status panel of site, date, clocks, Sun and Moon rows. HomeForm hands each
 * message to RunForm with kHomeHandlers. Prepare stores the window, MakeControls builds the
 * buttons, lists and refresh timer, and HomeDraw and Timer repaint the panel through HomeStatus.
 * Command routes control ids to HomeCommand, and HomeClose releases the controls. DrawRow copies
 * every drawn row into panelShown, which LastHomePanel returns, and the panel's formatting
 * functions draw nothing, so tests can check them alone.
 */
#include "app/home_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/home_form_internal.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/settings.h"
#include "objects/objects_services.h"
#include "planets/planets_services.h"
#include "platform/gfx_context.h"
#include "platform/messages.h"
#include "scope/saved_alignment.h"
#include "scope/two_star_alignment.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/date_time_form.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/message_box.h"
#include "shell/night_mode_dialog.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_state.h"
#include "theories/moon_illumination.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace home_form;

// HomeForm clears this before making the offer, so the offer is made at most once while it stays
// 0.
int homeAlignmentOffer = 1;

namespace {

// Posted to the main window both by the Tools list's "Quit" row and by control id 1 in Command.
constexpr std::uint16_t kCmdQuit = 1035;

// The status panel, in design pixels from its anchor.
constexpr int kRowHeight = 13;
// Column offsets are added to the anchor's x after scaling by Sx; each row steps down
// Sy(kRowHeight).
constexpr int kLabelOffset = 20;
constexpr int kValueOffset = 55;

// Buttons and their pictures.
struct ButtonPicture {
    int id;
    int bitmap;
};
// MakeControls creates every entry, HomeDraw shows it, LayoutHome moves it, HomeClose releases it,
// and Command accepts clicks only from ids listed here.
constexpr ButtonPicture kButtons[] = {
    {kInfo, 4998},       {kClock, 120},       {kPlanetSearch, 5037}, {kGalaxy, 5031}, {kNebula, 5035},
    {kCluster, 5033},    {kComet, 5019},      {kSatellite, 6096},    {kMoon, 5082},   {kJupiter, 5101},
    {kSaturn, 5102},     {kPlanets, 5106},    {kSky, 5078},          {kObserverLog, 5104},
    {kEclipse, 6098},    {kMars, 6097},       {kLoad, 5105},         {kPersonal, 5110},
    {kNightTripper, 5066}, {kOpenCluster, 5062}, {kFind, 6105},
};

// One popup: its trigger button, its list, the trigger's icon, and the first count entries of rows
// as the list's texts.
struct PopupMenu {
    int trigger;
    int list;
    int icon;
    const char* rows[6];
    int count;
};
constexpr PopupMenu kPopups[] = {
    {kToolsPopup, kToolsList, 6111, {"NightMode", "Twilight", "CompassChart", "Day/Night", "CheckList", "Quit"}, 6},
    {kScopePopup, kScopeList, 6112,
     {"ScopeControl", "2-StarAlignment", "N-StarAlignment", "PolarAlignment", "CameraControl", "CCD"}, 6},
    {kSettingsPopup, kSettingsList, 6113, {"Preferences", "Location"}, 2},
};

// Rows of the popups and the forms they open (0: an action of its own).
constexpr FormId kToolsForms[6] = {FormId{}, FormId::Twilight, FormId::Compass, FormId::DayNight,
                                   FormId::CheckListPage1, FormId{}};
// Each index is a row of the matching kPopups entry, so rows and forms must stay in the same
// order. Tools rows 0 and 5 are handled in PopupRow itself, and their FormId{} entries are never
// used.
constexpr FormId kScopeForms[6] = {FormId::ScopeControl,   FormId::TwoStarAlignment, FormId::NStarAlignment,
                                   FormId::PolarAssistant, FormId::CameraControl,    FormId::CcdAssistant};
constexpr FormId kSettingsForms[2] = {FormId::PreferencePage1, FormId::Site};

// Buttons that only open a form.
struct ButtonForm {
    int id;
    FormId form;
};
// HomeCommand searches this table before its switch, so an id listed here never reaches the
// switch.
constexpr ButtonForm kButtonForms[] = {
    {kPlanets, FormId::PlanetAssistant},   {kMoon, FormId::MoonAssistant}, {kEclipse, FormId::Eclipse},
    {kSatellite, FormId::Satellites},      {kComet, FormId::Orbit},        {kFind, FormId::ObjectInfo},
    {kNightTripper, FormId::NightTripper}, {kObserverLog, FormId::ObserverLog},
};

// Set by Prepare and cleared by HomeClose. Drawing code checks IsWindow first, because HomeDraw
// and HomeSelect can run when no home window exists.
Window homeWindow;
// Text of the last drawn panel rows and the Moon icon, kept for LastHomePanel.
HomePanelShown panelShown;

double ScaleH() { return screenScale.horizontal; }
double ScaleV() { return screenScale.vertical; }

const char kInfoHeading[] =
    "\x95 The Information button will give you help on each page.\n"
    "\x95 To go back from a page, press the title.\n"
    "\x95 To change the dates or hours, please click on the clock icon or on the fields that contain dates or hours.";
const char kInfoDetail[] = "\x95 First set your location. Then try other Wizard icons.";

void ShowInformation() { ShowMessage(kInfoHeading, kInfoDetail); }

// A site counts as unset only when latitude and longitude are both exactly 0.
bool SiteIsSet() { return !(observerLocation.latitude == 0.0f && observerLocation.longitude == 0.0f); }

void ReadDeviceClock() { SetObservingTimeToDeviceClock(); }

// Row n is drawn Sy(13·n) below the anchor; with a scale of 1, row 4 sits 52 px down. A null label
// or value is skipped when drawing and recorded as empty. Rows outside 0..kHomePanelRows−1 are
// drawn but not recorded, and snprintf cuts long text to the record's buffers.
void DrawRow(const char* label, const char* value, int row) {
    const platform::Point a = HomeStatusAnchor();
    const int y = a.y + Sy(kRowHeight * row);
    if (label) DrawString(label, static_cast<int>(std::strlen(label)), a.x + Sx(kLabelOffset), y);
    if (value) DrawString(value, static_cast<int>(std::strlen(value)), a.x + Sx(kValueOffset), y);
    if (row >= 0 && row < kHomePanelRows) {
        HomePanelRow& shown = panelShown.rows[row];
        std::snprintf(shown.label, sizeof shown.label, "%s", label ? label : "");
        std::snprintf(shown.value, sizeof shown.value, "%s", value ? value : "");
    }
}

// The night colour of the panel's text, or its yellow by day.
platform::Color PanelTextColour() {
    // Night mode off gives yellow; night mode on gives red at the level GetNightLevel returns.
    if (preferences.word[pref::nightMode] == 0) return platform::Rgb(250, 250, 0);
    return platform::Rgb(GetNightLevel(), 0, 0);
}

// The panel text is drawn transparent, so this black rectangle must erase the old text first. It
// starts 4 px left of and 3 px above the anchor, is 154 px wide, and covers every panel row plus 4
// px.
void FillPanel() {
    const platform::Point a = HomeStatusAnchor();
    SetForeColor(platform::Rgb(0, 0, 0));
    DrawRectangle(Bounds{a.x - Sx(4), a.y - Sy(3), Sx(154), Sy(kRowHeight * kHomePanelRows + 4)}, 0);
}

// The row comes from the list's current selection. A selection outside a list's rows, such as a
// negative one, does nothing.
void PopupRow(int list) {
    const int row = GetListSelection(list);
    if (list == kToolsList) {
        if (row == 0) {
            NightModeSettings();
        } else if (row == 5) {
            platform::PostMessage(mainWindow, platform::kMsgCommand, kCmdQuit, 0);
        } else if (row > 0 && row < 5) {
            GotoForm(kToolsForms[row]);
        }
    } else if (list == kScopeList) {
        if (row >= 0 && row < 6) GotoForm(kScopeForms[row]);
    } else if (list == kSettingsList) {
        if (row >= 0 && row < 2) GotoForm(kSettingsForms[row]);
    }
}

// The picker edits copies, so observingDateTime changes only when the edit is confirmed, and then
// the seconds are set to 0. The redraw flag is set even when the edit is cancelled.
void EditObservingTime() {
    const ObservingDateTime& t = observingDateTime;
    int year = t.year, month = t.month, day = t.day, hour = t.hour, minute = t.minute, second = t.second;
    if (EditDateTime(&year, &month, &day, &hour, &minute, &second)) {
        SetObservingDateTime(year, month, day, hour, minute, 0);
        // The program's clock starts again from the time just set, rather than moving it on
        // by the time since its last step.
        RestartChartClock();
        UpdateCurrentTime(CurrentObserver(), 1);
    }
    // The picker painted over the form: draw it whole again.
    *FormRedrawFlag(FormId::Home) = 1;
    if (platform::IsWindow(homeWindow)) platform::InvalidateRect(homeWindow, nullptr, false);
}

}  // namespace

const HomePanelShown& LastHomePanel() { return panelShown; }

// ---- The panel's arithmetic ------------------------------------------------------------------

platform::Point HomeStatusAnchor() {
    // Centres a 240-unit design square on the screen. With a 240×320 screen at scale 1, x = 0 + 70
    // = 70 and y = (320 − 240)/2 + 48 = 88.
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const int x = static_cast<int>((width - 240 * ScaleH()) / 2 + 70 * ScaleH());
    const int y = static_cast<int>((height - 240 * ScaleH()) / 2 + 48 * ScaleV());
    return platform::Point{x, y};
}

// Truncates rather than rounds: 5.999 h gives h = 5 and m = 59 (59.94 cut down), so ": 05h59". out
// must hold 16 bytes.
void FormatHourMinute(char* out, double hours) {
    int h = static_cast<int>(hours);
    int m = static_cast<int>((hours - h) * 60.0);
    if (m < 0) m = 0;
    if (m > 59) m = 59;
    std::snprintf(out, 16, ": %02dh%02d", h, m);
}

// Example: 5.999 h is 359.94 min, rounded to 360, giving ": 06h00". 23.995 h is 1439.7 min,
// rounded to 1440, clamped to 1439, giving ": 23h59".
void FormatEventTime(char* out, double hours) {
    // To the nearest minute, as the other forms and the almanacs give an event; a time in
    // the day's last half minute stays in the day.
    const long minutes = std::clamp(std::lround(hours * 60.0), 0L, 24L * 60 - 1);
    std::snprintf(out, 16, ": %02ldh%02ld", minutes / 60, minutes % 60);
}

// UT is the local time minus zoneMinutes. Dates are packed as (year·13 + month)·32 + day, which
// orders them because month < 13 and day < 32. Example: zone 120 and local 01:30 on the 5th give
// UT 23:30 on the 4th, a smaller key, so ": 23h30 <". out must hold 24 bytes.
void FormatUtClock(char* out, int year, int month, int day, int hour, int minute, int zoneMinutes) {
    int y = year, mo = month, d = day, h = hour, mi = minute;
    AddMinutes(&y, &mo, &d, &h, &mi, -zoneMinutes);
    const long local = (static_cast<long>(year) * 13 + month) * 32 + day;
    const long ut = (static_cast<long>(y) * 13 + mo) * 32 + d;
    const char* mark = ut > local ? " >" : (ut < local ? " <" : "");
    std::snprintf(out, 24, ": %02dh%02d%s", h, mi, mark);
}

void FormatNightRow(char* out, double night) {
    // 0 is the answer for a Sun that never climbs to -18 degrees: dark all day, so no
    // twilight ends either.
    if (night < 23.99 && night != 0.0) {
        // Only a negative value is changed here: −1.5 becomes 22.5, giving ": 22h30".
        double hours = std::fmod(night, 24.0);
        if (hours < 0.0) hours += 24.0;
        FormatEventTime(out, hours);
    } else {
        std::snprintf(out, 16, ":  -----");
    }
}

void FormatSunEventRow(char* out, double hours, bool allDay) {
    // The range test is written negated so that a NaN hour also shows dashes.
    if (allDay || !(hours >= 0.0 && hours < 24.0)) {
        std::snprintf(out, 16, ":  -----");
    } else {
        FormatEventTime(out, hours);
    }
}

// A negative rise means the Moon rose the day before. The rise is moved 24 h later and setFirst is
// set, so the set row is drawn first. Example: rise −2.5 and set 9.0 give rows "Set : 09h00", then
// "Rise : 21h30". A rise of 24 h or more is moved 24 h earlier, and a negative set 24 h later.
MoonRows ArrangeMoonRows(double rise, double set, bool allDay) {
    MoonRows rows{};
    if (allDay) {
        std::snprintf(rows.rise, sizeof rows.rise, ": None");
        std::snprintf(rows.set, sizeof rows.set, ": None");
        return rows;
    }
    if (rise < 0.0) {
        rows.setFirst = true;
        rise += 24.0;
    } else if (rise >= 24.0) {
        rise -= 24.0;
    }
    if (set < 0.0) set += 24.0;
    // A rise or set more than a day away (the Moon at high latitude staying up or down for
    // days) has no time to show.
    if (!(rise > 0.0 && rise < 24.0)) {
        std::snprintf(rows.rise, sizeof rows.rise, ": None");
    } else {
        FormatEventTime(rows.rise, rise);
    }
    // A set at 24 h is the next day's midnight, not a time of this date.
    if (!(set >= 0.0 && set < 24.0)) {
        std::snprintf(rows.set, sizeof rows.set, ": None");
    } else {
        FormatEventTime(rows.set, set);
    }
    return rows;
}

void FormatPhaseRow(char* out, double fraction) { std::snprintf(out, 40, ": %d%%", MoonLitPercent(fraction)); }

// For type 0 the text depends on catalog; for types 1, 3, 4, 6 and 7 catalog is ignored. Any other
// type gives "", which HomeSelect draws with zero width. HomeSelect passes its typeClass and kind
// here as type and catalog.
const char* HomeCategoryText(int type, int catalog) {
    switch (type) {
    case 0:
        switch (catalog) {
        case 9: return "visible Caldwells.";
        case 12: return "visible comets.";
        case 25: return "visible Herschels.";
        case 40: return "visible Messiers.";
        case 49: return "visible best SAC Objects.";
        case 54: return "visible bright stars.";
        case 63: return "visible personal objects.";
        default: return "all visible objects.";
        }
    case 1: return "visible Globular Clusters.";
    case 3: return "visible Galaxies.";
    case 4: return "visible Nebulae.";
    case 6: return "visible Multiple Stars.";
    case 7: return "visible Planets.";
    default: return "";
    }
}

// ---- The form ----------------------------------------------------------------------------

void HomeClock() {
    // Fills rows 1 to 3. HomeStatus draws row 0, the site line, without DrawRow, so that line is
    // not recorded in panelShown. Font and colours are whatever the caller set.
    const ObservingDateTime& t = observingDateTime;
    char text[32];
    std::snprintf(text, sizeof text, ": %02dh%02d", t.hour, t.minute);
    DrawRow("Local", text, 1);
    FormatUtClock(text, t.year, t.month, t.day, t.hour, t.minute, observerLocation.zoneMinutes);
    DrawRow("UT", text, 2);
    const Observer observer = CurrentObserver();
    const double lst = LocalSiderealTime(observer, CurrentInstant(observer));
    FormatHourMinute(text, lst);
    DrawRow("LST", text, 3);
}

void HomeStatus() {
    // An observing year of 0 means no time was ever set, so the device clock is read first.
    OpenCatalogDatabases(0);
    if (observingDateTime.year == 0) ReadDeviceClock();
    const ObservingDateTime& t = observingDateTime;

    // Text colour, background, transparency and font are saved here and restored at the end, so
    // the caller's drawing state is unchanged.
    const platform::Color previousText = SetTextColor(PanelTextColour());
    const platform::Color previousBack = SetBackColor(platform::Rgb(0, 0, 0));
    const int previousTransparent = SetTextTransparent(1);
    const int previousFont = SetFont(3);
    FillPanel();
    const platform::Point a = HomeStatusAnchor();

    char date[40];
    FormatDate(date, t.day, t.month, t.year);
    char line[64];
    if (observerLocation.name[0]) {
        // The name array may be full with no terminator, so it is copied into a zero-filled buffer
        // one byte longer before use as a string.
        char name[sizeof observerLocation.name + 1] = {};
        std::memcpy(name, observerLocation.name, sizeof observerLocation.name);
        std::snprintf(line, sizeof line, "%s, %s", name, date);
    } else {
        std::snprintf(line, sizeof line, "No Location, %s", date);
    }
    DrawString(line, static_cast<int>(std::strlen(line)), a.x, a.y);
    SetFont(2);

    HomeClock();

    char text[40];
    const Observer observer = CurrentObserver();
    const Instant now = CurrentInstant(observer);
    const SunRiseSetTwilight sun = ComputeSunRiseSetTwilight(observer, now);
    const double rise = sun.events.rise, set = sun.events.set, night = sun.twilightEnd;
    const bool sunAllDay = sun.events.status != RiseSetStatus::kRisesAndSets;
    DrawBitmapMasked(4049, a.x, a.y + Sy(kRowHeight * 5 - 3));
    FormatSunEventRow(text, rise, sunAllDay);
    DrawRow("Rise", text, 4);
    FormatSunEventRow(text, set, sunAllDay);
    DrawRow("Set", text, 5);
    FormatNightRow(text, night);
    DrawRow("Night", text, 6);

    const int zone = observer.site.zoneMinutes;
    const double fraction = ComputeMoonIllumination(t.year, t.month, t.day, t.hour, zone, nullptr);
    bool waxing;
    // Waxing is found by comparing with the illumination an hour away. From 22 h on it compares
    // with the hour before instead, so the hour passed stays within 0 to 23.
    if (t.hour >= 22) {
        waxing = fraction > ComputeMoonIllumination(t.year, t.month, t.day, t.hour - 1, zone, nullptr);
    } else {
        waxing = ComputeMoonIllumination(t.year, t.month, t.day, t.hour + 1, zone, nullptr) > fraction;
    }
    panelShown.moonIcon = MoonPhaseIcon(fraction, waxing);
    DrawBitmapMasked(panelShown.moonIcon, a.x, a.y + Sy(kRowHeight * 8 - 2));

    const RiseSetTimes moon = ComputeMoonRiseSetTransit(observer, now);
    const MoonRows rows = ArrangeMoonRows(moon.rise, moon.set, moon.status != RiseSetStatus::kRisesAndSets);
    // When setFirst is set, labels and values swap together, keeping rows 7 and 8 in time order.
    DrawRow(rows.setFirst ? "Set" : "Rise", rows.setFirst ? rows.set : rows.rise, 7);
    DrawRow(rows.setFirst ? "Rise" : "Set", rows.setFirst ? rows.rise : rows.set, 8);

    FormatPhaseRow(text, fraction);
    DrawRow("Phase", text, 9);

    SetFont(previousFont);
    SetTextTransparent(previousTransparent);
    SetBackColor(previousBack);
    SetTextColor(previousText);

    // This runs after the panel is drawn and the drawing state restored; then it shows the help
    // text and opens the Site form.
    if (noSiteFlag) {
        SetSiteWanted(false);
        ShowInformation();
        GotoForm(FormId::Site);
    }
}

// The device clock is read when no time is set or when timeUpdateMode is 0, which follows the
// device. Buttons are shown only when a home window exists.
void HomeDraw() {
    PushFormHistory(FormId::Home);
    if (observingDateTime.year == 0 || preferences.word[pref::timeUpdateMode] == 0) ReadDeviceClock();
    HomeStatus();
    if (!platform::IsWindow(homeWindow)) return;
    for (const ButtonPicture& b : kButtons) ShowObject(homeWindow, b.id);
    for (const PopupMenu& p : kPopups) ShowObject(homeWindow, p.trigger);
}

void HomeTimer() {
    // With a time update mode other than 0, the time the user fixed stays and the panel is not
    // repainted.
    if (preferences.word[pref::timeUpdateMode] != 0) return;
    ReadDeviceClock();
    HomeStatus();
}

// Refuses to search without a site. It draws a waiting panel and presents it before
// RunObjectSelection runs, so the panel stays visible during the search; then it opens the chart.
// Without a window, a scaled 240×320 area is used: at scale 1 the panel is 160×160 at (40, 80),
// with a 2 px border left between the outer and inner rectangles.
void HomeSelect(int typeClass, int kind, int type) {
    if (!SiteIsSet()) {
        ShowMessage("Please set your location first!", "");
        return;
    }
    if (platform::IsWindow(homeWindow)) HideObject(homeWindow, kClock);

    // The waiting panel, centred on the form.
    const platform::Rect client = platform::IsWindow(homeWindow) ? platform::GetClientRect(homeWindow)
                                                                 : platform::Rect{0, 0, Sx(240), Sy(320)};
    const int w = Sx(160), h = Sy(160);
    const Bounds panel{(client.Width() - w) / 2, (client.Height() - h) / 2, w, h};
    SetForeColor(GetForeColor());
    DrawRectangle(panel, 0);
    SetForeColor(GetBackColor());
    DrawRectangle(Bounds{panel.x + Sx(2), panel.y + Sy(2), panel.width - Sx(4), panel.height - Sy(4)}, 0);
    const platform::Color previousText = SetTextColor(GetForeColor());
    const int previousFont = SetFont(1);
    const int previousTransparent = SetTextTransparent(1);
    const char* waiting = "Please wait, selecting";
    const int ww = CharsWidth(waiting, static_cast<int>(std::strlen(waiting)));
    DrawStringNoFont(waiting, static_cast<int>(std::strlen(waiting)), panel.x + (panel.width - ww) / 2,
                     panel.y + panel.height / 2 - Sy(16));
    SetFont(0);
    const char* category = HomeCategoryText(typeClass, kind);
    const int cw = CharsWidth(category, static_cast<int>(std::strlen(category)));
    DrawStringNoFont(category, static_cast<int>(std::strlen(category)), panel.x + (panel.width - cw) / 2,
                     panel.y + panel.height / 2 + Sy(2));
    SetTextTransparent(previousTransparent);
    SetFont(previousFont);
    SetTextColor(previousText);
    platform::MarkScreenChanged();
    platform::PresentScreen();

    RunObjectSelection(CurrentObserver(), typeClass, kind, type);
    GotoForm(FormId::Chart);
}

// Returns 1 for every id it handles. Sky reuses the existing selection list if it holds any
// record; otherwise it loads star table 0 and searches with (0, 0, 0). The Jupiter, Saturn and
// Mars buttons first select that planet's assistant, then open the shared planet view.
int HomeCommand(int controlId) {
    for (const ButtonForm& b : kButtonForms) {
        if (b.id == controlId) {
            GotoForm(b.form);
            return 1;
        }
    }
    switch (controlId) {
    case kInfo:
        ShowInformation();
        return 1;
    case kClock:
        EditObservingTime();
        return 1;
    case kSky:
        if (selectionList.recordCount < 1) {
            LoadStarTable(0);
            HomeSelect(0, 0, 0);
        } else {
            GotoForm(FormId::Chart);
        }
        return 1;
    case kPlanetSearch: HomeSelect(7, 45, 27); return 1;
    case kGalaxy: HomeSelect(3, 0, 0); return 1;
    case kNebula: HomeSelect(4, 0, 0); return 1;
    case kCluster: HomeSelect(1, 0, 2); return 1;
    case kOpenCluster: HomeSelect(1, 0, 6); return 1;
    case kPersonal: HomeSelect(0, 63, 0); return 1;
    case kJupiter:
        SelectJupiterAssistant();
        GotoForm(FormId::PlanetView);
        return 1;
    case kSaturn:
        SelectSaturnAssistant();
        GotoForm(FormId::PlanetView);
        return 1;
    case kMars:
        SelectMarsAssistant();
        GotoForm(FormId::PlanetView);
        return 1;
    case kLoad:
        RequestChartCentre(FormNumber(FormId::Home), -1);
        return 1;
    case kToolsList:
    case kScopeList:
    case kSettingsList:
        PopupRow(controlId);
        return 1;
    default:
        return 0;
    }
}

// Moves nothing and returns 0 when GetResizeDelta returns false. The info button moves by the full
// width change, keeping its distance from the right edge. Every other control moves by half of
// both changes, keeping its place relative to the centre.
int LayoutHome(Window form, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(form, width, height, &dx, &dy)) return 0;
    MoveObject(form, kInfo, dx, 0, 0, 0);
    for (const ButtonPicture& b : kButtons)
        if (b.id != kInfo) MoveObject(form, b.id, dx / 2, dy / 2, 0, 0);
    // The lists open below their buttons: they go where the buttons went.
    for (const PopupMenu& p : kPopups) {
        MoveObject(form, p.trigger, dx / 2, dy / 2, 0, 0);
        MoveObject(form, p.list, dx / 2, dy / 2, 0, 0);
    }
    return 1;
}

// Stops the refresh timer and sets the redraw flag, so the next opening draws the whole form.
// homeWindow is cleared only if it is this window.
void HomeClose(Window form) {
    CancelDatePicker();
    platform::KillTimer(form, kHomeTimerId);
    *FormRedrawFlag(FormId::Home) = 1;
    ReleaseControl(form, kTitle);
    for (const ButtonPicture& b : kButtons) ReleaseControl(form, b.id);
    for (const PopupMenu& p : kPopups) ReleaseControl(form, p.trigger);
    if (homeWindow == form) homeWindow = Window{};
}

namespace {

void Prepare(Window w) { homeWindow = w; }

void MakeControls(Window w) {
    InitTitle(w, kTitle, "Velkarion");
    for (const ButtonPicture& b : kButtons) InitButton(w, b.id, b.bitmap, 0, 0);
    for (const PopupMenu& p : kPopups) {
        // List texts are appended from the last row to the first.
        for (int i = p.count - 1; i >= 0; --i) AppendListItem(w, p.list, p.rows[i]);
        InitPopupList(w, p.trigger, p.list, -1, 0, -1);
        SetPopupIcon(w, p.trigger, p.icon, 0, 0);
    }
    platform::SetTimer(w, kHomeTimerId, kHomeTimerPeriodMs);
}

// For a popup trigger, list is the chosen list's id, and HomeCommand passes it on to PopupRow.
// Before a picture button's command, the previous saved screen is freed and the current one saved.
// Drawing goes to the window's DC, which is released afterwards.
LResult Command(Window w, int id, int list) {
    if (id == 1) {
        platform::PostMessage(mainWindow, platform::kMsgCommand, kCmdQuit, 0);
        return 1;
    }
    if (id == kToolsPopup || id == kScopePopup || id == kSettingsPopup) {
        const platform::Dc dc = platform::GetWindowDc(w);
        SetDrawTarget(w, dc);
        HomeCommand(list);
        platform::ReleaseDc(w, dc);
        return 1;
    }
    for (const ButtonPicture& b : kButtons) {
        if (b.id != id) continue;
        FreeSavedScreen();
        const platform::Dc dc = platform::GetWindowDc(w);
        SetDrawTarget(w, dc);
        SaveScreen();
        HomeCommand(id);
        platform::ReleaseDc(w, dc);
        return 0;
    }
    return 0;
}

LResult Timer(Window w, WParam timerId) {
    // Other timers are ignored. The panel is repainted inside BeginPaint/EndPaint, and the screen
    // is saved after drawing.
    if (timerId != kHomeTimerId) return 0;
    platform::InvalidateRect(w, nullptr, false);
    const platform::Dc dc = platform::BeginPaint(w, nullptr);
    SetDrawTarget(w, dc);
    HomeTimer();
    SaveScreen();
    platform::EndPaint(w, dc);
    return 1;
}

constexpr FormHandlers kHomeHandlers = {
    .formId = FormId::Home,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &LayoutHome,
    .draw = &HomeDraw,
    .timer = &Timer,
    .command = &Command,
    .close = &HomeClose,
    .closeResult = 1,
};

}  // namespace

LResult HomeForm(Window w, unsigned message, WParam wParam, LParam lParam) {
    // The flag is cleared before the offer is made, so a paint that happens during the offer does
    // not make it again.
    const LResult result = RunForm(kHomeHandlers, w, message, wParam, lParam);
    // The offer of the last alignment waits for the first paint of the home screen.
    if (message == platform::kMsgPaint && homeAlignmentOffer) {
        homeAlignmentOffer = 0;
        OfferLastAlignment(CurrentObserver());
    }
    return result;
}
