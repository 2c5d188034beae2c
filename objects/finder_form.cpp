/*
 * Finds an object by catalog and number or by list row, makes it the program's object selection,
 * and shows its data. finderEntry (through F) holds the catalog, the designation being typed, the
 * list row and whether an object was found; finderPanel records what the last data drawing put
 * under the rows. Digits come from the keypad (CheckFinderDigit) or the text pad
 * (TakeTypedNumber); list rows from PickListRow. FinderLookup turns the designation or row into an
 * object through SetFound. Commands that act on the object call FinderLookup first, and Repaint
 * leads to InitFinderForm, which rebuilds the list and calls DrawFinderData.
 */
#include "objects/finder_form.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/horizontal.h"
#include "astro/rise_set.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/descriptions.h"
#include "catalog/display_angles.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/record_file.h"
#include "catalog/star_tables.h"
#include "catalog/object_rise_set.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "objects/ephemeris_form.h"
#include "objects/object_form_links.h"
#include "objects/object_info_form.h"
#include "platform/messages.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/dreyer_block.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "sky/engine/chart_readout.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"
#include "sky/engine/chart_services.h"
#include "sky/observing/drawing/object_pictures.h"
#include "sky/observing/sky_brightness.h"
#include "sky/engine/sky_view.h"
#include "sky/observing/visibility.h"
#include "sky/observing/drawing/visibility_drawing.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace finder_form;

// Cleared at each data drawing; the chart and description flags are set only when those parts were
// drawn.
FinderPanel finderPanel;

