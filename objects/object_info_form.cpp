#include "objects/object_info_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/horizontal.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/descriptions.h"
#include "catalog/designations.h"
#include "catalog/display_angles.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/oculars.h"
#include "catalog/pointing_place.h"
#include "catalog/record_file.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "catalog/object_rise_set.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "objects/ephemeris_form.h"
#include "objects/object_form_links.h"
#include "objects/objects_services.h"
#include "platform/messages.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/scratch_text.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/object_layers.h"
#include "sky/observing/drawing/object_pictures.h"
#include "sky/observing/sky_brightness.h"
#include "sky/engine/sky_view.h"
#include "sky/observing/visibility.h"
#include "sky/observing/drawing/visibility_drawing.h"
#include "sky/observing/limiting_magnitude.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace object_info;

ObjectFormLinks objectFormLinks;
ObjectInfoState objectInfoState;

ObjectFormLinks SetObjectFormLinks(const ObjectFormLinks& links) {
    const ObjectFormLinks previous = objectFormLinks;
    objectFormLinks = links;
    return previous;
}

const ObjectInfoPage objectInfoPages[kObjectInfoPageCount] = {
    {"BrightStars", kCatalogBrightStar, 11, 30}, {"Caldwell", kCatalogCaldwell, 3, 0},
    {"Comet/Asteroid", kCatalogComet, 12, 13},   {"Constellation", kCatalogConstellation, 13, 0},
    {"Herschel", kCatalogHerschel, 7, 0},        {"Messier", kCatalogMessier, 2, 0},
    {"Meteor", kCatalogMeteor, 14, 29},          {"Planet", kCatalogPlanet, 1, 27},
    {"SAC", kCatalogBestNgc, 9, 0},              {"User Catalog", kCatalogUser, -1, -1},
    {"Finder", -1, -1, 0},
};

