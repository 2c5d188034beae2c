#include "settings/site_form.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/location_choice.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "settings/gps_reader.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/place_text.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_services.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace site_form;

SiteFormState siteForm;
std::int32_t siteChoice = -1;
std::int32_t siteMapRecentre = -1;

namespace {

Window siteWindow;
bool penIsDown = false;
// The one-time part of the first paint (loading the site into the fields) ran for the
// form now open; a later full repaint (a colour change) must not reload over the edit.
bool formPrepared = false;

// What Cancel puts back: the site with its stored sites, and the stored-site choice, as
// they were when the form opened. The trip to the location list keeps it, since the form
// closes and opens again on the way.
struct SiteSnapshot {
    ObserverLocation site{};
    std::int32_t choice = -1;
    bool taken = false;
};
SiteSnapshot openedWith;
bool keepSnapshot = false;

constexpr const char* kSiteNames[3] = {"Site1", "Site2", "Site3"};
constexpr const char* kClassNames[5] = {"Bright town", "Town", "Bright country", "Country", "Desert/Mountain"};

// Fields with the title and the number of characters of their text input.
struct FieldEdit {
    int id;
    const char* title;
    int characters;
};
constexpr FieldEdit kFieldEdits[] = {
    {kName, "Location:", 11},   {kLatitude, "Latitude:", kTypedAngleLimit - 1},
    {kLongitude, "Longitude:", kTypedAngleLimit - 1},
    {kHeight, "Height:", 6},     {kZone, "GMT (mn):", 5},      {kTemperature, "T\xB0 (C\xB0):", 4},
    {kPressure, "P (mbar):", 5}, {kHumidity, "Humidity (%):", 4},
};

// The controls of the fields view, hidden in the world-map view.
constexpr int kViewFields[] = {kLatitude, kLongitude, kClassPopup, kHeight, kZone, kDaylight,
                               kPressure, kHumidity, kTemperature};

void SetIntField(int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetField(id, text);
}

// The coordinate texts the fields show for the site: the magnitude in the user's degree
// format and the hemisphere letter, at most 12 characters.
void CoordinateText(char* out, double value, char positive, char negative) {
    char magnitude[24];
    DMSToStr(magnitude, sizeof magnitude, std::fabs(value));
    char text[32];
    std::snprintf(text, sizeof text, "%s %c", magnitude, value >= 0 ? positive : negative);
    text[12] = '\0';
    std::memcpy(out, text, 13);
}


// Reads a coordinate field. A text that still shows the site's value keeps the value
// itself, so that showing a site never rounds it to the display's seconds.
bool ReadCoordinateField(int id, char positive, char negative, double limit, float current, float* value) {
    char text[64] = {};
    GetField(id, text, sizeof text);
    TrimBlanks(text);
    char shown[16];
    CoordinateText(shown, current, positive, negative);
    if (std::strcmp(text, shown) == 0) return true;
    double degrees = 0;
    if (!ParseSiteCoordinate(text, positive, negative, limit, &degrees)) return false;
    *value = static_cast<float>(degrees);
    return true;
}

// A whole number and nothing else (blanks around it allowed).
bool ReadWholeNumber(int id, int* value) {
    char text[64] = {};
    GetField(id, text, sizeof text);
    TrimBlanks(text);
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!*p || std::strlen(p) > 6) return false;
    int v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return true;
}

// A whole-number field within low..high (after adding `offset`), stored at once; a
// refusal names the field and its range and keeps the stored value.
bool ApplyNumberField(int id, int offset, int low, int high, void (*store)(std::int16_t), const char* heading,
                      const char* detail) {
    int value = 0;
    if (ReadWholeNumber(id, &value) && value + offset >= low && value + offset <= high) {
        store(static_cast<std::int16_t>(value + offset));
        return true;
    }
    ShowMessage(heading, detail);
    return false;
}

void TakeSnapshot() {
    openedWith.site = observerLocation;
    openedWith.choice = siteChoice;
    openedWith.taken = true;
}

void PutSnapshotBack() {
    if (!openedWith.taken) return;
    RestoreSite(openedWith.site);
    siteChoice = openedWith.choice;
}

void ShowZoneEstimate() {
    char text[32] = "";
    if (siteForm.estimated) std::snprintf(text, sizeof text, "estimate %d", siteForm.zoneEstimate);
    SetField(kZoneEstimate, text);
}

void ForgetZoneEstimate() {
    siteForm.estimated = 0;
    ShowZoneEstimate();
}