namespace {

constexpr const char* kNotFound = "Sorry, no object was found.";

FinderEntry& F() { return finderEntry; }

const char* Prefix(int catalog) {
    // A catalog code outside the table gets "None" as its prefix.
    if (catalog <= 0 || catalog >= kCatalogCount) return "None";
    return CatalogTable[catalog].prefix;
}

// The prefix as the number field shows it: at most 10 characters, without trailing blanks.
void FieldPrefix(int catalog, char* out, std::size_t size) {
    std::snprintf(out, size, "%.10s", Prefix(catalog));
    // Trailing blanks are trimmed after the 10-character cut, so a prefix "AB  " shows as "AB".
    for (std::size_t n = std::strlen(out); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = '\0';
}

// The catalogs picked from the list, not typed.
bool ListCatalog(int catalog) {
    // The keypad and the text pad refuse these catalogs, and FinderDigitLimit gives them 0.
    switch (catalog) {
        case kCatalogComet:
        case kCatalogConstellation:
        case kCatalogMeteor:
        case kCatalogPlanet:
        case kCatalogBrightStar:
        case kCatalogUser: return true;
        default: return false;
    }
}

// The lists whose entries are numbered by their row (M42 is the 42nd Messier row).
bool NumberedList(int catalog) {
    // For these the designation typed is the row plus one, and FinderLookup looks up row n - 1.
    return catalog == kCatalogCaldwell || catalog == kCatalogMessier || catalog == kCatalogHerschel ||
           catalog == kCatalogBestNgc;
}

bool FieldCatalog(int catalog) {
    // These are only typed: SetupFinderList hides their object popup and ListRows gives them no
    // rows.
    return catalog == kCatalogHipparcos || catalog == kCatalogHr || catalog == kCatalogTycho;
}

// The object list's length per catalog; for the other catalogs it is the catalog table's last
// minus first, and 0 when that is not positive.
int ListRows(int catalog) {
    switch (catalog) {
        case kCatalogCaldwell: return 109;
        case kCatalogComet: return GetDbRecordCount(cometDb, 1);
        case kCatalogConstellation: return kConstellationCount;
        case kCatalogHerschel: return 400;
        case kCatalogMessier:
        case kCatalogBestNgc: return 110;
        case kCatalogMeteor: return kMeteorShowerCount;
        case kCatalogPlanet: return 10;
        case kCatalogBrightStar: return GetBrightStarCount();
        case kCatalogUser: return GetUserObjectCount();
        case kCatalogHipparcos:
        case kCatalogHr:
        case kCatalogTycho: return 0;
        default: {
            if (catalog <= 0 || catalog >= kCatalogCount) return 0;
            const int n = CatalogTable[catalog].last - CatalogTable[catalog].first;
            return n > 0 ? n : 0;
        }
    }
}

// The catalogs of the popup, as GetCatalogList gives them.
struct CatalogChoice {
    const char* names[kMaxCatalogListEntries];
    int codes[kMaxCatalogListEntries];
    int count;
};
// Built afresh at each call from GetCatalogList, so rows and codes always match the popup.
CatalogChoice Catalogs() {
    CatalogChoice c{};
    c.count = GetCatalogList(c.names, c.codes);
    return c;
}

int CatalogRow(int catalog) {
    const CatalogChoice c = Catalogs();
    for (int i = 0; i < c.count; ++i)
        if (c.codes[i] == catalog) return i;
    // -1 when the catalog is not among the popup's catalogs.
    return -1;
}

void ComputeFinderPlace() {
    // Fills the entry's RA, Dec, altitude and azimuth from the selection; only meaningful after
    // SetFound.
    FinderEntry& f = F();
    const ObjectRef& o = objectSelection.object;
    const Observer observer = CurrentObserver();
    // A body's or a comet's place is of date already; the chart, ObjectInfo and the list
    // tell every place by one rule.
    ChartReadoutPlace(observer, CurrentInstant(observer), static_cast<int>(o.catalog), o.ra, o.dec, &f.ra, &f.dec,
                      &f.altitude, &f.azimuth);
}

void SetFound(const ObjectRef& o, std::uint32_t subIndex, const char* designation) {
    // The selection, its kind and its name are set before the found flag, so the flag is raised
    // only once the selection describes the object.
    SetObjectSelection(&o, subIndex);
    SetSelectionKind(static_cast<std::uint32_t>(CatalogToListIndex(o)));
    SetSelectedName(designation);
    F().found = 1;
}

void Repaint() {
    *FormRedrawFlag(FormId::Finder) = 1;
    if (platform::IsWindow(formWindow)) platform::InvalidateRect(formWindow, nullptr, false);
}

// The picture of the object found: its name (empty for the user catalog) and the catalog
// whose folder holds it.
struct FinderPicture {
    std::string name;
    int catalog;
};
FinderPicture PictureName() {
    // Gives the picture to look for: nothing for the user catalog, the body's name for a planet,
    // the abbreviation for a constellation, the referenced record's prefix and number for Caldwell
    // or Herschel, else the prefix and the designation.
    const FinderEntry& f = F();
    const ObjectRef& o = objectSelection.object;
    char name[48] = {};
    int catalog = f.catalog;
    if (f.catalog == kCatalogUser) return {{}, catalog};
    if (f.catalog == kCatalogPlanet) {
        std::snprintf(name, sizeof name, "%s", o.name);
    } else if (f.catalog == kCatalogConstellation) {
        const int n = std::atoi(f.designation);
        // The constellation designation is its index; numbers of 90 or more, or below 0, get no
        // picture.
        if (n >= 0 && n < 90) std::snprintf(name, sizeof name, "%s", ConstellationTable[n % kConstellationCount].abbreviation);
    } else if (f.catalog == kCatalogCaldwell || f.catalog == kCatalogHerschel) {
        ObjectRef record;
        const int n = std::atoi(f.designation) - 1;
        // The picture of the record it stands for, in that record's folder.
        if ((f.catalog == kCatalogCaldwell ? GetCaldwellObject(n, &record) : GetHerschelObject(n, &record))) {
            catalog = static_cast<int>(record.catalog);
            std::snprintf(name, sizeof name, "%s%u", Prefix(catalog), record.number);
        }
    } else {
        char prefix[16];
        FieldPrefix(f.catalog, prefix, sizeof prefix);
        std::snprintf(name, sizeof name, "%.15s%.30s", prefix, f.designation);
    }
    return {name, catalog};
}

// Rows of 12 units: the nine rows and the day bar end above the finder chart at 240.
void DrawRow(int& y, const char* label, const char* value) {
    // Label at 2 units and value at 50; from y 128 nine rows end at 128 + 9 x 12 = 236.
    DrawChars(label, static_cast<int>(std::strlen(label)), Sx(2), y);
    DrawChars(value, static_cast<int>(std::strlen(value)), Sx(50), y);
    y += Sy(12);
}

// Under the data, on screens taller than 240 units, the finder chart of the object and,
// above 320 units, its description under the chart.
void DrawFinderChartAndDescription(const ObjectRef& o, int width, int height) {
    // The chart needs at least 20 units between 240 and a bottom 24 units above the screen's foot,
    // or nothing is drawn.
    const int bottom = height - Sy(24);
    if (height <= Sy(240) || bottom - Sy(240) < Sy(20)) return;
    // Messier and Caldwell entries are drawn as the records they stand for.
    ObjectRef record = CatalogRecordOf(o);
    const bool described = height > Sy(320);
    // With a description the chart stops at 320 units (or sooner), leaving the rest for the words.
    const int chartBottom = described ? std::min(bottom, Sy(320)) : bottom;
    const ObservingDateTime& t = observingDateTime;
    DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour, t.minute), record, objectSelection.displayName, Bounds{Sx(2), Sy(240), Sx(220), chartBottom - Sy(240)}, 4);
    finderPanel.chart = 1;
    // No description when no room is left below 322 units.
    if (!described || bottom - Sy(322) <= 0) return;
    Bounds text{Sx(2), Sy(322), width - Sx(4), bottom - Sy(322)};
    DrawDreyerDesc(&record, &text);
    // The rectangle moves down to the words only when there was a description to draw.
    finderPanel.description = text.y != Sy(322) ? 1 : 0;
}