namespace {

constexpr int kBodyJupiter = 5;
constexpr int kBodySaturn = 6;
// The bodies' pictures: 3999 + the body number from the Moon (4000) to Pluto (4008), the
// Sun's apart; a single star shows the chart's star dot.
constexpr int kPlanetIconBase = 3999;
constexpr int kSunIcon = 3998;
constexpr int kStarIcon = 3997;
// Messier object n shows icon kObjectIconBase + n; every comet the comet's icon; an object
// without an icon of its own the question mark.
constexpr int kCometIcon = 3996;
constexpr int kUnknownObjectIcon = 5029;
// A meteor shower has no type picture of its own: it shows the chart's symbol of a radiant.
constexpr int kMeteorShowerIcon = 4107;
constexpr const char* kNoObject = "Please select at least one object.";

int Page() { return currentObject.listPosition; }
int Number() { return static_cast<std::int32_t>(currentObject.number); }
void SetNumber(int n) { SetCurrentObjectNumber(static_cast<std::uint32_t>(n)); }

bool PageValid(int page) { return page >= 0 && page < kObjectInfoPageCount; }
int PageCatalog(int page) {
    if (page == kObjectInfoFinderPage) return static_cast<int>(currentObject.object.catalog);
    return PageValid(page) ? objectInfoPages[page].catalog : -1;
}

const char* MonthName(int month) { return MonthAbbreviation(month); }

// The observing time the form works at: the device clock unless the user set a time; a
// time never set is the search's when the selection list holds entries.
void SettleObservingTime() {
    if (preferences.word[pref::timeUpdateMode] == 0) {
        SetObservingTimeToDeviceClock();
    } else if (observingDateTime.year == 0) {
        const SelectionCriteria& c = selectionCriteria;
        if (selectionList.indexCount > 0 && c.year != 0)
            SetObservingDateTime(c.year, c.month, c.day, c.hour, c.minute, 0);
        else
            SetObservingTimeToDeviceClock();
    }
}

void ShowDateFields() {
    const ObservingDateTime& t = observingDateTime;
    char text[40];
    FormatDate(text, t.day, t.month, t.year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    SetField(kTime, text);
}

// The time field as the user left it; false when it does not read as a time.
bool TimeFieldParses() {
    char text[32] = {};
    GetField(kTime, text, sizeof text);
    int h = 0, m = 0, s = 0;
    return ParseSexagesimal(text, ':', &h, &m, &s) > 0;
}

void ClearObjectFields() {
    for (int id : {kRa, kDec, kAzimuth, kAltitude, kConstellation, kType, kTypeText, kMagnitude, kDistance,
                   kEyepiece, kSize})
        SetField(id, "");
}

void Repaint() {
    *FormRedrawFlag(FormId::ObjectInfo) = 1;
    if (platform::IsWindow(formWindow)) platform::InvalidateRect(formWindow, nullptr, false);
}

// Each line of a help text starts with a bullet and a blank.
void Bulleted(char* out, std::size_t size, const char* const* lines, int count) {
    out[0] = '\0';
    std::size_t used = 0;
    for (int i = 0; i < count && used < size; ++i)
        used += std::snprintf(out + used, size - used, "%s\x95 %s", i ? "\n" : "", lines[i]);
}

// Rise, transit and set of the object on the observing date. The Moon and the planets may
// miss an event on a date (the Moon rises about 50 minutes later each day): such a time is
// kept as found, outside the day, and the message says the date has none.
void ComputeEvents(const ObjectRef& o) {
    ObjectInfoState& s = objectInfoState;
    const Observer observer = CurrentObserver();
    const RiseSetTimes events = ObjectRiseSet(observer, CurrentInstant(observer), o, GetHorizonAltitude()).events;
    s.rise = events.rise, s.transit = events.transit, s.set = events.set;
    s.status = events.status;
}

// The telescope's limiting magnitude, as the observing plans write it; without a telescope
// of a centimetre nothing is within reach.
double TelescopeLimit() {
    if (GetApertureMm() / 10 <= 0) return 0;
    return TelescopeLimitingMagnitude(GetApertureMm());
}

void SizeText(const ObjectRef& o, char* text, std::size_t size) {
    text[0] = '\0';
    if (o.type == kTypeComet || o.type == kTypeConstellation || o.catalog == kCatalogComet) return;
    if (o.type == kTypePlanet) {
        const int seconds = static_cast<int>(std::lround(o.sizeA * 60.0));
        std::snprintf(text, size, "%d'%02d", seconds / 60, seconds % 60);
    } else if (o.type == kTypeMeteorShower) {
        const MeteorShower& m = meteorShowerTable[o.number % kMeteorShowerCount];
        std::snprintf(text, size, "%02d-%s", m.startDay, MonthName(m.startMonth));
    } else if (o.type == kTypeStar) {
        const int bv = std::abs(static_cast<int>(o.morphology));
        std::snprintf(text, size, "%s%d.%d", o.morphology < 0 ? "-" : "", bv / 10, bv % 10);
    } else if (ObjectSizeKnown(o)) {
        const int a = static_cast<int>(std::lround(o.sizeA * 60.0)), b = static_cast<int>(std::lround(o.sizeB * 60.0));
        std::snprintf(text, size, "%d'%dx%d'%d", a / 60, a % 60, b / 60, b % 60);
    }
}

// The band under the panel, from under the best-period bar down to the buttons: Jupiter
// with its moons under the day's Red Spot transits, Saturn with its moons, or a finder
// chart; on a landscape screen the finder chart stands beside the panel instead.
void DrawLowerPanel(const ObjectRef& o) {
    ObjectInfoState& s = objectInfoState;
    s.lowerPanel = 0;
    std::memset(s.redSpot, 0, sizeof s.redSpot);
    const bool tall = s.screenHeight > Sy(240);
    const bool body = o.type == kTypePlanet && o.catalog == kCatalogPlanet;
    const ObjectFormLinks& l = objectFormLinks;
    const ObservingDateTime& t = observingDateTime;
    // The planets are drawn at the observing time to the minute, as the planet views show it.
    const Observer observer = CurrentObserver();
    const Instant at = MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute);
    const int top = Sy(218), bottom = s.screenHeight - Sy(22);
    const bool jupiter = body && o.number == kBodyJupiter && l.drawJupiter && l.redSpotTransits;
    const bool saturn = body && o.number == kBodySaturn && l.drawSaturn;
    if (tall && (jupiter || saturn)) {
        const platform::Color previous = SetForeColor(GetBackColor());
        FillRectangle(Bounds{0, top, s.screenWidth, bottom - top});
        SetForeColor(previous);
        int bandTop = top;
        if (jupiter) {
            // One line of text in the form's colours, then the planet.
            const platform::Color text = SetTextColor(GetForeColor()), back = SetBackColor(GetBackColor());
            const int y = top + Sy(1);
            const char* head = "Red Spot Transit :";
            const int headLength = static_cast<int>(std::strlen(head));
            DrawChars(head, headLength, Sx(2), y);
            int hours[3] = {}, minutes[3] = {};
            l.redSpotTransits(observer, at, hours, minutes);
            int x = std::max(Sx(85), Sx(2) + CharsWidth(head, headLength) + Sx(4));
            for (int i = 0; i < 3; ++i) {
                std::snprintf(s.redSpot[i], sizeof s.redSpot[i], "%02dh%02d", ((hours[i] % 24) + 24) % 24, minutes[i]);
                const int n = static_cast<int>(std::strlen(s.redSpot[i]));
                DrawChars(s.redSpot[i], n, x, y);
                x += CharsWidth(s.redSpot[i], n) + Sx(5);
            }
            SetTextColor(text);
            SetBackColor(back);
            bandTop = y + Sy(13);
            l.drawJupiter(observer, at, Bounds{0, bandTop, s.screenWidth, bottom - bandTop});
            s.lowerPanel = 1;
        } else {
            l.drawSaturn(at, Bounds{0, bandTop, s.screenWidth, bottom - bandTop});
            s.lowerPanel = 2;
        }
        return;
    }
    if (s.screenWidth == s.screenHeight) return;
    if (tall) {
        const int chartTop = Sy(220);
        if (bottom - chartTop < Sy(40)) return;
        DrawFinderChart(observer, at, o, s.name, Bounds{0, chartTop, s.screenWidth, bottom - chartTop}, 0);
        s.lowerPanel = 3;
    } else if (s.screenWidth > Sx(240)) {
        const int x = Sx(230);
        DrawFinderChart(observer, at, o, s.name, Bounds{x, Sy(24), s.screenWidth - x, bottom - Sy(24)}, 0);
        s.lowerPanel = 3;
    }
}

// The observing panel of the object shown.
void ShowObservingData() {
    ObjectInfoState& s = objectInfoState;
    const ObjectRef& o = currentObject.object;
    const int page = Page();
    const double limit = TelescopeLimit();
    SetField(kSizeLabel, o.type == kTypeStar ? "BV" : o.type == kTypeMeteorShower ? "Start" : "Size");
    SetField(kMagnitudeLabel, o.type == kTypeMeteorShower ? "Max" : "Magnitude");
    SetField(kEyepieceLabel, o.type == kTypeMeteorShower ? "End" : "Eyepiece");

    int magnification = 0;
    double margin = 0;
    s.bestEyepiece = 0;
    // An object no source gives a magnitude shows none, and no grade: the magnification
    // (from its size alone) still names an eyepiece.
    const bool measured = HasMagnitude(o);
    if (o.type != kTypeMeteorShower) {
        EstimateVisibility(SkyObserverOf(preferences), GetApertureMm(), GetFocalLengthMm(),
                           SiteSkyBrightnessOf(observerLocation), o.magnitude, o.sizeA, o.sizeB, &magnification,
                           &margin);
        s.visibility = measured && o.magnitude < limit && margin > 0 ? margin : 0;
        if (page == kObjectInfoBrightStarPage || page == kObjectInfoConstellationPage) s.visibility = 3.0;
        s.bestEyepiece = BestEyepieceFocal(magnification);
    } else {
        const int activity = meteorShowerTable[o.number % kMeteorShowerCount].activityClass;
        s.visibility = activity == 1 ? 3.0 : activity == 3 ? 1.5 : activity == 4 ? 1.0 : 2.0;
    }
    if (measured)
        DrawDifficultyScale(kDifficulty, s.visibility);
    else
        ClearDifficultyScale(kDifficulty);

    const ObservingDateTime& t = observingDateTime;
    const bool timeOk = TimeFieldParses();
    const Observer observer = CurrentObserver();
    if (timeOk) DrawBestPeriodBar(observer, CurrentInstant(observer), Sx(98), Sy(202), Sx(130), Sy(15), o.ra, o.dec);
    for (int id : {kRa, kDec, kAzimuth, kAltitude}) SetField(id, "");
    char text[48];
    if (timeOk) {
        // A body's or a comet's place is of date on every page, the Finder's among them: it
        // is told by the rule the Finder and the chart tell it by, never taken to the date twice.
        double ra = 0, dec = 0, alt = 0, az = 0;
        ChartReadoutPlace(observer, CurrentInstant(observer), static_cast<int>(o.catalog), o.ra, o.dec, &ra, &dec,
                          &alt, &az);
        s.altitude = alt;
        SetField(kRa, HMSToStr(text, sizeof text, ra));
        SetField(kDec, DMSToStr(text, sizeof text, dec));
        SetField(kAzimuth, DMSToStr(text, sizeof text, az));
        SetField(kAltitude, DMSToStr(text, sizeof text, alt));
    }
    ComputeEvents(o);
    // The day's rise, transit and set on a 24-hour bar, marked at the observing time; the
    // field before it gives the times themselves when tapped.
    // The bar is 24 hour cells and their gaps wide: 120 units keep it inside the screen.
    SetField(kRise, "Rise/Set");
    DrawDayBar(Sx(98), Sy(178), Sx(120), Sy(18), static_cast<float>(t.hour + t.minute / 60.0),
               static_cast<float>(s.rise), static_cast<float>(s.transit), static_cast<float>(s.set));

    const bool hasConstellation = o.constellation >= 0 && o.constellation < kConstellationCount;
    SetField(kConstellation, hasConstellation ? ConstellationTable[o.constellation].abbreviation : "");
    const bool typeKnown = o.type >= 0 && o.type < kObjectTypeCount;
    SetField(kType, typeKnown ? ObjectTypeTable[o.type].name : "");
    char code[kTypeCodeTextSize];
    ObjectMorphologyText(o, code);
    SetField(kTypeText, code);
    // The chart's symbol in the free cell under the description button, clear of the fields.
    if (o.type == kTypePlanet && o.catalog == kCatalogPlanet)
        DrawSymbolIcon(static_cast<int>(o.number), 0, Sx(44), Sy(71));
    else if (typeKnown)
        DrawObjectSymbol(o.type, 0, Sx(44), Sy(71));

    if (o.type == kTypeMeteorShower) {
        const MeteorShower& m = meteorShowerTable[o.number % kMeteorShowerCount];
        std::snprintf(text, sizeof text, "%02d-%s", m.peakDay, MonthName(m.peakMonth));
        SetField(kMagnitude, text);
        std::snprintf(text, sizeof text, "%02d-%s", m.endDay, MonthName(m.endMonth));
        SetField(kEyepiece, text);
    } else {
        SetField(kMagnitude, measured ? FormatMagnitude(text, sizeof text, o.magnitude) : "-");
        // The eyepiece is one of the user's: without any there is none to name.
        if ((measured && !(o.magnitude < limit)) || s.bestEyepiece <= 0)
            SetField(kEyepiece, "None");
        else {
            std::snprintf(text, sizeof text, "%dmm", s.bestEyepiece);
            SetField(kEyepiece, text);
        }
    }
    char distance[kDistanceTextSize];
    FormatDistance(o, distance);
    SetField(kDistance, distance);
    SizeText(o, text, sizeof text);
    SetField(kSize, text);
    DrawLowerPanel(o);
}

// The picture name of the object shown, with its folder kind and catalog code.
struct PictureName {
    char name[48];
    int kind;
    int catalog;
};

// The number shown is the list number: the current number follows it only once the form
// is filled.
PictureName PictureOf(const ObjectRef& o, int page) {
    PictureName p{};
    p.catalog = static_cast<int>(o.catalog);
    // Every object picture lies in the catalog folders, chosen by the catalog code.
    p.kind = kPictureFolderCatalog;
    switch (page) {
        case kObjectInfoConstellationPage:
            std::snprintf(p.name, sizeof p.name, "%s", ConstellationTable[o.number % kConstellationCount].abbreviation);
            p.catalog = kCatalogConstellation;
            break;
        case kObjectInfoMessierPage:
            std::snprintf(p.name, sizeof p.name, "M%d", objectInfoState.listNumber);
            p.catalog = kCatalogMessier;
            break;
        case kObjectInfoPlanetPage:
            std::snprintf(p.name, sizeof p.name, "%s", o.name);
            p.catalog = kCatalogPlanet;
            break;
        default: {
            // Caldwell, Herschel and SAC objects keep the pictures of the records they stand for.
            ObjectRef record = o;
            if (page == kObjectInfoCaldwellPage && !GetCaldwellObject(objectInfoState.listNumber - 1, &record)) record = o;
            if (page == kObjectInfoHerschelPage && !GetHerschelObject(objectInfoState.listNumber - 1, &record)) record = o;
            p.catalog = static_cast<int>(record.catalog);
            std::snprintf(p.name, sizeof p.name, "%s%u", CatalogPrefix(p.catalog), record.number);
            break;
        }
    }
    return p;
}

// The type picture of a deep-sky object: the pages of catalogs that describe an object's
// look (Caldwell, Herschel, SAC and the finder's objects) show the picture of its
// morphology where there is one, every page then the picture of its type; 0 for none.
int TypeIcon(const ObjectRef& o, int page) {
    if (page == kObjectInfoCaldwellPage || page == kObjectInfoHerschelPage || page == kObjectInfoSacPage ||
        page == kObjectInfoFinderPage) {
        const int n = GetTypeCodeText(nullptr, o.morphology);
        if (n > 0) return kObjectIconBase + n;
    }
    const bool typeKnown = o.type >= 0 && o.type < kObjectTypeCount;
    return typeKnown && ObjectTypeTable[o.type].icon > 0 ? kObjectIconBase + ObjectTypeTable[o.type].icon : 0;
}

void PickObjectInfoPage(int page);

void DrawObjectInfo() {
    ObjectInfoState& s = objectInfoState;
    PushFormHistory(FormId::ObjectInfo);
    GetScreenSize(&s.screenWidth, &s.screenHeight);
    SetNightMode(preferences.word[pref::nightMode] > 0);
    // A caller that set a new current object (the chart, the lists) is shown that object.
    if (currentObject.changed) {
        s.listNumber = Number();
        MarkCurrentObjectShown();
    }
    const Window w = GetActiveForm();
    for (int id : {kBack, kFind, kSky, kGoto, kDate, kTime, kClock, kRiseSet, kBestPeriod}) ShowObject(w, id);
    PickObjectInfoPage(IsObjectSelected() ? static_cast<int>(GetSelectionKind()) : Page());
}

void PickObjectInfoPage(int page) {
    ObjectInfoState& s = objectInfoState;
    if (!PageValid(page)) page = kObjectInfoFinderPage;
    SetPopupList(kCatalogPopup, kCatalogList, page);
    SettleObservingTime();
    ShowDateFields();
    if (page == kObjectInfoBrightStarPage) LoadStarTable(0);
    const int rows = ObjectInfoPageSize(page);
    // The object list's rows are drawn by the form: one per number of the page.
    FillList(FindListView(GetActiveForm(), kObjectList), nullptr, rows);
    if (page == Page()) {
        // A step shows its number at the next painting.
        const int n = s.listNumber > 0 ? s.listNumber : Number();
        if (n >= 1 && n <= rows) SetListSelection(kObjectList, n - 1);
    } else {
        SetCurrentObjectListPosition(page);
        s.listNumber = 0;
        SetNumber(0);
        s.name[0] = '\0';
        SetListSelection(kObjectList, -1);
        SetPopupLabel(kObjectPopup, "");
        ClearObjectFields();
    }
    ShowObjectInfo();
}

// One row of the object list: the object's text beside its symbol.
void DrawObjectInfoListRow(int row, Bounds rect, int /*flag*/) {
    const int page = Page();
    char label[kObjectTextSize] = {}, second[kObjectTextSize] = {};
    ObjectRef o;
    if (row < 0) {
        // No row chosen (the trigger of a list opened before a pick): the object shown, if any.
        const char* chosen = PopupLabel(kObjectPopup);
        DrawChars(chosen, static_cast<int>(std::strlen(chosen)), rect.x + Sx(14), rect.y);
        return;
    }
    if (page == kObjectInfoFinderPage) {
        GetSelectedName(label);
    } else if (const Observer observer = CurrentObserver();
               !BuildObjectDescription(observer, CurrentInstant(observer), PageCatalog(page), row, &o, label, second, 0,
                                       nullptr)) {
        return;
    } else if (o.type >= 0 && o.type < kObjectTypeCount) {
        DrawObjectSymbol(o.type, 0, rect.x + Sx(6), rect.y + rect.height / 2);
    }
    char text[2 * kObjectTextSize + 4];
    std::snprintf(text, sizeof text, second[0] ? "%s, %s" : "%s", label, second);
    DrawChars(text, static_cast<int>(std::strlen(text)), rect.x + Sx(14), rect.y);
}

void SetObjectInfoNow() {
    SetObservingTimeToDeviceClock();
    ShowDateFields();
    ShowObjectInfo();
}

void Step(int step) {
    ObjectInfoState& s = objectInfoState;
    const int page = Page();
    if (ObjectInfoPageSize(page) <= 0) {
        s.listNumber = 0;
        return;
    }
    ClearObjectSelection();
    SetSelectionPosition(-1);
    const int current = s.listNumber > 0 ? s.listNumber : Number();
    s.listNumber = StepObjectInfoNumber(page, current, step);
    SetListSelection(kObjectList, s.listNumber - 1);
}

void ReleaseObjectInfoControls(Window w) {
    *FormRedrawFlag(FormId::ObjectInfo) = 1;
    for (int id : {kObjectPopup, kCatalogPopup, kTitle, kUsage, kDescription, kRiseSet, kBestPeriod, kBack, kFind,
                   kSky, kGoto, kClock, kTypeIcon, kDifficulty, kPicture, kRa, kDec, kAzimuth, kAltitude,
                   kConstellation, kSize, kDistance, kMagnitude, kEyepiece, kTypeText, kType, kDate, kTime,
                   kRise, kSizeLabel, kMagnitudeLabel, kEyepieceLabel})
        ReleaseControl(w, id);
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "ObjectInfo");
    for (int i = kObjectInfoPageCount - 1; i >= 0; --i) AppendListItem(w, kCatalogList, objectInfoPages[i].label);
    InitPopupList(w, kCatalogPopup, kCatalogList, -1, 0, Page());
    InitPopupList(w, kObjectPopup, kObjectList, 0, 0, -1);
    SetListDrawFunction(w, kObjectPopup, &DrawObjectInfoListRow);
    InitButton(w, kUsage, 5076, 0, 0);
    InitButton(w, kDescription, 5125, 0, 0);
    InitButton(w, kRiseSet, 5125, 0, 0);
    InitButton(w, kBestPeriod, 5125, 0, 0);
    InitButton(w, kBack, 5074, 0, 0);
    const bool night = preferences.word[pref::nightMode] > 0;
    InitButton(w, kFind, night ? 5134 : 5124, 1, 0xFFFFFF);
    InitButton(w, kSky, night ? 5138 : 5094, 1, 0xFFFFFF);
    InitButton(w, kGoto, night ? 5136 : 5070, 1, 0xFFFFFF);
    InitButton(w, kDifficulty, VisibilityGradeBitmap(2, night), 1, 0xFFFFFF);
    InitButton(w, kClock, 120, 0, 0);
    InitButton(w, kTypeIcon, 3030, 0, 0);
    InitButton(w, kPicture, 1941, 0, 0);
    for (int id : {kRa, kDec, kAzimuth, kAltitude, kConstellation, kSize, kDistance, kMagnitude, kEyepiece,
                   kTypeText, kType, kDate, kTime, kRise})
        InitField(w, id, 0);
    for (int id : {kSizeLabel, kMagnitudeLabel, kEyepieceLabel}) InitLabel(w, id);
}

}  // namespace