void ShowViewControls(Window w, bool show) {
    for (int id = kFirstLabel; id <= kLastLabel; ++id) {
        if (show) ShowObject(w, id);
        else HideObject(w, id);
    }
    for (int id : kViewFields) {
        if (show) ShowObject(w, id);
        else HideObject(w, id);
    }
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "Location");
    InitHelpAndBackButtons(w, kInfo, kOk);
    for (int id : {kCancel, kGps, kList, kMap}) InitButton(w, id, -1, 0, 0);
    // Lists show the last item added first.
    for (int i = 2; i >= 0; --i) AppendListItem(w, kSiteList, kSiteNames[i]);
    InitPopupList(w, kSitePopup, kSiteList, -1, 0, GetSiteChoice());
    for (int i = 4; i >= 0; --i) AppendListItem(w, kClassList, kClassNames[i]);
    InitPopupList(w, kClassPopup, kClassList, -1, 0, observerLocation.siteClass);
    for (int id : {kName, kLatitude, kLongitude, kHeight, kZone, kTemperature, kPressure, kHumidity})
        InitField(w, id, 0);
}

void EditField(Window w, int id) {
    for (const FieldEdit& f : kFieldEdits) {
        if (f.id != id) continue;
        SaveScreen();
        // Only a confirmed text is read back: a pad ended by the program quitting leaves
        // nothing to read.
        if (!EditTextDialog(w, id, f.title, f.characters + 1)) return;
        // A typed longitude is no longer the picked place the estimate was for.
        if (id == kLongitude) ForgetZoneEstimate();
        if (id == kLatitude || id == kLongitude) DrawOnForm(w, [] { DrawSiteFields(); });
        return;
    }
}

}  // namespace

// ---- The arithmetic ----------------------------------------------------------------------

int ZoneEstimateHours(double longitude) { return static_cast<int>(std::lround(-longitude / 15.0)); }

// ---- The zone of a picked place ----------------------------------------------------------

void NoteZoneEstimate(double longitude, bool askWhenFar) {
    const int estimate = ZoneEstimateHours(longitude) * 60;
    siteForm.estimated = 1;
    siteForm.zoneEstimate = estimate;
    ShowZoneEstimate();
    if (!askWhenFar) return;
    // The zone Ok would store: the field's, or the site's while the field holds no number.
    const ObserverLocation& site = observerLocation;
    int kept = site.zoneMinutes - (site.daylight ? 60 : 0);
    ReadWholeNumber(kZone, &kept);
    if (std::abs(kept - estimate) <= kZoneEstimateTolerance) return;
    char place[24], detail[256];
    CoordinateText(place, longitude, 'W', 'E');
    std::snprintf(detail, sizeof detail,
                  "The GMT offset kept, %d min, is more than two hours from %d min, the offset of longitude %s. "
                  "Take %d min?",
                  kept, estimate, place, estimate);
    if (AskYesNo("The GPS gives no time zone.", detail) == 0) SetIntField(kZone, estimate);
}

// ---- The form's state --------------------------------------------------------------------

int GetSiteChoice() { return siteChoice < 0 ? 0 : siteChoice; }

int DrawSiteFields() {
    const ObserverLocation& site = observerLocation;
    int taken = 1;
    float latitude = site.latitude, longitude = site.longitude;
    if (ReadCoordinateField(kLatitude, 'N', 'S', 90.0, site.latitude, &latitude)) {
        SetSiteLatitude(latitude);
    } else {
        ShowMessage("Invalid latitude",
                    "Type degrees, minutes and seconds from 90\xB0 S to 90\xB0 N, as 48\xB0"
                    "07'02 N.");
        taken = 0;
    }
    if (ReadCoordinateField(kLongitude, 'W', 'E', 180.0, site.longitude, &longitude)) {
        SetSiteLongitude(longitude);
    } else {
        ShowMessage("Invalid longitude",
                    "Type degrees, minutes and seconds from 180\xB0 E to 180\xB0 W, as 011\xB0"
                    "31'00 E.");
        taken = 0;
    }
    DrawSmallMap();
    return taken;
}

void FillSiteFields() {
    const ObserverLocation& site = observerLocation;
    ShowZoneEstimate();
    if (Window w = GetActiveForm()) SetCheck(w, kDaylight, site.daylight);
    SetPopupList(kClassPopup, kClassList, site.siteClass);
    char name[sizeof site.name + 1] = {};
    std::memcpy(name, site.name, sizeof site.name - 1);
    SetField(kName, name);
    char text[16];
    CoordinateText(text, site.latitude, 'N', 'S');
    SetField(kLatitude, text);
    CoordinateText(text, site.longitude, 'W', 'E');
    SetField(kLongitude, text);
    DrawSiteFields();
    SetIntField(kHeight, site.height);
    SetIntField(kZone, site.zoneMinutes - (site.daylight ? 60 : 0));
    SetIntField(kTemperature, site.temperature);
    SetIntField(kPressure, site.pressure);
    SetIntField(kHumidity, site.humidity);
}