void DrawFinderData() {
    // Wipes the data area from 126 units down to 24 units above the foot, hides the picture and
    // ephemeris buttons, then shows them again only for an object found, and the picture only when
    // its file is found.
    const FinderEntry& f = F();
    const Window w = GetActiveForm();
    HideObject(w, kEphemeris);
    HideObject(w, kPicture);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    SetForeColor(GetBackColor());
    FillRectangle(Bounds{0, Sy(126), width, height - Sy(126) - Sy(24)});
    SetForeColor(GetForeColor());
    // Reset before any early return, so a failed or empty lookup shows no chart or description.
    finderPanel = FinderPanel{};
    // Nothing found has no grade.
    if (!f.found) {
        ClearDifficultyScale(kGrade);
        return;
    }
    ShowObject(w, kGrade);
    const ObjectRef& o = objectSelection.object;
    const FinderPicture picture = PictureName();
    if (!picture.name.empty() && FindObjectPicture(picture.name.c_str(), 0, picture.catalog)) ShowObject(w, kPicture);
    ShowObject(w, kEphemeris);
    ComputeFinderPlace();

    // The grade: a meteor shower by its activity class (1 gives 3.0, 3 gives 1.5, 4 gives 1.0, any
    // other 2.0); bright stars and constellations keep 3.0; any other object the margin
    // EstimateVisibility gives.
    double grade = 3.0;
    // Stays 0 unless EstimateVisibility sets it, which is what BestEyepieceFocal gets for showers,
    // bright stars and constellations.
    int magnification = 0;
    double margin = 0;
    if (o.type == kTypeMeteorShower) {
        const int a = meteorShowerTable[o.number % kMeteorShowerCount].activityClass;
        grade = a == 1 ? 3.0 : a == 3 ? 1.5 : a == 4 ? 1.0 : 2.0;
    } else if (f.catalog != kCatalogBrightStar && f.catalog != kCatalogConstellation) {
        EstimateVisibility(SkyObserverOf(preferences), GetApertureMm(), GetFocalLengthMm(),
                           SiteSkyBrightnessOf(observerLocation), o.magnitude, o.sizeA, o.sizeB, &magnification,
                           &margin);
        grade = margin;
    }
    // An object no source gives a magnitude has no grade, and shows no magnitude below.
    const bool measured = HasMagnitude(o);
    if (measured)
        DrawDifficultyScale(kGrade, grade);
    else
        ClearDifficultyScale(kGrade);

    // The rows in the form's colours, by day and at night, and in its own font (not whatever
    // the device context was left with).
    const platform::Color textColour = SetTextColor(GetForeColor()), backColour = SetBackColor(GetBackColor());
    // Its destructor puts the colours and font back at every return below, the meteor-shower one
    // included; SetFont(0) hands back the font in use.
    struct Restore {
        platform::Color text, back;
        int font;
        ~Restore() {
            SetTextColor(text);
            SetBackColor(back);
            SetFont(font);
        }
    } restore{textColour, backColour, SetFont(0)};
    char text[48];
    int y = Sy(128);
    DrawRow(y, "RA", HMSToStr(text, sizeof text, f.ra));
    DrawRow(y, "Dec", DMSToStr(text, sizeof text, f.dec));
    DrawRow(y, "Alt", DMSToStr(text, sizeof text, f.altitude));
    DrawRow(y, "Az", DMSToStr(text, sizeof text, f.azimuth));
    const bool hasConstellation = o.constellation >= 0 && o.constellation < kConstellationCount;
    DrawRow(y, "Const", hasConstellation ? ConstellationTable[o.constellation].abbreviation : "");
    // Writes into the shared text buffer; each call's result is drawn by DrawRow before the next
    // call reuses it.
    auto date = [&](int day, int month) {
        std::snprintf(text, sizeof text, "%02d-%s", day, MonthAbbreviation(month));
        return text;
    };
    if (o.type == kTypeMeteorShower) {
        const MeteorShower& m = meteorShowerTable[o.number % kMeteorShowerCount];
        DrawRow(y, "Start", date(m.startDay, m.startMonth));
        // A peak day of 0 stands for a shower without a fixed maximum.
        DrawRow(y, "Max", m.peakDay ? date(m.peakDay, m.peakMonth) : "Variable");
        DrawRow(y, "End", date(m.endDay, m.endMonth));
        std::snprintf(text, sizeof text, "%d", m.hourlyRate);
        DrawRow(y, "Zhr", text);
        DrawFinderChartAndDescription(o, width, height);
        return;
    }
    // A constellation has neither a magnitude nor a size of its own: its rows stay empty.
    const bool constellation = o.type == kTypeConstellation;
    DrawRow(y, "Mag", constellation ? "" : measured ? FormatMagnitude(text, sizeof text, o.magnitude) : "-");
    // The user's eyepiece nearest the magnification, as the other object forms name it.
    const int eyepiece = BestEyepieceFocal(magnification);
    // A non-positive result means no eyepiece, shown as "None".
    if (eyepiece > 0) std::snprintf(text, sizeof text, "%dmm", eyepiece);
    else std::snprintf(text, sizeof text, "None");
    DrawRow(y, "Eye.", text);
    // A star's or a comet's record carries a stand-in, no measured size: the row stays empty.
    std::snprintf(text, sizeof text, "%.1f", o.sizeA);
    DrawRow(y, "Size", ObjectSizeKnown(o) ? text : "");
    const Observer observer = CurrentObserver();
    const Instant now = CurrentInstant(observer);
    // Events are searched from the current instant and horizon altitude, as the day bar shows
    // them.
    const RiseSetTimes events = ObjectRiseSet(observer, now, o, GetHorizonAltitude()).events;
    const double rise = events.rise, transit = events.transit, set = events.set;
    DrawChars("Rise & Set", 10, Sx(2), y);
    // 24 hour cells and their gaps: 140 units end the bar inside the screen. Its upper half
    // holds the hour labels, on the drawing colour (the form's background): 18 units from a
    // little above the row leave them room above the hours and end it over the chart.
    const platform::Color ink = SetForeColor(GetBackColor());
    // The current hour as a fraction: 18:30 is 18.5.
    DrawDayBar(Sx(80), y - Sy(4), Sx(140), Sy(18), static_cast<float>(now.hour + now.minute / 60.0),
               static_cast<float>(rise), static_cast<float>(transit), static_cast<float>(set));
    // The colour saved before the bar is restored before the chart is drawn.
    SetForeColor(ink);
    DrawFinderChartAndDescription(o, width, height);
}

// What the number field and the designation show at opening: the object found, whole, else
// what is being typed after the prefix, else nothing.
std::string FieldText() {
    const FinderEntry& f = F();
    char name[64] = {};
    // The found object's display name has priority; a found object without one falls back to the
    // typed designation.
    if (f.found && objectSelection.displayName[0]) {
        std::snprintf(name, sizeof name, "%s", objectSelection.displayName);
    } else if (f.designation[0]) {
        char prefix[16];
        FieldPrefix(f.catalog, prefix, sizeof prefix);
        std::snprintf(name, sizeof name, "%s%.20s", prefix, f.designation);
    }
    return name;
}