const char* MonthAbbreviation(int month) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "---";
}

int ObjectInfoPageSize(int page) {
    switch (page) {
        case kObjectInfoBrightStarPage: return GetBrightStarCount();
        case kObjectInfoCaldwellPage: return 109;
        case kObjectInfoCometPage: return GetDbRecordCount(cometDb, 1);
        case kObjectInfoConstellationPage: return kConstellationCount;
        case kObjectInfoHerschelPage: return 400;
        case kObjectInfoMessierPage: return 110;
        case kObjectInfoMeteorPage: return kMeteorShowerCount;
        case kObjectInfoPlanetPage: return 10;
        case kObjectInfoSacPage: return 110;
        case kObjectInfoUserPage: return GetUserObjectCount();
        default: return 0;
    }
}

int StepObjectInfoNumber(int page, int number, int step) {
    int count = ObjectInfoPageSize(page);
    // The last bright-star row is not a star of its own.
    if (page == kObjectInfoBrightStarPage) count -= 1;
    if (count <= 0) return 0;
    int n = number + step;
    if (n > count) n = 1;
    if (n < 1) n = count;
    return n;
}

void ShowObjectInfo() {
    ObjectInfoState& s = objectInfoState;
    const Window w = GetActiveForm();
    SettleObservingTime();
    HideObject(w, kPicture);
    ShowDateFields();

    // The number to show: the selection's, the selection list's current entry, or the one
    // stepped to.
    const int page = Page();
    const bool selected = IsObjectSelected();
    if (selected && page != kObjectInfoFinderPage) {
        const std::uint32_t sub = MakeSelectionCurrentObject();
        if (sub != 10) s.listNumber = static_cast<int>(sub);
    }
    // An entry names its object on its own list's page by its place in that list: the
    // number of the record it stands for is another catalog's (M45's is Mel 22, C106's
    // NGC 104), which on this page is another object. An object just chosen (the finder's)
    // is not replaced by an entry the list kept from before.
    const int position = selectionList.currentPosition;
    if (!selected && page != kObjectInfoFinderPage && position >= 0 && position < selectionList.indexCount &&
        selectionList.records) {
        const int record = GetSelectionObject(position);
        if (record >= 0) {
            const SelectionRecord& r = selectionList.records[record];
            if (GroupListPosition(r.group, static_cast<std::uint32_t>(r.catalogCode)) == page)
                s.listNumber = r.objectIndex + 1;
        }
    }

    s.present = 0;
    const int count = ObjectInfoPageSize(page);
    if (page != kObjectInfoFinderPage) {
        // A comet page reached with no number shows the first comet.
        if (page == kObjectInfoCometPage && s.listNumber == 0 && Number() <= 0 && count > 0) s.listNumber = 1;
        if (s.listNumber >= 1 && s.listNumber <= count)
            s.present = 1;
        else if (Number() >= 1 && Number() <= count) {
            s.listNumber = Number();
            s.present = 1;
        }
    } else if (IsObjectSelected()) {
        MakeSelectionCurrentObject();
        s.present = 1;
        s.listNumber = static_cast<int>(currentObject.object.number) + 1;
    } else {
        s.listNumber = -1;
        SetNumber(-1);
    }

    if (s.present) {
        const ObservingDateTime& t = observingDateTime;
        char dateText[40] = {};
        GetField(kDate, dateText, sizeof dateText);
        int d = t.day, m = t.month, y = t.year;
        ParseDate(dateText, &d, &m, &y);
        if (y > 0 && m >= 1 && m <= 12 && d >= 1) SetObservingDateTime(y, m, d, t.hour, t.minute, t.second);
        char label[kObjectTextSize] = {}, second[kObjectTextSize] = {};
        ObjectRef o;
        bool loaded = true;
        if (page != kObjectInfoFinderPage) {
            if ((page == kObjectInfoBrightStarPage || page == kObjectInfoPlanetPage) && !TimeFieldParses()) {
                SetNumber(s.listNumber);
                return;
            }
            const Observer observer = CurrentObserver();
            loaded = BuildObjectDescription(observer, CurrentInstant(observer), PageCatalog(page), s.listNumber - 1, &o,
                                            label, second, 1, nullptr);
            if (loaded) SetCurrentObject(o);
        } else {
            GetSelectedName(label);
        }
        char text[2 * kObjectTextSize + 4];
        std::snprintf(text, sizeof text, second[0] ? "%s, %s" : "%s", label, second);
        SetPopupLabel(kObjectPopup, text);
        if (!loaded) {
            // A record that cannot be read leaves the fields as they were.
            s.present = 0;
            SetNumber(s.listNumber);
            return;
        }
        std::snprintf(s.name, sizeof s.name, "%s", page == kObjectInfoConstellationPage ? second : label);
        if (page == kObjectInfoPlanetPage || page == kObjectInfoBrightStarPage || page == kObjectInfoCometPage ||
            page == kObjectInfoUserPage || page == kObjectInfoFinderPage)
            std::snprintf(s.name, sizeof s.name, "%s", currentObject.object.name[0] ? currentObject.object.name : label);
        if (platform::IsWindow(w)) {
            const ObjectRef& cur = currentObject.object;
            int icon = 0;
            if (page == kObjectInfoMessierPage)
                icon = kObjectIconBase + s.listNumber;
            else if (page == kObjectInfoCometPage)
                icon = kCometIcon;
            else if (cur.catalog == kCatalogPlanet && cur.type == kTypePlanet)
                icon = cur.number == 0 ? kSunIcon : kPlanetIconBase + static_cast<int>(cur.number);
            else if (cur.type == kTypeStar)
                icon = kStarIcon;
            else if (cur.type == kTypeMeteorShower)
                icon = kMeteorShowerIcon;
            else
                icon = TypeIcon(cur, page);
            SetButtonIcon(w, kTypeIcon, icon > 0 ? icon : kUnknownObjectIcon, 0, 0);
            const PictureName picture = PictureOf(cur, page);
            if (FindObjectPicture(page == kObjectInfoBrightStarPage ? "star" : picture.name, picture.kind, picture.catalog))
                ShowObject(w, kPicture);
        }
        ShowObservingData();
    } else {
        SetPopupLabel(kObjectPopup, "");
        s.lowerPanel = 0;
        // No object, no grade.
        if (platform::IsWindow(w)) ClearDifficultyScale(kDifficulty);
    }
    SetNumber(s.listNumber);
}