void LoadSiteChoice() {
    const ObserverLocation& site = observerLocation;
    siteForm.loaded = 1;
    OpenCatalogDatabases(0);
    bool loaded = false;
    if (selectedLocationIndex >= 0) {
        LocationRecord town;
        if (GetLocationRecord(selectedLocationIndex, &town)) {
            SetSiteName(town.town);
            SetSiteCoordinates(town.longitude, town.latitude,
                               static_cast<std::int16_t>(town.zoneMinutes + (site.daylight ? 60 : 0)));
            SetSiteHeight(0);
            SetPopupList(kSitePopup, kSiteList, GetSiteChoice());
            // The town comes with its own zone.
            siteForm.estimated = 0;
            loaded = true;
        } else {
            ShowMessage("Can't read the chosen location", "The site is left as it was.");
            ForgetLocationChoice();
            loaded = true;
        }
    }
    // The fields show the site in force; a stored site replaces it only when the user
    // chooses one (ChooseStoredSite). The choice shows the slot that holds the site.
    if (!loaded) {
        for (int i = 0; i < 3; ++i) {
            const StoredSite& s = site.storedSites[i];
            if (s.latitude == site.latitude && s.longitude == site.longitude && s.zoneMinutes == site.zoneMinutes &&
                std::strncmp(s.name, site.name, 12) == 0) {
                siteChoice = i;
                break;
            }
        }
        SetPopupList(kSitePopup, kSiteList, GetSiteChoice());
    }
    FillSiteFields();
}

namespace {

bool StoredSiteIsEmpty(const StoredSite& s) { return s.name[0] == '\0' && s.latitude == 0.0f && s.longitude == 0.0f; }

void ChooseStoredSite(int slot) {
    siteChoice = slot;
    SetPopupList(kSitePopup, kSiteList, slot);
    const StoredSite& s = observerLocation.storedSites[slot];
    if (StoredSiteIsEmpty(s)) {
        // An empty slot never replaces the site: Ok stores the fields in it.
        char heading[32];
        std::snprintf(heading, sizeof heading, "%s is empty", kSiteNames[slot]);
        ShowMessage(heading, "The fields keep the site shown; Ok stores it there.");
        return;
    }
    UseStoredSite(slot);
    siteForm.estimated = 0;
    FillSiteFields();
}

void NameUnnamedSite(const ObserverLocation& site) {
    const bool unnamed = site.name[0] == '\0' || std::strcmp(site.name, "None") == 0;
    if (!unnamed || (std::strcmp(site.name, "None") == 0 && site.latitude == 51.0f && site.longitude == 0.0f)) return;
    // A typed site without a name is named by its coordinates, "48.1N 2.3E".
    const char ns = site.latitude >= 0 ? 'N' : 'S';
    const char we = site.longitude >= 0 ? 'W' : 'E';
    char text[40];
    std::snprintf(text, sizeof text, "%.1f%c %.1f%c", std::fabs(site.latitude), ns, std::fabs(site.longitude), we);
    if (std::strlen(text) > 11)
        std::snprintf(text, sizeof text, "%.0f%c %.0f%c", std::fabs(site.latitude), ns, std::fabs(site.longitude), we);
    SetSiteName(text);
}

}  // namespace

int ApplySiteFields() {
    const ObserverLocation& site = observerLocation;
    const int daylight = site.daylight ? 60 : 0;
    char zoneRange[96];
    std::snprintf(zoneRange, sizeof zoneRange, "Type the standard offset from GMT, from %d to %d minutes%s.",
                  -1439 - daylight, 1439 - daylight, daylight ? " (DayLight adds 60)" : "");
    bool valid = true;
    valid &= ApplyNumberField(kHeight, 0, 0, 31999, SetSiteHeight, "Invalid elevation", "Type a height from 0 to 31999 m.");
    valid &= ApplyNumberField(kZone, daylight, -1439, 1439, SetSiteZone, "Invalid GMT offset", zoneRange);
    valid &= ApplyNumberField(kTemperature, 0, -70, 59, SetSiteTemperature, "Invalid temperature",
                              "Type a temperature from -70 to 59 \xB0" "C.");
    valid &= ApplyNumberField(kPressure, 0, 900, 1100, SetSitePressure, "Invalid pressure",
                              "Type a pressure from 900 to 1100 mbar.");
    valid &= ApplyNumberField(kHumidity, 0, 0, 99, SetSiteHumidity, "Invalid humidity", "Type a humidity from 0 to 99 %.");
    const int row = GetListSelection(kClassList);
    SetSiteClass(static_cast<std::int16_t>(row < 0 ? 0 : row));
    char name[64] = {};
    GetField(kName, name, sizeof name);
    TrimBlanks(name);
    SetSiteName(name);
    if (!valid) return 0;
    NameUnnamedSite(site);
    SetField(kName, site.name);

    StoreSiteInSlot(GetSiteChoice());
    // The clock steps at once to the new site's sidereal time, which leaves the chart's places
    // to be projected again; the sky views' matrix keys on the site and notices it moved.
    UpdateCurrentTime(CurrentObserver(), 1);
    return 1;
}