void SetupFinderList() {
    const FinderEntry& f = F();
    const Window w = GetActiveForm();
    const bool field = FieldCatalog(f.catalog);
    // The number field is always shown; the object popup only for catalogs that have a list.
    ShowControl(w, kNumber, 1);
    ShowControl(w, kObjectPopup, field ? 0 : 1);
    const int rows = ListRows(f.catalog);
    // The object list's rows are drawn by the form: one per object of the catalog.
    FillList(FindListView(w, kObjectList), nullptr, rows);
    // Only the object found stands chosen in the list: no row the user did not pick is shown
    // or looked up. The designation names the object found or what is being typed, else
    // nothing.
    const bool chosen = !field && f.found && f.listRow >= 0 && f.listRow < rows;
    SetListSelection(kObjectList, chosen ? f.listRow : -1);
    SetPopupLabel(kObjectPopup, FieldText().c_str());
}

void DrawFinderListRow(int row, Bounds rect, int /*flag*/) {
    ObjectRef o;
    char label[kObjectTextSize] = {}, second[kObjectTextSize] = {};
    if (row < 0) {
        // No row chosen (the trigger of a list opened before a pick): the designation found, if any.
        const char* chosen = PopupLabel(kObjectPopup);
        // The closed popup shows its label, the designation set by ShowDesignation.
        DrawChars(chosen, static_cast<int>(std::strlen(chosen)), rect.x + 2, rect.y);
        return;
    }
    const Observer observer = CurrentObserver();
    // Flag 0 here, where lookups use 1; a row that cannot be described is left blank.
    if (!BuildObjectDescription(observer, CurrentInstant(observer), F().catalog, row, &o, label, second, 0, nullptr))
        return;
    DrawChars(label, static_cast<int>(std::strlen(label)), rect.x + 2, rect.y);
    // The second text, when any, starts 54 units to the right of the label.
    if (second[0]) DrawChars(second, static_cast<int>(std::strlen(second)), rect.x + Sx(54) + 2, rect.y);
}

void ShowDesignation(const char* text) { SetPopupLabel(kObjectPopup, text); }

void ChooseCatalog(int row) {
    FinderEntry& f = F();
    const CatalogChoice c = Catalogs();
    // A row outside the popup is ignored.
    if (row < 0 || row >= c.count) return;
    SetPopupList(kCatalogPopup, kCatalogList, row);
    // Picking the catalog already in use only re-selects the row and keeps what was typed or
    // found.
    if (c.codes[row] == f.catalog) return;
    f.catalog = c.codes[row];
    f.designation[0] = '\0';
    SetListSelection(kObjectList, -1);
    f.listRow = 0;
    SetSelectedName("");
    char prefix[16];
    FieldPrefix(f.catalog, prefix, sizeof prefix);
    SetField(kNumber, prefix);
    ShowDesignation("");
    f.found = 0;
    // The all-ones value clears the selection's sub index.
    SetSelectionSubIndex(static_cast<std::uint32_t>(-1));
    SetupFinderList();
    Repaint();
}

void InitFinderForm() {
    FinderEntry& f = F();
    PushFormHistory(FormId::Finder);
    LoadStarTable(0);
    // A form that asked for the finder with a catalog opens it on that catalog.
    if (const int requested = TakeRequestedFinderCatalog(); requested >= 0 && requested != f.catalog) {
        f.catalog = requested;
        f.found = 0;
        f.designation[0] = '\0';
    }
    int row = CatalogRow(f.catalog);
    // A catalog no longer offered falls to row 0, and the code is then taken from that row, so
    // popup and catalog agree.
    if (row < 0) {
        f.catalog = 0;
        row = 0;
    }
    SetPopupList(kCatalogPopup, kCatalogList, row);
    if (f.catalog == 0) {
        const CatalogChoice c = Catalogs();
        if (c.count > 0) f.catalog = c.codes[0];
    }
    // With no object selected elsewhere the entry cannot stand as found.
    if (!objectSelection.selected) f.found = 0;
    SetField(kNumber, FieldText().c_str());
    const Window w = GetActiveForm();
    for (int id : {kGoto, kDigit0, kFind, kOk, kSky, kClear}) ShowObject(w, id);
    SetupFinderList();
    DrawFinderData();
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "FinderAssistant");
    const CatalogChoice c = Catalogs();
    // Rows show the last one added first.
    for (int i = c.count - 1; i >= 0; --i) AppendListItem(w, kCatalogList, c.names[i]);
    InitPopupList(w, kCatalogPopup, kCatalogList, -1, 0, 0);
    // The object popup starts with no row chosen.
    InitPopupList(w, kObjectPopup, kObjectList, 0, 0, -1);
    // The object rows are drawn by the form, since the list holds no texts.
    SetListDrawFunction(w, kObjectPopup, &DrawFinderListRow);
    InitField(w, kNumber, 0);
    for (int id = kDigit0; id <= kDigit0 + 9; ++id) InitButton(w, id, -1, 0, 0);
    for (int id : {kOk, kSky, kGoto, kClear, kFind}) InitButton(w, id, -1, 0, 0);
    // The picture buttons as on the object information form; the grade shows "Difficult"
    // until an object is found and graded.
    InitButton(w, kInfo, 5076, 0, 0);
    InitButton(w, kPicture, 1941, 0, 0);
    InitButton(w, kDescription, 5125, 0, 0);
    InitButton(w, kEphemeris, 5125, 0, 0);
    const bool night = preferences.word[pref::nightMode] > 0;
    // The grade starts on the bitmap for grade 2 in the day or night colours.
    InitButton(w, kGrade, VisibilityGradeBitmap(2, night), 1, 0xFFFFFF);
}