void ShowObjectFieldHelp(int n) {
    const ObjectRef& o = currentObject.object;
    char heading[160] = {}, detail[256] = {};
    switch (n) {
        case 0: {
            const bool has = o.constellation >= 0 && o.constellation < kConstellationCount;
            std::snprintf(heading, sizeof heading, "Constellation (%s)",
                          has ? ConstellationTable[o.constellation].abbreviation : "");
            if (has) std::snprintf(detail, sizeof detail, "%s", ConstellationTable[o.constellation].name);
            break;
        }
        case 1: {
            const char* name = o.type >= 0 && o.type < kObjectTypeCount ? ObjectTypeTable[o.type].name : "";
            const bool vowel = name[0] && std::strchr("AEIOUaeiou", name[0]);
            std::snprintf(heading, sizeof heading, "%s", vowel ? "The current object is an" : "The current object is a");
            std::snprintf(detail, sizeof detail, "%s", name);
            break;
        }
        case 2: std::snprintf(heading, sizeof heading, "Rise Time"); break;
        case 3: std::snprintf(heading, sizeof heading, "Transit Time"); break;
        case 4: std::snprintf(heading, sizeof heading, "Set Time"); break;
        case 5: std::snprintf(heading, sizeof heading, "Rise Day"); break;
        case 6: std::snprintf(heading, sizeof heading, "Transit Day"); break;
        case 7: std::snprintf(heading, sizeof heading, "Set Day"); break;
        case 8:
            std::snprintf(heading, sizeof heading, "Rise Elevation:");
            std::snprintf(detail, sizeof detail, "Elevation of the object above the horizon at Rise considering Horizon Preference.");
            break;
        case 9:
            std::snprintf(heading, sizeof heading, "Transit Elevation:");
            std::snprintf(detail, sizeof detail, "Provides the maximum altitude (highest elevation) of the object at transit.");
            break;
        case 10:
            std::snprintf(heading, sizeof heading, "Set Elevation:");
            std::snprintf(detail, sizeof detail, "Elevation of the object aboce the horizon at Set considering Horizon Preference.");
            break;
        case 11:
            std::snprintf(heading, sizeof heading, "Magnitude:");
            std::snprintf(detail, sizeof detail, "The larger the value, the fainter the object.");
            break;
        case 12: std::snprintf(heading, sizeof heading, "Right Ascension"); break;
        case 13: std::snprintf(heading, sizeof heading, "Declination"); break;
        case 14: std::snprintf(heading, sizeof heading, "Azimuth"); break;
        case 15: std::snprintf(heading, sizeof heading, "Altitude:\nA positive value means object is above horizon."); break;
        case 16: {
            const char* head[3] = {"Best Eyepiece computed to observe the object considering:", "Object Magnitude",
                                   "Object Dimensions"};
            const char* tail[3] = {"Sky Brightness", "Scope Diameter", "Scope Focal Length"};
            Bulleted(heading, sizeof heading, head, 3);
            Bulleted(detail, sizeof detail, tail, 3);
            ShowMessage(heading, detail);
            return;
        }
        default: return;
    }
    ShowMessage(heading, detail);
}