void ShowSiteView() {
    const Window w = siteWindow;
    if (siteForm.mode == 0) {
        if (platform::IsWindow(w)) {
            ShowViewControls(w, true);
            EraseWindow(w);
        }
        if (siteForm.loaded == 0) LoadSiteChoice();
        else FillSiteFields();
        return;
    }
    if (platform::IsWindow(w)) {
        ShowViewControls(w, false);
        EraseWindow(w);
    }
    DrawWorldMap(siteForm.view, observerLocation.longitude, observerLocation.latitude);
}

void InitSiteForm() {
    GetScreenSize(&siteForm.screenWidth, &siteForm.screenHeight);
    PushFormHistory(FormId::Site);
    Bounds& v = siteForm.view;
    v.x = 0;
    v.y = Sy(24);
    v.width = siteForm.screenWidth - v.x;
    v.height = siteForm.screenHeight - Sy(22) - v.y;
    if (formPrepared) {
        // A full repaint of the open form: draw again what the form draws, keep the edit.
        if (siteForm.mode == 0) DrawSmallMap();
        else DrawWorldMap(siteForm.view, observerLocation.longitude, observerLocation.latitude);
        return;
    }
    formPrepared = true;
    siteForm.mode = 0;
    siteForm.estimated = 0;
    if (platform::IsWindow(siteWindow)) {
        ShowViewControls(siteWindow, true);
        for (int id : {kOk, kCancel, kList, kMap, kGps}) ShowObject(siteWindow, id);
    }
    LoadSiteChoice();
    ForgetLocationChoice();
}

int SiteCommand(int id) {
    const ObserverLocation& site = observerLocation;
    switch (id) {
    case kOk:
        if (siteForm.mode == 1) {
            siteForm.mode = 0;
            if (platform::IsWindow(siteWindow)) EraseWindow(siteWindow);
            DrawSiteFields();
            ApplySiteFields();
            ShowSiteView();
            siteMapRecentre = -1;
            return 1;
        }
        // Every value must be valid before the form is left; a refused one was named.
        if (!DrawSiteFields()) return 1;
        if (!ApplySiteFields()) return 1;
        AfterSettingsHook();
        openedWith.taken = false;
        GoBackForm();
        return 1;
    case kCancel:
        if (siteForm.mode == 1) {
            siteForm.mode = 0;
            if (platform::IsWindow(siteWindow)) EraseWindow(siteWindow);
            siteForm.estimated = siteForm.estimatedBeforeMap;
            siteForm.zoneEstimate = siteForm.zoneEstimateBeforeMap;
            ShowSiteView();
            siteMapRecentre = -1;
            return 1;
        }
        PutSnapshotBack();
        openedWith.taken = false;
        GoBackForm();
        return 1;
    case kList:
        siteForm.loaded = 0;
        keepSnapshot = true;
        GotoForm(FormId::LocationList);
        siteMapRecentre = -1;
        return 1;
    case kGps:
        siteForm.loaded = 0;
        ReadGpsPosition();
        siteMapRecentre = -1;
        return 1;
    case kClassList: {
        const int row = GetListSelection(kClassList);
        if (row < 0 || row > 4) return 1;
        SetSiteClass(static_cast<std::int16_t>(row));
        SetStoredSiteClass(GetSiteChoice(), static_cast<std::int16_t>(row));
        SetPopupList(kClassPopup, kClassList, row);
        return 1;
    }
    case kSiteList: {
        const int row = GetListSelection(kSiteList);
        if (row < 0 || row > 2) return 1;
        // The fields go into the slot being left; a value that is refused keeps the user
        // on that slot rather than losing the edit.
        if (row != siteChoice && !ApplySiteFields()) {
            SetPopupList(kSitePopup, kSiteList, GetSiteChoice());
            return 1;
        }
        ChooseStoredSite(row);
        return 1;
    }
    case kInfo:
        ShowMessage("\x95 If your location is not on the list, enter the coordinates, tap on the map, or use GPS if you have it.",
                    "\x95 Save several settings using site1, 2 and 3.\n\x95 Set location conditions for an accurate "
                    "object-visibility estimate.");
        return 1;
    case kDaylight: {
        const int check = platform::IsWindow(siteWindow) ? GetCheck(siteWindow, kDaylight) : site.daylight;
        SetSiteDaylight(check != 0);
        return 1;
    }
    case kMap:
        // The map opens on the site and marks it; the fields keep it until a place is tapped.
        siteForm.mode = 1;
        siteForm.picked = 0;
        siteForm.estimatedBeforeMap = siteForm.estimated;
        siteForm.zoneEstimateBeforeMap = siteForm.zoneEstimate;
        ShowSiteView();
        return 1;
    default:
        return 0;
    }
}

int LayoutSiteForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // On a landscape screen the small map is not drawn: the fields take its place.
    const int fieldsDy = height <= Sy(240) ? dy - Sy(40) : dy;
    for (int id = kFirstLabel; id <= kLastLabel; ++id) MoveObject(dialog, id, dx / 2, fieldsDy, 0, 0);
    for (int id : {kLatitude, kLongitude, kClassPopup, kClassList, kHeight, kZone, kDaylight, kTemperature, kPressure,
                   kHumidity})
        MoveObject(dialog, id, dx / 2, fieldsDy, 0, 0);
    MoveObject(dialog, kInfo, dx, 0, 0, 0);
    for (int id : {kOk, kCancel, kList}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kMap, kGps}) MoveObject(dialog, id, dx, dy, 0, 0);
    return 1;
}

void CloseSiteForm() {
    FreeWorldMap();
    ForgetLocationChoice();
    siteForm.loaded = 0;
    siteForm.mode = 0;
    formPrepared = false;
    penIsDown = false;
}

void ReleaseLocationControls(Window dialog) {
    *FormRedrawFlag(FormId::Site) = 1;
    for (int id : {kTitle, kInfo, kSitePopup, kClassPopup, kName, kLatitude, kLongitude, kHeight, kZone,
                   kTemperature, kPressure, kHumidity, kOk, kCancel, kGps, kList, kMap})
        ReleaseControl(dialog, id);
    if (siteWindow == dialog) siteWindow = Window{};
}

namespace {

void Prepare(Window w) {
    siteWindow = w;
    formPrepared = false;
    if (!keepSnapshot || !openedWith.taken) TakeSnapshot();
    keepSnapshot = false;
}

void Close(Window w) {
    CloseSiteForm();
    ReleaseLocationControls(w);
}

LResult FieldTap(Window w, int id) {
    EditField(w, id);
    return 1;
}

LResult PenDown(Window, int x, int y) {
    SiteMapStylusDown(x, y);
    penIsDown = true;
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    if (!penIsDown) return 0;
    DrawOnForm(w, [&] { SiteMapStylusMove(x, y); });
    return 1;
}

LResult PenUp(Window w, int x, int y) {
    DrawOnForm(w, [&] { SiteMapStylusUp(x, y); });
    penIsDown = false;
    return 1;
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    case 1:
        DrawOnForm(w, [] { SiteCommand(kOk); });
        return 1;
    case kOk:
    case kList:
    case kCancel:
    case kMap:
        DrawOnForm(w, [&] {
            EraseWindow(w);
            SiteCommand(id);
            if (platform::IsWindow(w)) DrawTitleUnderline(w, GetDrawDC());
        });
        return 1;
    case kGps:
        DrawOnForm(w, [] { SiteCommand(kGps); });
        if (platform::IsWindow(w)) FitFormToClient(w);
        return 1;
    case kClassPopup:
        DrawOnForm(w, [&] { SiteCommand(list); });
        return 1;
    case kSitePopup:
        DrawOnForm(w, [&] {
            EraseWindow(w);
            SiteCommand(list);
            if (platform::IsWindow(w)) DrawTitleUnderline(w, GetDrawDC());
        });
        return 1;
    case kInfo:
    case kDaylight:
        SiteCommand(id);
        return 1;
    default:
        return 0;
    }
}

constexpr FormHandlers kSiteHandlers = {
    .formId = FormId::Site,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &LayoutSiteForm,
    .draw = &InitSiteForm,
    .bottomBar = 1,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .close = &Close,
};

}  // namespace

LResult Location(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kSiteHandlers, w, message, wParam, lParam);
}