void ReleaseFinderControls(Window w) {
    *FormRedrawFlag(FormId::Finder) = 1;
    for (int id : {kTitle, kInfo, kCatalogPopup, kObjectPopup, kNumber}) ReleaseControl(w, id);
    for (int id = kDigit0; id <= kDigit0 + 9; ++id) ReleaseControl(w, id);
    for (int id : {kOk, kSky, kGoto, kClear, kFind, kPicture, kDescription, kGrade, kEphemeris}) ReleaseControl(w, id);
}

void FinderOkBack() {
    // Leaving without an object found clears the number field.
    if (!F().found) SetField(kNumber, "");
    GoBackForm();
}

void PickListRow() {
    FinderEntry& f = F();
    const int row = GetListSelection(kObjectList);
    // No row chosen changes nothing.
    if (row < 0) return;
    f.listRow = row;
    ObjectRef o;
    char label[kObjectTextSize] = {}, second[kObjectTextSize] = {};
    const Observer observer = CurrentObserver();
    // A row that cannot be described clears the list choice and the designation, and the entry
    // stays as it was.
    if (!BuildObjectDescription(observer, CurrentInstant(observer), f.catalog, row, &o, label, second, 1, nullptr)) {
        SetListSelection(kObjectList, -1);
        ShowDesignation("");
        return;
    }
    const bool named = f.catalog == kCatalogConstellation || f.catalog == kCatalogMeteor;
    ShowDesignation(named ? second : label);
    const bool numbered = NumberedList(f.catalog);
    // Numbered lists keep the row plus one (row 41 is 42), the others the object's own number.
    std::snprintf(f.designation, sizeof f.designation, "%ld", numbered ? static_cast<long>(row + 1) : static_cast<long>(o.number));
    // The object's number on its page is its row: a user object's own number is the user's.
    SetFound(o, static_cast<std::uint32_t>(row + 1), named ? second : label);
    // The comet link is optional and is called only when set.
    if (f.catalog == kCatalogComet && objectFormLinks.setCurrentComet) objectFormLinks.setCurrentComet(row);
    Repaint();
}

}  // namespace

// The most characters a typed designation may have; 0 for catalogs picked from the list.
int FinderDigitLimit(int catalog) {
    switch (catalog) {
        case kCatalogCaldwell:
        case kCatalogHerschel:
        case kCatalogMessier:
        case kCatalogBestNgc: return 3;
        case kCatalogHipparcos:
        case kCatalogSao: return 6;
        case kCatalogHr: return 4;
        case kCatalogTycho: return 12;
        default: return ListCatalog(catalog) ? 0 : 4;
    }
}

// A region of up to six digits, one separator of any non-digit, then a number of up to six digits
// not followed by a digit; anything after that is ignored. "1234-567-1" gives region 1234, number
// 567 and key 1234 x 100000 + 567 = 123400567.
bool ParseTychoKey(const char* text, std::int64_t* key) {
    if (!text) return false;
    const char* p = text;
    long long region = 0;
    int regionDigits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && regionDigits < 6) region = region * 10 + (*p++ - '0'), ++regionDigits;
    // A bare number (no separator) or a region of more than six digits is refused.
    if (regionDigits == 0 || std::isdigit(static_cast<unsigned char>(*p)) || *p == '\0') return false;
    ++p;  // the separator
    long long number = 0;
    int numberDigits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && numberDigits < 6) number = number * 10 + (*p++ - '0'), ++numberDigits;
    if (numberDigits == 0 || std::isdigit(static_cast<unsigned char>(*p))) return false;
    // Both parts must be in range before a key is made, so no key exceeds 9537 x 100000 + 99999.
    if (region < 1 || region > 9537 || number < 1 || number > 99999) return false;
    if (key) *key = region * 100000 + number;
    return true;
}

int FindCatalogRecord(int catalog, long long number) {
    // Outside the 32-bit unsigned range the record cannot exist: -1.
    if (number < 0 || number > 0xFFFFFFFFLL) return -1;
    return FindDeepSkyRecord(catalog, static_cast<std::uint32_t>(number));
}