void ShowRiseSetMessage() {
    const ObjectInfoState& s = objectInfoState;
    char rise[24], transit[24], set[24], heading[64], line1[48], line2[48], detail[128];
    // An event of the day before or after reads as the planet and Moon forms read it.
    auto timeText = [](char* text, std::size_t size, double hours) {
        if (EventOnTheDay(hours)) HMSToStr(text, size, hours);
        else std::snprintf(text, size, "-----");
    };
    timeText(rise, sizeof rise, s.rise);
    timeText(transit, sizeof transit, s.transit);
    timeText(set, sizeof set, s.set);
    if (s.status == RiseSetStatus::kRisesAndSets) {
        std::snprintf(heading, sizeof heading, "\x95 Rise    %s", rise);
        std::snprintf(line1, sizeof line1, "Transit %s", transit);
        std::snprintf(line2, sizeof line2, "Set     %s", set);
        const char* lines[2] = {line1, line2};
        Bulleted(detail, sizeof detail, lines, 2);
    } else if (s.status == RiseSetStatus::kNeverSets) {
        std::snprintf(heading, sizeof heading, "\x95 Circumpolar object");
        std::snprintf(detail, sizeof detail, "\x95 Transit %s", transit);
    } else {
        std::snprintf(heading, sizeof heading, "\x95 Object never visible.");
        detail[0] = '\0';
    }
    ShowMessage(heading, detail);
}

int SendScopeToObject(const ObjectRef& o, int present, int isSun) {
    if (!present) {
        ShowMessage(kNoObject, "");
        return 0;
    }
    // The mount goes now, whatever instant the form shows: where a telescope sees the object
    // now is both what is sent and what must stand above the horizon.
    const Observer observer = CurrentObserver();
    double ra = 0, dec = 0, altitude = 0, azimuth = 0;
    ComputePointingPlace(observer, DeviceClockInstant(observer), o, &ra, &dec, &altitude, &azimuth);
    if (!AboveGotoLimit(altitude)) {
        ShowMessage(kBelowHorizonMessage, "");
        return 0;
    }
    if (isSun) {
        ShowMessage("Sorry, GoTo to the Sun is disabled.", "");
        return 0;
    }
    if (!objectFormLinks.scopeGoto) return 0;
    objectFormLinks.scopeGoto(ra, dec, kModeNone);
    return 1;
}

int ConfirmChartShowsObject(double altitude) {
    const int mode = preferences.word[pref::chartMode];
    if (mode == 2 || mode == 4 || !(altitude < 0)) return 1;
    if (AskYesNo("This object is below horizon and will not be displayed in your current chart.\n\n",
                 "Do you want to change your chart to see it?"))
        return 0;
    SetPreferenceWord(pref::chartMode, 2);
    UpdateCurrentTime(CurrentObserver(), 1);
    return 1;
}