// One keypad digit: the candidate is the designation plus the digit, checked by catalog before it
// is taken; a refusal leaves field and designation as they were.
void CheckFinderDigit(int digit) {
    FinderEntry& f = F();
    char field[16] = {};
    GetField(kNumber, field, sizeof field);
    char prefix[16];
    FieldPrefix(f.catalog, prefix, sizeof prefix);
    const std::size_t prefixLength = std::strlen(prefix);
    // The designation is re-read from the field after the prefix, so edits made in the field
    // count; a field no longer than the prefix keeps the designation as it was.
    if (std::strlen(field) > prefixLength) std::snprintf(f.designation, sizeof f.designation, "%s", field + prefixLength);
    char candidate[kFinderDesignationSize + 8];
    std::snprintf(candidate, sizeof candidate, "%.30s%d", f.designation, digit);
    const long long n = std::strtoll(candidate, nullptr, 10);
    int limit = FinderDigitLimit(f.catalog);
    switch (f.catalog) {
        case kCatalogCaldwell:
            // The number with the new digit must still be a row: Messier "11" plus 5 is 115, above
            // 110, and the digit is silently dropped.
            if (n < 1 || n > 109) return;
            break;
        case kCatalogHerschel:
            if (n < 1 || n > 400) return;
            break;
        case kCatalogMessier:
        case kCatalogBestNgc:
            if (n < 1 || n > 110) return;
            break;
        case kCatalogHipparcos:
        case kCatalogSao:
        case kCatalogHr:
        case kCatalogTycho: break;
        default:
            if (ListCatalog(f.catalog)) {
                ShowMessage("Please use the popup list to select your object and not the numeric keyboard.", "");
                return;
            }
            if (f.catalog <= 0 || f.catalog >= kCatalogCount || CatalogTable[f.catalog].first == kCatalogAbsent) {
                ShowMessage("Sorry, there is no object available from this catalog using your current object database.",
                            "");
                return;
            }
            // Other typed catalogs take four characters.
            limit = 4;
            break;
    }
    // The test is on the designation before the digit: with limit 3, "10" takes a third digit and
    // "100" refuses a fourth.
    if (static_cast<int>(std::strlen(f.designation)) >= limit) {
        ShowMessage("To many digits", "");
        return;
    }
    char text[kFinderDesignationSize + 16];
    std::snprintf(text, sizeof text, "%s%s", prefix, candidate);
    SetField(kNumber, text);
    ShowDesignation(text);
    // The candidate becomes the designation only after every check passed, and the pending digit
    // is cleared.
    std::snprintf(f.designation, sizeof f.designation, "%.31s", candidate);
    f.pendingDigit = -1;
}

void FinderLookup(int refreshOnly) {
    FinderEntry& f = F();
    // Cleared first, so any failure below leaves nothing found.
    f.found = 0;
    const Observer observer = CurrentObserver();
    const Instant now = CurrentInstant(observer);
    if (f.catalog == kCatalogTycho) {
        char field[16] = {};
        GetField(kNumber, field, sizeof field);
        // Tycho's designation is re-read as the field's text after its first three characters.
        std::snprintf(f.designation, sizeof f.designation, "%s", std::strlen(field) > 3 ? field + 3 : "");
    }
    if (ListCatalog(f.catalog)) {
        int row = GetListSelection(kObjectList);
        ObjectRef o;
        char label[kObjectTextSize] = {}, second[kObjectTextSize] = {};
        if (row < 0 || !BuildObjectDescription(observer, now, f.catalog, row, &o, label, second, 1, nullptr)) {
            // No row or an unreadable one moves the list choice to row 0 without finding anything.
            SetListSelection(kObjectList, 0);
        } else {
            f.listRow = row;
            const bool named = f.catalog == kCatalogConstellation || f.catalog == kCatalogMeteor;
            ShowDesignation(named ? second : label);
            if (f.catalog == kCatalogComet && objectFormLinks.setCurrentComet) objectFormLinks.setCurrentComet(row);
            SetFound(o, static_cast<std::uint32_t>(row + 1), named ? second : label);
        }
    } else if (f.designation[0]) {
        errno = 0;
        char* end = nullptr;
        const long long n = std::strtoll(f.designation, &end, 10);
        // The number must parse without overflow and fit in an int before any lookup uses it.
        const bool numberOk = errno == 0 && n >= 0 && n <= 0x7FFFFFFF;
        ObjectRef o;
        char label[kObjectTextSize] = {}, second[kObjectTextSize] = {};
        switch (f.catalog) {
            case kCatalogCaldwell:
            case kCatalogHerschel:
            case kCatalogMessier:
            case kCatalogBestNgc:
                // Row n - 1 of the numbered list; n below 1 finds nothing.
                if (numberOk && n >= 1 &&
                    BuildObjectDescription(observer, now, f.catalog, static_cast<int>(n - 1), &o, label, second, 1, nullptr)) {
                    SetFound(o, static_cast<std::uint32_t>(n), label);
                    // The selection kind is set per numbered catalog, replacing the kind SetFound
                    // derived.
                    SetSelectionKind(f.catalog == kCatalogCaldwell ? 1 : f.catalog == kCatalogHerschel ? 4
                                     : f.catalog == kCatalogMessier ? 5 : 8);
                    f.listRow = static_cast<int>(n - 1);
                    SetListSelection(kObjectList, f.listRow);
                    // For Messier the designation typed stays shown; the other numbered lists show
                    // the label.
                    if (f.catalog != kCatalogMessier) ShowDesignation(label);
                }
                break;
            case kCatalogHipparcos:
            case kCatalogHr:
                // Hipparcos and HR numbers are passed as the row to describe, with sub index 0.
                if (numberOk &&
                    BuildObjectDescription(observer, now, f.catalog, static_cast<int>(n), &o, label, second, 1, nullptr)) {
                    SetFound(o, 0, label);
                    f.listRow = static_cast<int>(n);
                }
                break;
            case kCatalogTycho: {
                std::int64_t key = 0;
                if (!ParseTychoKey(f.designation, &key)) {
                    ShowMessage("It seems the format is not correct.", "Please use this one:\nTYCnnnn-nnnnnn-1");
                    // A bad Tycho format returns at once: no place is computed and no repaint is
                    // asked for.
                    return;
                }
                if (BuildObjectDescription(observer, now, f.catalog, static_cast<int>(key), &o, label, second, 1, nullptr)) {
                    SetFound(o, 0, label);
                    f.listRow = static_cast<int>(key);
                }
                break;
            }
            default: {
                const int index = numberOk ? FindCatalogRecord(f.catalog, n) : -1;
                if (index >= 0 && GetObjectRecord(index, &o)) {
                    char designation[48];
                    // The designation shown is the prefix and the number, and the sub index is the
                    // record's index.
                    std::snprintf(designation, sizeof designation, "%s%ld", Prefix(f.catalog), static_cast<long>(n));
                    SetFound(o, static_cast<std::uint32_t>(index), designation);
                    f.listRow = index;
                    ShowDesignation(designation);
                } else {
                    // Nothing found clears the designation shown.
                    ShowDesignation("");
                }
                break;
            }
        }
    }
    // Callers that act on the object (0) get its place computed now; Find (1) repaints, and the
    // draw computes the place.
    if (!refreshOnly) {
        if (f.found) ComputeFinderPlace();
    } else {
        Repaint();
    }
}