void ObjectInfoGoto() {
    SendScopeToObject(currentObject.object, objectInfoState.present, Page() == 7 && Number() == 1);
}

void ShowObjectOnChart() {
    const ObjectInfoState& s = objectInfoState;
    if (!s.present) {
        ShowMessage(kNoObject, "");
        return;
    }
    SettleObservingTime();
    const ObservingDateTime& t = observingDateTime;
    const ObserverLocation& site = observerLocation;
    const Observer here = CurrentObserver();
    const double lst = LocalSiderealTime(here, ToMinute(here, CurrentInstant(here)));
    const int page = Page();
    ObjectRef o = currentObject.object;
    const bool selected = IsObjectSelected();
    // The chart takes a list's entry by its place in the list; a user object keeps its own
    // number, under which the chart finds it among the list's records.
    if (page != kObjectInfoFinderPage && page != kObjectInfoUserPage) o.number = static_cast<std::uint32_t>(Number() - 1);
    if (page == kObjectInfoCometPage) o.type = kTypeComet;
    if (page == kObjectInfoMeteorPage) o.type = kTypeMeteorShower;
    if (page == kObjectInfoPlanetPage) o.type = kTypePlanet;
    SetCurrentObject(o);
    int category = PageValid(page) ? objectInfoPages[page].chartCategory : 0;
    int type = PageValid(page) ? objectInfoPages[page].chartType : 0;
    if (page == kObjectInfoUserPage) category = static_cast<int>(o.catalog), type = o.type;
    if (page == kObjectInfoFinderPage) category = selected ? GetTypeCategory(o.type) : 0, type = 0;
    const ObjectRef object = o;
    InitSelectionCriteria(CurrentObserver(), category, static_cast<int>(object.catalog), type);
    StartSelectionIndex();
    SetSkyDateTime(CurrentObserver(), MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour, t.minute), &o);
    HandObjectToChart(object, category);
    if (!ConfirmChartShowsObject(ComputeAltitude(lst, object.ra, object.dec, site.latitude))) return;
    GotoForm(FormId::Chart);
}

namespace {

// The HR number of a row of the bright-star names: the number of the star it points at
// (the row itself is only its place in the name order); 0 when it cannot be read.
int BrightStarHrNumber(int row) {
    BrightStarRecord named;
    if (!GetBrightStarRecord(row, &named) || !LoadStarTable(0)) return 0;
    if (named.starIndex < 0 || named.starIndex >= GetStarTableCount()) return 0;
    return BrightStars()[named.starIndex].StarNumber();
}

}  // namespace

ObjectRef CatalogRecordOf(const ObjectRef& o) { return ListedObjectOf(o); }

void ShowObjectDescription() {
    if (!objectInfoState.present) return;
    const ObjectRef& o = currentObject.object;
    const ObjectFormLinks& l = objectFormLinks;
    switch (o.catalog) {
        case kCatalogComet:
            if (l.setCurrentComet) l.setCurrentComet(static_cast<int>(o.number));
            if (l.setOrbitPage) l.setOrbitPage(1);
            GotoForm(FormId::Orbit);
            return;
        case kCatalogBrightStar:
        case kCatalogHr: {
            std::int16_t others[4] = {};
            std::uint32_t numbers[4] = {};
            char common[48] = {};
            const int number = o.catalog == kCatalogBrightStar ? BrightStarHrNumber(static_cast<int>(o.number))
                                                                : static_cast<int>(o.number);
            const int found = FindCrossReference(kCatalogHr, static_cast<std::uint32_t>(number), others, numbers, 3,
                                                 common, sizeof common);
            char text[256];
            std::size_t used = std::snprintf(text, sizeof text, "%s", found ? common : o.name);
            used += std::snprintf(text + used, sizeof text - used, "\n%s%d", CatalogPrefix(kCatalogHr), number);
            for (int i = 0; found && i < 3 && used < sizeof text; ++i)
                if (others[i] > 0) {
                    char other[48];
                    FormatDesignation(other, sizeof other, others[i], static_cast<long>(numbers[i]));
                    used += std::snprintf(text + used, sizeof text - used, "\n%s", other);
                }
            ShowMessage("Identifiers:", text);
            return;
        }
        case kCatalogPlanet:
            switch (o.number + 1) {
                case 2: GotoForm(FormId::MoonAssistant); return;  // the Moon
                case 5:
                    if (l.selectMarsView) l.selectMarsView();
                    GotoForm(FormId::PlanetView);
                    return;
                case 6:
                    if (l.selectJupiterView) l.selectJupiterView();
                    GotoForm(FormId::PlanetView);
                    return;
                case 7:
                    if (l.selectSaturnView) l.selectSaturnView();
                    GotoForm(FormId::PlanetView);
                    return;
                default: return;
            }
        default: {
            // Descriptions and names are kept under the object's own designation.
            const ObjectRef record = CatalogRecordOf(o);
            char raw[kDreyerDescriptionSize] = {}, expanded[256] = {};
            if (!GetDreyerTexts(&record, raw, expanded, sizeof expanded)) {
                ShowMessage("No description available.", "");
                return;
            }
            char common[48] = {};
            std::int16_t other = 0;
            std::uint32_t otherNumber = 0;
            FindCrossReference(static_cast<int>(record.catalog), record.number, &other, &otherNumber, 1, common,
                               sizeof common);
            char heading[160];
            std::snprintf(heading, sizeof heading, "%s%sDreyer code:\n%s\n\nTranslation:", common, common[0] ? "\n" : "",
                          raw);
            ShowMessage(heading, expanded);
            return;
        }
    }
}

int ObjectInfoCommand(int id) {
    ObjectInfoState& s = objectInfoState;
    const int page = Page();
    const bool none = !s.present;
    const bool noNumber = Number() < 0 && !IsObjectSelected();
    switch (id) {
        case 1:
        case kBack: GoBackForm(); return 1;
        case kObjectList: {
            const int row = GetListSelection(kObjectList);
            // The comet page keeps a selected comet while its own row is picked again; any
            // other row picked becomes the object.
            if (GetListSelection(kCatalogList) != 2 || (row >= 0 && row + 1 != s.listNumber)) ClearObjectSelection();
            if (row >= 0 && row + 1 != s.listNumber && !IsObjectSelected()) s.listNumber = row + 1;
            SetSelectionPosition(-1);
            ShowObjectInfo();
            return 1;
        }
        case kCatalogList: {
            const int row = GetListSelection(kCatalogList);
            ClearScratchText();
            ClearObjectSelection();
            PickObjectInfoPage(row);
            return 1;
        }
        case kRefresh: ShowObjectInfo(); return 1;
        case kRise:
        case kTransit:
        case kSet:
            if (none || noNumber) return 1;
            ShowRiseSetMessage();
            return 1;
        case kConstellation:
        case kType:
            if (none || noNumber) return 1;
            ShowObjectFieldHelp(id == kConstellation ? 0 : 1);
            return 1;
        case kMagnitude:
            if (!none) ShowObjectFieldHelp(11);
            return 1;
        case kEyepiece:
            if (!none) ShowObjectFieldHelp(16);
            return 1;
        case kSize: return 1;
        case kUsage:
            ShowMessage("\x95 Use the popup to choose the object type,\n\x95 Use Up or Down PDA keys to go to next or previous object,",
                        "\x95 Tap on underlined fields or graphics to get more information,\n\x95 Tap on the date/hours fields or clock icon to update the date.");
            return 1;
        case kFind:
            RequestChartCentre(FormNumber(FormId::ObjectInfo), page == kObjectInfoFinderPage ? -1 : PageCatalog(page));
            return 1;
        case kSky: ShowObjectOnChart(); return 1;
        case kGoto: ObjectInfoGoto(); return 1;
        case kClock: SetObjectInfoNow(); return 1;
        case kDescription: ShowObjectDescription(); return 1;
        case kRiseSet: {
            if (none) return 1;
            // The ephemeris opens on the object shown.
            SetObjectSelection(&currentObject.object, 10);
            OpenEphemeris(page == kObjectInfoFinderPage ? static_cast<int>(currentObject.object.number) : Number() - 1,
                          PageCatalog(page), CurrentInstant(CurrentObserver()));
            return 1;
        }
        case kBestPeriod: {
            if (none) return 1;
            const ObjectRef& o = currentObject.object;
            const ObservingDateTime& t = observingDateTime;
            if (objectFormLinks.openDarknessForm)
                objectFormLinks.openDarknessForm(s.name, PageCatalog(page), Number() - 1, o.ra, o.dec,
                                                 o.type == kTypePlanet ? static_cast<int>(o.number) : -1, t.year,
                                                 t.month);
            else
                GotoForm(FormId::Twilight);
            return 1;
        }
        case kPicture: {
            if (none) return 1;
            const PictureName p = PictureOf(currentObject.object, page);
            ShowObjectPicture(page == kObjectInfoBrightStarPage ? "star" : p.name, 0, 0, Sx(160), Sy(160), 1, p.kind, p.catalog);
            return 1;
        }
        default: return 0;
    }
}

int ObjectInfoKeyDown(int key) {
    switch (key) {
        case platform::kKeyPageUp:
        case platform::kKeyDown:
        case platform::kKeyRight: Step(1); break;
        case platform::kKeyPageDown:
        case platform::kKeyUp:
        case platform::kKeyLeft: Step(-1); break;
        default: return 0;
    }
    // The fields, bars, grade and symbols of the new object are drawn with the form.
    Repaint();
    return 1;
}

int LayoutObjectInfo(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    for (int id : {kBack, kFind, kSky, kGoto}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kDate, kTime, kClock}) MoveObject(dialog, id, dx, dy, 0, 0);
    MoveObject(dialog, kUsage, dx, 0, 0, 0);
    MoveObject(dialog, kObjectList, 0, 0, 0, dy);
    return 1;
}

namespace {

LResult Key(Window, int key) { return ObjectInfoKeyDown(key); }

LResult FieldTap(Window, int id) {
    Repaint();
    return ObjectInfoCommand(id);
}

LResult Command(Window, int id, int list) {
    if (id == kCatalogPopup || id == kObjectPopup) {
        const int handled = ObjectInfoCommand(list);
        if (handled) Repaint();
        return handled;
    }
    return ObjectInfoCommand(id);
}

// The open object list draws its rows as the closed trigger draws the object.
LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kObjectList)
        DrawOwnerListItem(w, item, [](int row, Bounds rect, int flag, int) { DrawObjectInfoListRow(row, rect, flag); });
    return 1;
}

constexpr FormHandlers kObjectInfoHandlers = {
    .formId = FormId::ObjectInfo,
    .makeControls = &MakeControls,
    .layout = &LayoutObjectInfo,
    .draw = &DrawObjectInfo,
    .key = &Key,
    .fieldTap = &FieldTap,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseObjectInfoControls,
};

}  // namespace

LResult ObjectInfo(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kObjectInfoHandlers, w, message, wParam, lParam);
}