int FinderCommand(int id) {
    FinderEntry& f = F();
    if (id >= kDigit0 && id <= kDigit0 + 9) {
        // A digit after an object was found starts a new number: the old one and its picture go.
        if (f.found) {
            SetField(kNumber, "");
            HideObject(GetActiveForm(), kPicture);
            f.designation[0] = '\0';
            f.found = 0;
            Repaint();
        }
        // Marks a digit in progress; CheckFinderDigit sets it back to -1 when the digit is taken.
        if (f.pendingDigit == -1) f.pendingDigit = 0;
        CheckFinderDigit(id - kDigit0);
        return 1;
    }
    switch (id) {
        case 1: GoBackForm(); return 1;
        case kCatalogList: ChooseCatalog(GetListSelection(kCatalogList)); return 1;
        case kObjectList: PickListRow(); return 1;
        case kFind: FinderLookup(1); return 1;
        case kOk:
            FinderLookup(0);
            // Ok from any form but the chart goes back. Coming from the chart, a found object
            // posts a Sky command, so it is centred through the message queue, and nothing found
            // just goes back.
            if (GetPreviousForm() != FormNumber(FormId::Chart))
                FinderOkBack();
            else if (f.found)
                platform::PostMessage(GetActiveForm(), platform::kMsgCommand, kSky, 0);
            else
                GoBackForm();
            return 1;
        case kSky:
            FinderLookup(0);
            if (!f.found) {
                ShowMessage(kNotFound, "");
                return 1;
            }
            // When the confirmation for this altitude is declined the form stays open.
            if (!ConfirmChartShowsObject(f.altitude)) return 1;
            LocateSelectionInList();
            // The chart is returned to when it opened the finder, else shown anew.
            if (GetPreviousForm() == FormNumber(FormId::Chart))
                GoBackForm();
            else
                GotoForm(FormId::Chart);
            return 1;
        case kClear:
            ShowDesignation("");
            SetField(kNumber, "");
            f.designation[0] = '\0';
            f.found = 0;
            Repaint();
            return 1;
        case kGoto: {
            FinderLookup(0);
            const ObjectRef& o = objectSelection.object;
            // The telescope is told the object and whether it was found, and whether it is planet
            // number 0.
            SendScopeToObject(o, f.found, o.catalog == kCatalogPlanet && o.number == 0);
            return 1;
        }
        case kPicture: {
            const FinderPicture picture = PictureName();
            // The picture is looked up by the same name and catalog that decided whether the
            // button shows.
            ShowObjectPicture(picture.name.c_str(), 0, 0, Sx(160), Sy(160), 1, 0, picture.catalog);
            Repaint();
            return 1;
        }
        case kDescription: {
            if (!f.found) return 1;
            // Messier and Caldwell objects look up the description of the record they stand for.
            const ObjectRef o = CatalogRecordOf(objectSelection.object);
            char raw[kDreyerDescriptionSize] = {}, expanded[256] = {};
            if (!GetDreyerTexts(&o, raw, expanded, sizeof expanded)) {
                ShowMessage("No description available.", "");
                return 1;
            }
            ShowMessage(raw, expanded);
            return 1;
        }
        case kEphemeris: {
            FinderLookup(0);
            if (!f.found) return 1;
            const ObjectRef& o = objectSelection.object;
            // The ephemeris opens on the object's number and catalog, starting at the current
            // instant.
            OpenEphemeris(static_cast<int>(o.number), static_cast<int>(o.catalog), CurrentInstant(CurrentObserver()));
            return 1;
        }
        case kInfo:
            ShowMessage("\x95 Select a catalog and type the object id,",
                        "\x95 A red eye displayed means the object is visible,\n\x95 If displayed, tap on the camera to see the object image.");
            return 1;
        default: return 0;
    }
}

int LayoutFinderAssistant(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // Only the info button follows the width change.
    MoveObject(dialog, kInfo, dx, 0, 0, 0);
    return 1;
}

namespace {

// The field's size as the finder reads it back: the text pad keeps 15 characters.
constexpr int kFinderFieldSize = 32;

bool SamePrefix(const std::string& text, const char* prefix) {
    // Case-insensitive: "m42" matches the prefix "M", a text shorter than the prefix does not, and
    // an empty prefix always matches.
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The number typed into the field with the text pad, taken as the keypad takes its digits
// (its limits, its messages): it is then what Find, Ok and Sky look up. `before` is the
// field's text when the pad opened.
void TakeTypedNumber(const char* before) {
    FinderEntry& f = F();
    char field[kFinderFieldSize] = {};
    GetField(kNumber, field, sizeof field);
    // The pad closed on the text it opened on: nothing was typed.
    if (before && std::strcmp(field, before) == 0) return;
    // A refusal leaves the field as it was, with a message naming what was wrong.
    char heading[160] = {}, detail[160] = {};
    // Puts back the field's text from before the pad opened (or empties it) before showing the
    // message.
    const auto refuse = [&](const char* why, const char* more) {
        SetField(kNumber, before ? before : "");
        ShowMessage(why, more);
    };
    std::string text = field;
    const auto trim = [](std::string& t) {
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    };
    trim(text);
    if (text.empty()) {
        // An emptied field clears the entry as the Clear button does.
        FinderCommand(kClear);
        return;
    }
    if (ListCatalog(f.catalog)) {
        refuse("Please use the popup list to select your object and not the numeric keyboard.", "");
        return;
    }
    const bool tycho = f.catalog == kCatalogTycho;
    const bool numbered = NumberedList(f.catalog);
    const bool stars = f.catalog == kCatalogHipparcos || f.catalog == kCatalogSao || f.catalog == kCatalogHr;
    // Numbered lists, stars and Tycho skip the catalog-presence check the keypad also skips for
    // them.
    if (!tycho && !numbered && !stars &&
        (f.catalog <= 0 || f.catalog >= kCatalogCount || CatalogTable[f.catalog].first == kCatalogAbsent)) {
        refuse("Sorry, there is no object available from this catalog using your current object database.", "");
        return;
    }
    // The number alone, or after the catalog's prefix in either case ("42", "M42", "m 42").
    char prefix[16];
    FieldPrefix(f.catalog, prefix, sizeof prefix);
    const std::size_t prefixLength = std::strlen(prefix);
    // "m 42" with prefix "M" leaves " 42", trimmed to "42".
    if (prefixLength > 0 && SamePrefix(text, prefix)) {
        text.erase(0, prefixLength);
        trim(text);
    }
    const char* name = CatalogTable[f.catalog].name;
    if (tycho) {
        // Only the format is checked here; FinderLookup parses the key again.
        if (!ParseTychoKey(text.c_str(), nullptr)) {
            refuse("It seems the format is not correct.", "Please use this one:\nTYCnnnn-nnnnnn-1");
            return;
        }
    } else {
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        if (!digits) {
            std::snprintf(heading, sizeof heading, "\"%s\" is not a %s number.", field, name);
            std::snprintf(detail, sizeof detail, "Type the number, with or without \"%s\" before it.", prefix);
            refuse(heading, detail);
            return;
        }
        // Leading zeros go, so "0042" becomes "42" and "000" becomes "0".
        const std::size_t significant = text.find_first_not_of('0');
        text = significant == std::string::npos ? "0" : text.substr(significant);
        const int limit = FinderDigitLimit(f.catalog);
        // More than 12 digits gives -1, which fails the numbered range, and its length exceeds
        // every limit.
        const long long n = text.size() <= 12 ? std::strtoll(text.c_str(), nullptr, 10) : -1;
        const int last = ListRows(f.catalog);
        // For Messier, with 110 rows, "111" and "0" are refused with the valid range named.
        if (numbered && (n < 1 || n > last)) {
            std::snprintf(heading, sizeof heading, "There is no %s%.20s.", prefix, text.c_str());
            std::snprintf(detail, sizeof detail, "%s numbers run from 1 to %d.", name, last);
            refuse(heading, detail);
            return;
        }
        // For Hipparcos, limit 6, "1234567" is refused.
        if (static_cast<int>(text.size()) > limit) {
            std::snprintf(heading, sizeof heading, "%s%.20s has too many digits.", prefix, text.c_str());
            std::snprintf(detail, sizeof detail, "The Finder takes %s numbers of at most %d digits.", name, limit);
            refuse(heading, detail);
            return;
        }
    }
    // Taken as the keypad takes its digits: what was found before is forgotten.
    if (f.found) HideObject(GetActiveForm(), kPicture);
    // Forgotten even when the same number is typed again, as a keypad digit would do.
    f.found = 0;
    std::snprintf(f.designation, sizeof f.designation, "%.31s", text.c_str());
    char shown[kFinderFieldSize + sizeof prefix];
    // The field and the designation both show the prefix and the number.
    std::snprintf(shown, sizeof shown, "%s%.31s", prefix, f.designation);
    SetField(kNumber, shown);
    ShowDesignation(shown);
    f.pendingDigit = -1;
    Repaint();
}

LResult FieldTap(Window w, int id) {
    // Taps on other fields are taken and ignored.
    if (id != kNumber) return 1;
    char before[kFinderFieldSize] = {};
    GetField(kNumber, before, sizeof before);
    // The typed number is taken only when the pad reports the text as entered, and is compared
    // with the text from before it opened.
    if (EditTextDialog(w, kNumber, "ID:", 16)) TakeTypedNumber(before);
    return 1;
}

LResult Command(Window, int id, int list) {
    // A popup's command is routed as its list's, so the list's case reads the new choice.
    if (id == kCatalogPopup || id == kObjectPopup) return FinderCommand(list);
    return FinderCommand(id);
}

// The open object list draws its rows as the closed trigger draws the choice.
LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    // Other lists draw as they do by default.
    if (list == kObjectList)
        DrawOwnerListItem(w, item, [](int row, Bounds rect, int flag, int) { DrawFinderListRow(row, rect, flag); });
    return 1;
}

// The close entry releases the controls directly; there is nothing else to keep on closing.
constexpr FormHandlers kFinderHandlers = {
    .formId = FormId::Finder,
    .makeControls = &MakeControls,
    .layout = &LayoutFinderAssistant,
    .draw = &InitFinderForm,
    .fieldTap = &FieldTap,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseFinderControls,
};

}  // namespace

LResult FinderAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    // Each message goes through RunForm with the finder's handler table.
    return RunForm(kFinderHandlers, w, message, wParam, lParam);
}
