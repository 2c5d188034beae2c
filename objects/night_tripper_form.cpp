/*
 * Shows the observing list held in `selectionList` as either a name list or a list of night bars,
 * and fills the detail fields for the highlighted row. `RefreshNightTripperList` refilters the
 * index, refills the live list control and then calls `ShowNightTripperDetails`. That call
 * rebuilds `currentObject` from the row's record and shows its place, rise, transit and set,
 * magnitude, type, eyepiece, size, distance, visibility grade, day bar and best-period bar.
 * Commands arrive through `NightTripperCommand`, mostly wrapped in `DrawOnForm`. A 30-second timer
 * redraws when the device clock's minute has changed. `nightTripperState` and `tripperWindow` are
 * shared by every step, and places follow `observingDateTime`, which `TakeObservingTime` moves to
 * the device clock unless the user set a time.
 */
#include "objects/night_tripper_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "astro/angle_text.h"
#include "astro/constellation_boundaries.h"
#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/display_angles.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/oculars.h"
#include "catalog/selection_list.h"
#include "catalog/object_rise_set.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "objects/ephemeris_form.h"
#include "objects/night_bars.h"
#include "objects/object_form_links.h"
#include "objects/object_info_form.h"
#include "objects/observer_log_form.h"
#include "objects/selection_criteria_form.h"
#include "platform/dialog.h"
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
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_state.h"
#include "sky/observing/limiting_magnitude.h"
#include "sky/engine/object_layers.h"
#include "sky/observing/drawing/object_pictures.h"
#include "sky/observing/drawing/picture_view.h"
#include "sky/observing/sky_brightness.h"
#include "sky/engine/star_layers.h"
#include "sky/observing/visibility.h"
#include "sky/observing/drawing/visibility_drawing.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace night_tripper;

// The form's state between steps: the view (names or bars), the sort order, the shown row's
// record, name and type picture, its rise, transit and set, its grade and eyepiece, and the screen
// size.
NightTripperState nightTripperState;

namespace {

// Filter rows in `categoryFilter` order (0..6) and sort rows in `sortOrder` order (0..5).
// `MakeControls` appends both lists in reverse.
constexpr const char* kFilterRows[7] = {"All", "Star", "Cluster", "Double Star", "Galaxy", "Nebula", "Planet"};
constexpr const char* kSortRows[6] = {"Name", "Mag.", "Size", "Transit", "RA", "Alt"};
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The form looks at the clock twice a minute and redraws when the minute changed.
constexpr unsigned kClockTimerId = 1801;
// Thirty seconds, so a change of minute is seen within half a minute.
constexpr unsigned kClockTimerPeriodMs = 30000;
// The fields cleared together when no row is shown.
constexpr int kDetailFields[] = {kName,           kRa,       kDec,      kAzimuth, kAltitude, kTransitAltitude,
                                 kMagnitude,      kEyepiece, kSize,     kDistance, kType,    kConstellation};

// Set at the end of `MakeControls` and cleared by the release. `FormShown` tests it, so steps
// called without a window change only the list's data.
Window tripperWindow;

NightTripperState& S() { return nightTripperState; }
bool FormShown() { return platform::IsWindow(tripperWindow); }
bool Night() { return preferences.word[pref::nightMode] != 0; }

// Zero until the list has records and an index; otherwise the index count clamped into
// 0..capacity.
int ListCount() {
    const SelectionList& l = selectionList;
    if (!l.records || !l.index) return 0;
    return std::clamp(l.indexCount, 0, l.capacity);
}

// The record behind index position `row`, or null.
const SelectionRecord* RecordAt(int row, int* recordIndex = nullptr) {
    // Maps the index position to a record slot, which must lie below both the capacity and the
    // record count. `recordIndex` is written only when a record is returned.
    if (row < 0 || row >= ListCount()) return nullptr;
    const int k = GetSelectionObject(row);
    if (k < 0 || k >= selectionList.capacity || k >= std::max(selectionList.recordCount, 0)) return nullptr;
    if (recordIndex) *recordIndex = k;
    return &selectionList.records[k];
}

// The list control that is live in the current view.
int CurrentListId() { return S().barView ? kBarList : kNameList; }

// Without a window the list's own current position stands for the highlighted row.
int HighlightedRow() { return FormShown() ? GetListSelection(CurrentListId()) : selectionList.currentPosition; }

void ShowIf(int id, bool show) {
    if (!FormShown()) return;
    if (show)
        ShowObject(tripperWindow, id);
    else
        HideObject(tripperWindow, id);
}

// True only for screens taller than 240 rows at the vertical scale (more than 480 at scale 2); the
// distance, eyepiece and transit-altitude fields and the extra labels appear only then.
bool Tall() { return S().screenHeight > static_cast<int>(240 * screenScale.vertical); }

void Label(const SelectionRecord& r, char* out, std::size_t size) {
    // Takes at most `kSelectionLabelLength` characters of the record's label, because the label
    // need not be terminated; an empty label falls back to the catalog designation.
    std::snprintf(out, size, "%.*s", kSelectionLabelLength, r.label);
    if (!out[0]) FormatDesignation(out, size, r.catalogCode, r.objectNumber);
}

void ClearNightTripperFields() {
    // Without a window nothing is reset, not even the state.
    if (!FormShown()) return;
    for (int id : kDetailFields) SetField(id, "");
    S().selectedRecord = -1;
    S().name.clear();
    S().typeBitmap = 0;
    S().rise = S().transit = S().set = 0;
}

// The object of a record rebuilt in `currentObject` by the record's search group; its
// display name and type picture into the state. True when its morphology is the catalog
// record's: the list keeps the code in a byte, which cannot hold most of them.
bool RebuildCurrentObject(const SelectionRecord& r) {
    NightTripperState& s = S();
    ObjectRef o{};
    bool catalogMorphology = false;
    char name[48] = {};
    int bitmap = 0;
    bool makeCurrent = false;
    const SelectionCriteria& c = selectionCriteria;
    // The search date as a Julian day in the site's zone, used for the constellation lookups
    // below.
    const double jd = DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0, observerLocation.zoneMinutes);
    // Prefers the icon of the morphology's type code, then the icon of the object's type; 0 means
    // no picture, and any other icon is offset by `kObjectIconBase`.
    auto typeBitmap = [](const ObjectRef& object) {
        const int icon = GetTypeCodeText(nullptr, object.morphology);
        const int own = object.type >= 0 && object.type < kObjectTypeCount ? ObjectTypeTable[object.type].icon : 0;
        const int n = icon > 0 ? icon : own;
        return n > 0 ? n + kObjectIconBase : 0;
    };
    switch (r.group) {
        case kGroupBody: {
            BodyRecord body{};
            // The row's number selects the body, clamped into the named bodies, whose place is
            // computed at the search date and time.
            const int index = std::clamp(static_cast<int>(r.objectNumber), 0, kNamedBodyCount - 1);
            const Observer observer = CurrentObserver();
            ComputePlanet(observer, MakeInstant(observer, c.year, c.month, c.day, c.hour, c.minute, 0),
                          preferences.word[pref::coordinateMode], &body, index);
            o.catalog = kCatalogPlanet;
            o.number = static_cast<std::uint32_t>(index);
            o.type = kTypePlanet;
            o.ra = static_cast<float>(body.rightAscension);
            o.dec = static_cast<float>(body.declination);
            o.magnitude = static_cast<float>(body.magnitude);
            o.sizeA = o.sizeB = static_cast<float>(body.diameter);
            o.distance = static_cast<float>(body.distance);
            o.constellation = FindConstellation(body.rightAscension, body.declination, jd);
            std::snprintf(name, sizeof name, "%s", bodyNames[index]);
            bitmap = typeBitmap(o);
            makeCurrent = true;
            break;
        }
        case kGroupMessier:
            // When the catalog lookup fails, the object is built from the record's own fields
            // instead.
            catalogMorphology = GetMessierObject(r.objectIndex, &o);
            if (!catalogMorphology) SelectionRecordToInfo(&o, &r);
            FormatDesignation(name, sizeof name, kCatalogMessier, r.objectIndex);
            bitmap = 3000 + r.objectIndex;
            makeCurrent = true;
            break;
        case kGroupCaldwell:
        case kGroupBestNgc: {
            const bool caldwell = r.group == kGroupCaldwell;
            catalogMorphology = caldwell ? GetCaldwellObject(r.objectIndex, &o) : GetBestNgcObject(r.objectIndex, &o);
            if (!catalogMorphology) SelectionRecordToInfo(&o, &r);
            // The name is formatted before the catalog is overwritten, so it keeps the object's
            // own catalog designation while the object is filed under the Caldwell or best-NGC
            // catalog.
            FormatDesignation(name, sizeof name, static_cast<int>(o.catalog), static_cast<long>(o.number));
            bitmap = typeBitmap(o);
            o.catalog = caldwell ? kCatalogCaldwell : kCatalogBestNgc;
            makeCurrent = true;
            break;
        }
        case kGroupHerschel:
            catalogMorphology = GetHerschelObject(r.objectIndex, &o);
            if (!catalogMorphology) SelectionRecordToInfo(&o, &r);
            // Herschel rows are named from a 1-based count: index 0 is "H1".
            std::snprintf(name, sizeof name, "H%d", r.objectIndex + 1);
            bitmap = typeBitmap(o);
            o.catalog = kCatalogHerschel;
            makeCurrent = true;
            break;
        // These rows become bright stars. The magnitude is kept in tenths (45 → 4.5), and the size
        // is a nominal 0.1.
        case kGroupByCatalog:
            o.catalog = kCatalogBrightStar;
            o.number = static_cast<std::uint32_t>(r.objectNumber);
            o.type = kTypeStar;
            o.ra = r.rightAscension;
            o.dec = r.declination;
            o.magnitude = static_cast<float>(r.magnitude10 / 10.0);
            o.morphology = r.morphology;
            o.constellation = r.constellation;
            o.sizeA = o.sizeB = 0.1f;
            Label(r, name, sizeof name);
            makeCurrent = true;
            break;
        // These rows are not made current by group; they go through `SetCurrentObject` below.
        case kGroupComets:
        case kGroupConstellations:
            SelectionRecordToInfo(&o, &r);
            o.number = static_cast<std::uint32_t>(r.objectNumber);
            o.constellation = FindConstellation(o.ra, o.dec, jd);
            Label(r, name, sizeof name);
            // A comet or asteroid becomes the orbit assistant's; a constellation keeps its own catalog.
            if (r.catalogCode == kCatalogComet) {
                o.catalog = kCatalogComet;
                if (objectFormLinks.setCurrentComet) objectFormLinks.setCurrentComet(r.objectIndex);
            }
            break;
        default:
            // A row without a catalog keeps only its place, constellation and label.
            if (r.catalogCode == kCatalogNone) {
                o.ra = r.rightAscension;
                o.dec = r.declination;
                o.constellation = r.constellation;
                Label(r, name, sizeof name);
                break;
            }
            SelectionRecordToInfo(&o, &r);
            o.number = static_cast<std::uint32_t>(r.objectNumber);
            if (r.catalogCode == kCatalogHr) {
                FormatDesignation(name, sizeof name, kCatalogHr, r.objectNumber);
            } else if (r.catalogCode == kCatalogTycho) {
                FormatTychoDesignation(name, sizeof name, r.objectNumber);
            } else {
                o.constellation = FindConstellation(o.ra, o.dec, jd);
                Label(r, name, sizeof name);
                // A deep-sky row's index names its record of the object database, when that
                // record is still the row's object.
                ObjectRef record{};
                if (objectDb && GetObjectRecord(r.objectIndex, &record) && record.catalog == o.catalog &&
                    record.number == o.number) {
                    o.morphology = record.morphology;
                    catalogMorphology = true;
                }
            }
            // Stars get no type picture.
            if (o.type != kTypeStar) bitmap = typeBitmap(o);
            break;
    }
    SetObjectRefName(&o, name);
    // The groups that set `makeCurrent` register the object together with its group; all others go
    // through `SetCurrentObject`.
    if (makeCurrent)
        SetCurrentObjectRecord(&o, r.group);
    else
        SetCurrentObject(o);
    s.name = name;
    s.typeBitmap = bitmap;
    return catalogMorphology;
}

void ShowMeteorDates(const SelectionRecord& r) {
    // Meteor rows reuse the magnitude, eyepiece and size fields for the start, peak and end dates,
    // such as "05-Jan". A peak day of 0 shows "Var.". The shower number is clamped into the table.
    const MeteorShower& m = meteorShowerTable[std::clamp(static_cast<int>(r.objectNumber), 0, kMeteorShowerCount - 1)];
    auto date = [](int day, int month) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%s", day, kMonths[std::clamp(month, 1, 12) - 1]);
        return std::string(text);
    };
    SetField(kMagnitude, date(m.startDay, m.startMonth).c_str());
    SetField(kEyepiece, m.peakDay == 0 ? "Var." : date(m.peakDay, m.peakMonth).c_str());
    SetField(kSize, date(m.endDay, m.endMonth).c_str());
    // Activity class 1 grades 3.0, class 3 grades 1.5, class 4 grades 1.0, and any other class
    // grades 2.0.
    S().grade = m.activityClass == 1 ? 3.0 : m.activityClass == 3 ? 1.5 : m.activityClass == 4 ? 1.0 : 2.0;
}

void ShowVisibility() {
    NightTripperState& s = S();
    const ObjectRef& o = currentObject.object;
    int magnification = 0;
    double margin = 0;
    // Estimates the magnification and the visibility margin from the observer, the telescope and
    // the site's sky brightness.
    EstimateVisibility(SkyObserverOf(preferences), GetApertureMm(), GetFocalLengthMm(),
                       SiteSkyBrightnessOf(observerLocation), o.magnitude, o.sizeA, o.sizeB, &magnification, &margin);
    s.eyepieceFocal = BestEyepieceFocal(magnification);
    const double limit = TelescopeLimitingMagnitude(GetApertureMm());
    char text[32];
    // An object without a magnitude has no grade; its eyepiece comes from its size alone.
    const bool measured = HasMagnitude(o);
    // An object without a magnitude always counts as in reach; one with a magnitude must be
    // brighter than the telescope's limit and have a positive margin. Only a measured object in
    // reach gets its margin as its grade; every other object gets 0.
    const bool inReach = !measured || (o.magnitude < limit && margin > 0);
    s.grade = measured && inReach ? margin : 0;
    // An object out of reach, or one with no eyepiece for its magnification, shows "None".
    if (inReach && s.eyepieceFocal > 0)
        std::snprintf(text, sizeof text, "%dmm", s.eyepieceFocal);
    else
        std::snprintf(text, sizeof text, "None");
    SetField(kEyepiece, text);
    // Turns a size in arcminutes into whole arcseconds, with negatives treated as 0: 2.5 gives
    // 150, which shows as "2'30".
    const auto arc = [](double minutes) { return static_cast<int>(std::lround(std::max(minutes, 0.0) * 60.0)); };
    if (!ObjectSizeKnown(o)) {
        text[0] = '\0';
    } else if (o.type == kTypePlanet) {
        const int a = arc(o.sizeA);
        std::snprintf(text, sizeof text, "%d'%d", a / 60, a % 60);
    } else {
        const int a = arc(o.sizeA), b = arc(o.sizeB);
        std::snprintf(text, sizeof text, "%d'%dx%d'%d", a / 60, a % 60, b / 60, b % 60);
    }
    SetField(kSize, text);
}

void ShowPositionAndEvents() {
    const ObjectRef& o = currentObject.object;
    const ObservingDateTime& t = observingDateTime;
    // A body's or a comet's place is of date already (a comet's row as the list keeps it):
    // told by the rule the Finder, ObjectInfo and the chart tell it by.
    double ra = 0, dec = 0, alt = 0, az = 0;
    const Observer observer = CurrentObserver();
    // Converts the stored place into the place and altitude-azimuth at the observing time, using
    // the object's catalog to decide the conversion.
    ChartReadoutPlace(observer, MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, 0),
                      static_cast<int>(o.catalog), o.ra, o.dec, &ra, &dec, &alt, &az);
    char text[48];
    SetField(kRa, HMSToStr(text, sizeof text, ra));
    SetField(kDec, DMSToStr(text, sizeof text, dec));
    SetField(kAzimuth, DMSToStr(text, sizeof text, az));
    SetField(kAltitude, DMSToStr(text, sizeof text, alt));
    NightTripperState& s = S();
    // The rise, transit and set are kept in the state, where the day bar below reads them.
    const ObjectRiseSetTimes events = ObjectRiseSet(observer, CurrentInstant(observer), o, GetHorizonAltitude());
    s.rise = events.events.rise, s.transit = events.events.transit, s.set = events.events.set;
    // A day without a transit (the Moon misses one a month) has no altitude at it: the next
    // day's transit is no figure of this one.
    const double transitAltitude = ObjectTransitAltitude(observer, CurrentInstant(observer), o, events,
                                                         preferences.word[pref::coordinateMode]);
    if (std::isnan(transitAltitude))
        std::snprintf(text, sizeof text, "-----");
    else
        std::snprintf(text, sizeof text, "%d\xB0", static_cast<int>(transitAltitude + 0.5));
    SetField(kTransitAltitude, text);
    // The bar's 130 pixels make 144 at scale 1, which ran off the screen with the last "0h":
    // there it takes the widest width of fewer hour pixels that ends inside the screen.
    int screenWidth = 0, screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    int barWidth = Sx(130);
    while (barWidth >= 50 && Sx(97) + DayBarReach(barWidth) > screenWidth) barWidth = barWidth / 25 * 25 - 1;
    // The current hour is passed as a fraction: 21:30 gives 21.5.
    DrawDayBar(Sx(97), Sy(240), barWidth, Sy(18), static_cast<float>(t.hour + t.minute / 60.0),
               static_cast<float>(s.rise), static_cast<float>(s.transit), static_cast<float>(s.set));
    DrawBestPeriodBar(observer, CurrentInstant(observer), Sx(100), Sy(277), Sx(140), Sy(15), o.ra, o.dec);
}

// The plan is for the program's observing time: the device clock unless the user set a
// time. The list's own date (the search's, or the one a list file was saved with) would
// leave the places of an evening's list frozen at the hour it was made.
bool FollowsDeviceClock() { return preferences.word[pref::timeUpdateMode] == 0 || observingDateTime.year == 0; }

void TakeObservingTime() {
    if (FollowsDeviceClock()) SetObservingTimeToDeviceClock();
}

// Whether the device clock has moved to another minute since the details were shown.
bool ClockMovedOn() {
    // Never true while the user's own time is in force.
    if (!FollowsDeviceClock()) return false;
    const Instant now = DeviceClockInstant(CurrentObserver());
    const ObservingDateTime& t = observingDateTime;
    return now.year != t.year || now.month != t.month || now.day != t.day || now.hour != t.hour ||
           now.minute != t.minute;
}

// Clears the type-picture square and the area of the day bar and best-period bar before a new row
// is drawn over them.
void EraseDetailArea() {
    FillRectangle(Bounds{Sx(198), Sy(26), Sx(42), Sy(42)});
    FillRectangle(Bounds{Sx(97), Sy(238), Sx(143), Sy(56)});
}

void DrawNameRow(int row, Bounds rect, int, int) {
    const SelectionRecord* r = RecordAt(row);
    if (!r) return;
    const int scale = static_cast<int>(screenScale.vertical);
    if (r->typeCode == kTypeStar) {
        // Stars are drawn with a size class of 7 minus the magnitude, clamped to 0..8 (magnitude
        // 2.0 gives class 5), and a colour class from the morphology clamped to 0..6.
        const int sizeClass = std::clamp(static_cast<int>(7 - r->magnitude10 / 10.0), 0, 8);
        DrawStar(nullptr, 3, sizeClass, std::clamp(static_cast<int>(r->morphology), 0, 6), rect.x + 5 * scale,
                 rect.y + 6 * scale);
    } else {
        DrawObjectSymbol(r->typeCode, r->group == kGroupBody ? r->objectNumber : 0, rect.x + 8 * scale,
                         rect.y + 8 * scale);
    }
    // HR rows show the bright star's own label instead of text.
    if (r->catalogCode == kCatalogHr) {
        DrawBrightStarLabel(r->objectNumber, rect.x + 18 * scale, rect.y, 1);
        return;
    }
    char label[40];
    Label(*r, label, sizeof label);
    const int opaque = SetTextTransparent(1);
    DrawString(label, static_cast<int>(std::strlen(label)), rect.x + 18 * scale, rect.y);
    SetTextTransparent(opaque);
}

// What the rise and set of a row are computed from: its catalog, its body number (the Sun
// and the Moon rise from their moving places) and its place, of date for the bodies and
// comets the list keeps moving, of J2000.0 for any other.
ObjectRef RiseSetObject(const SelectionRecord& r) {
    ObjectRef o{};
    // The catalog code passes through `int32_t` so that a negative code keeps its bit pattern in
    // the unsigned field.
    o.catalog = static_cast<std::uint32_t>(static_cast<std::int32_t>(r.catalogCode));
    o.number = static_cast<std::uint32_t>(r.objectNumber);
    o.type = r.typeCode;
    o.ra = r.rightAscension;
    o.dec = r.declination;
    return o;
}

void DrawBarRow(int row, Bounds rect, int, int) {
    const SelectionRecord* r = RecordAt(row);
    if (!r) return;
    const ObservingDateTime& t = observingDateTime;
    const Observer observer = CurrentObserver();
    // Each row's rise and set are computed when the row is drawn, at the current instant. The
    // Sun's times come from the per-date cache, so all rows share one computation.
    const RiseSetTimes events =
        ObjectRiseSet(observer, CurrentInstant(observer), RiseSetObject(*r), GetHorizonAltitude()).events;
    const double rise = events.rise, set = events.set;
    const NightBarLayout layout = LayoutNightBar(t.hour + t.minute / 60.0, rect.width,
                                                 NightSunTimesFor(observer, CurrentInstant(observer)), rise, set);
    char label[40];
    Label(*r, label, sizeof label);
    DrawNightBarRow(layout, rect, label, r->catalogCode == kCatalogHr ? r->objectNumber : 0, Night());
}

void SortList(int choice) {
    NightTripperState& s = S();
    // The popup is updated even for an empty list; a non-empty list is sorted at the current
    // instant and then refreshed.
    s.sortOrder = std::clamp(choice, 0, 5);
    SetPopupList(kSortPopup, kSortList, s.sortOrder);
    if (ListCount() <= 0) return;
    const Observer observer = CurrentObserver();
    SortSelectionList(observer, CurrentInstant(observer), s.sortOrder);
    RefreshNightTripperList();
}

void DeleteHighlighted() {
    // The name list is read even in bar view, because a bar row's tap copies its selection into
    // the name list.
    const int row = FormShown() ? GetListSelection(kNameList) : -1;
    int record = -1;
    if (!RecordAt(row, &record)) return;
    ClearObjectSelection();
    // The removal counts positions over all records; the filter's index is rebuilt after it.
    SetSelectionIndexCount(std::clamp(selectionList.recordCount, 0, selectionList.capacity));
    RemoveSelectionRecord(record);
    RefreshNightTripperList();
}

void ClearTheList() {
    const SelectionList& l = selectionList;
    ClearObjectSelection();
    // Resets the filter and both counts, marks the first slot empty, and reopens this form without
    // history.
    SetSelectionCategoryFilter(0);
    SetSelectionIndexCount(0);
    SetSelectionRecordCount(0);
    if (l.records && l.capacity > 0) MarkSelectionSlotEmpty(0);
    DropFormHistory();
    GotoForm(FormId::NightTripper);
}

void ShowSelectedOnChart() {
    const SelectionCriteria& c = selectionCriteria;
    const ObjectRef& o = currentObject.object;
    const int position = selectionList.currentPosition;
    const Observer observer = CurrentObserver();
    // The chart is set to the search's date and time, not to the observing time.
    const Instant when = MakeInstant(observer, c.year, c.month, c.day, c.hour, c.minute);
    SetSkyDateTime(observer, when, &o);
    // The highlighted row is the chart's object in every chart type, not the list's first.
    if (!MakeChartRowCurrent(position)) MakeChartPlaceCurrent(o);
    const ObserverLocation& site = observerLocation;
    const double lst = LocalSiderealTime(observer, when);
    // The altitude at that time is passed to `ConfirmChartShowsObject`; when it returns false the
    // form stays open.
    if (!ConfirmChartShowsObject(ComputeAltitude(lst, o.ra, o.dec, site.latitude))) return;
    InvalidateSelectionProjection();
    GotoForm(FormId::Chart);
}

void ShowRowPicture() {
    const int saved = selectionList.currentPosition;
    const int row = FormShown() ? GetListSelection(kNameList) : -1;
    if (row < 0 || row >= ListCount()) return;
    // `ShowNextListPicture` is called with the list's position moved to the highlighted row; the
    // old position is put back afterwards.
    SetSelectionPosition(row);
    ShowNextListPicture();
    SetSelectionPosition(saved);
}

void ShowSelectedPicture() {
    const NightTripperState& s = S();
    // Uses the record that `ShowNightTripperDetails` last showed. The screen size is re-read so
    // the picture fills the whole screen.
    if (s.selectedRecord < 0 || s.selectedRecord >= std::max(selectionList.recordCount, 0)) return;
    const SelectionRecord& r = selectionList.records[s.selectedRecord];
    int catalog = 0;
    const std::string name = NightTripperPictureName(r, &catalog);
    GetScreenSize(&S().screenWidth, &S().screenHeight);
    ShowObjectPicture(name.c_str(), 0, 0, S().screenWidth, S().screenHeight, 1, kPictureFolderCatalog, catalog);
}

void InitNightTripper() {
    NightTripperState& s = S();
    PushFormHistory(FormId::NightTripper);
    SetNightMode(Night() ? 0 : 1);
    GetScreenSize(&s.screenWidth, &s.screenHeight);
    for (int id : {kBack, kCriteria, kChart, kObserverLog, kClear, kRowPicture, kToggleView, kNameList, kType, kSize,
                   kConstellation, kMagnitude, kSizeLabel, kMagnitudeLabel, kVisibility, kPositionGroup,
                   kInformationGroup})
        ShowIf(id, true);
    // The distance, eyepiece and transit-altitude fields and the numbered labels are shown only on
    // tall screens.
    for (int id : {kDistance, kDistanceLabel, kEyepiece, kEyepieceLabel, kTransitAltitude}) ShowIf(id, Tall());
    for (int id = kFirstLabel; id <= kLastLabel; ++id) ShowIf(id, Tall());
    RefreshNightTripperList();
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "NightTripper");
    // The chart, log and visibility buttons take a different bitmap in night mode.
    const std::pair<int, int> buttons[] = {{kHelp, 5076},     {kBack, 5074},    {kChart, Night() ? 5138 : 5094},
                                           {kObserverLog, Night() ? 5131 : 5121},
                                           {kVisibility, Night() ? 5007 : 5002},
                                           {kPicture, 1941},  {kClear, 1975},   {kCriteria, 5096},
                                           {kRowPicture, 5150}, {kToggleView, 2252}, {kAdd, -1}, {kDelete, -1}};
    for (const auto& [id, bitmap] : buttons) {
        // The log and visibility buttons, and the chart button in day mode, are built with flag 1
        // and the key colour 0xFFFFFF; all other buttons get 0 for both.
        const bool whiteKey = id == kObserverLog || id == kVisibility || (id == kChart && !Night());
        InitButton(w, id, bitmap, whiteKey ? 1 : 0, whiteKey ? 0xFFFFFF : 0);
    }
    for (int id : {kName, kRa, kDec, kAzimuth, kAltitude, kTransitAltitude, kMagnitude, kConstellation, kType,
                   kEyepiece, kSize, kDistance})
        InitField(w, id, 0);
    for (int i = 6; i >= 0; --i) AppendListItem(w, kFilterList, kFilterRows[i]);
    for (int i = 5; i >= 0; --i) AppendListItem(w, kSortList, kSortRows[i]);
    // The filter popup starts on the list's filter clamped into 0..6; the sort popup starts on the
    // kept sort order.
    InitPopupList(w, kFilterPopup, kFilterList, -1, 0, std::clamp(selectionList.categoryFilter, 0, 6));
    InitPopupList(w, kSortPopup, kSortList, -1, 0, S().sortOrder);
    for (int id : {kPositionGroup, kInformationGroup, kMagnitudeLabel, kEyepieceLabel, kSizeLabel, kDistanceLabel})
        InitLabel(w, id);
    for (int id = kFirstLabel; id <= kLastLabel; ++id) InitLabel(w, id);
    InitList(w, kNameList, -1, -1, 1);
    InitList(w, kBarList, -1, -1, 1);
    // Set last, so `FormShown` stays false while the controls are being built.
    tripperWindow = w;
}

void ReleaseNightTripperForm(Window w) {
    *FormRedrawFlag(FormId::NightTripper) = 1;
    // Stops the clock timer that `NightTripper` starts when the dialog opens.
    platform::KillTimer(w, kClockTimerId);
    for (int id : {kTitle, kHelp, kBack, kChart, kObserverLog, kVisibility, kPicture, kClear, kCriteria, kRowPicture,
                   kToggleView, kAdd, kDelete, kName, kRa, kDec, kAzimuth, kAltitude, kTransitAltitude, kMagnitude,
                   kConstellation, kType, kEyepiece, kSize, kDistance, kFilterPopup, kSortPopup, kPositionGroup,
                   kInformationGroup, kMagnitudeLabel, kEyepieceLabel, kSizeLabel, kDistanceLabel, kNameList,
                   kBarList})
        ReleaseControl(w, id);
    for (int id = kFirstLabel; id <= kLastLabel; ++id) ReleaseControl(w, id);
    // The window is forgotten only if it is this form's own.
    if (tripperWindow == w) tripperWindow = Window{};
}

}  // namespace

std::string NightTripperPictureName(const SelectionRecord& r, int* catalogCode) {
    char name[48] = {};
    int catalog = r.catalogCode;
    // The row's group overrides its catalog code: Messier rows and bodies are named by their
    // label.
    if (r.group == kGroupMessier) {
        catalog = kCatalogMessier;
    } else if (r.group == kGroupBody) {
        catalog = kCatalogPlanet;
    }
    if (catalog == kCatalogConstellation) {
        const int n = static_cast<int>(r.objectNumber);
        // A constellation out of range gives an empty name, and `ShowNightTripperDetails` then
        // does not look for a picture.
        std::snprintf(name, sizeof name, "%s", n >= 0 && n < kConstellationCount ? ConstellationTable[n].abbreviation : "");
    } else if (catalog == kCatalogMessier || catalog == kCatalogPlanet) {
        std::snprintf(name, sizeof name, "%.*s", kSelectionLabelLength, r.label);
    } else {
        FormatDesignation(name, sizeof name, catalog, r.objectNumber);
    }
    if (catalogCode) *catalogCode = catalog;
    return name;
}

void RefreshNightTripperList() {
    const SelectionList& l = selectionList;
    // A pending object selection is first located in the list and then cleared.
    if (IsObjectSelected()) {
        LocateSelectionInList();
        ClearObjectSelection();
    }
    // A filter outside 0..6 falls back to 0 (all objects).
    if (l.categoryFilter < 0 || l.categoryFilter > 6) SetSelectionCategoryFilter(0);
    if (FormShown()) SetPopupList(kFilterPopup, kFilterList, l.categoryFilter);
    if (l.records && l.index)
        SetSelectionIndexCount(FilterSelectionByType(l.categoryFilter, l.records, std::clamp(l.recordCount, 0, l.capacity)));
    const int count = ListCount();
    // An out-of-range position goes back to 0; an empty list then shows no selection, because the
    // position used below becomes -1.
    if (l.currentPosition >= count || l.currentPosition < 0) SetSelectionPosition(0);
    // Without a window only the list's data is updated.
    if (!FormShown()) return;
    TakeObservingTime();
    const bool bars = S().barView != 0;
    const int position = count > 0 ? l.currentPosition : -1;
    // No texts are given because the rows are drawn by `DrawItem`.
    FillList(platform::GetDialogItem(tripperWindow, kNameList), nullptr, count);
    SetListSelection(kNameList, position);
    if (bars) {
        FillList(platform::GetDialogItem(tripperWindow, kBarList), nullptr, count);
        SetListSelection(kBarList, position);
    }
    ShowIf(kBarList, bars);
    ShowIf(kNameList, !bars);
    // On tall screens the first label is hidden in bar view.
    if (Tall()) ShowIf(kFirstLabel, !bars);
    RedrawList(platform::GetDialogItem(tripperWindow, CurrentListId()));
    // Focus moves to the live list after every refill.
    platform::SetFocus(platform::GetDialogItem(tripperWindow, static_cast<std::uint16_t>(CurrentListId())));
    ShowNightTripperDetails();
}

void ShowNightTripperDetails() {
    NightTripperState& s = S();
    const int row = HighlightedRow();
    // The filter is read back from the popup's list, with -1 taken as 0.
    if (FormShown()) SetSelectionCategoryFilter(std::max(GetListSelection(kFilterList), 0));
    int record = -1;
    const SelectionRecord* r = RecordAt(row, &record);
    // The picture button stays hidden until a picture is found for the row.
    ShowIf(kPicture, false);
    if (FormShown()) EraseDetailArea();
    // With no row, the fields, the grade and the scale are cleared, and the scale is left empty
    // rather than showing a grade.
    if (!r) {
        ClearNightTripperFields();
        s.selectedRecord = -1;
        // Nothing to grade: no grade, not "Too faint".
        if (FormShown()) ClearDifficultyScale(kVisibility);
        return;
    }
    const bool meteors = r->typeCode == kTypeMeteorShower;
    SetField(kMagnitudeLabel, meteors ? "Start" : "Mag");
    SetField(kEyepieceLabel, meteors ? "Max" : "Eyep");
    SetField(kSizeLabel, meteors ? "End" : "Size");
    // The observing time is refreshed before the object is rebuilt, so its place is current.
    TakeObservingTime();
    const bool catalogMorphology = RebuildCurrentObject(*r);
    SetField(kName, s.name.substr(0, 20).c_str());
    // The type picture is drawn only in name view.
    if (!s.barView && s.typeBitmap > 0) DrawBitmap(s.typeBitmap, Sx(198), Sy(26));
    int catalog = 0;
    const std::string pictureName = NightTripperPictureName(*r, &catalog);
    if (!pictureName.empty() && FindObjectPicture(pictureName.c_str(), kPictureFolderCatalog, catalog))
        ShowIf(kPicture, true);
    ShowPositionAndEvents();
    const ObjectRef& o = currentObject.object;
    char text[kDistanceTextSize];
    const bool measured = HasMagnitude(o);
    // An object without a magnitude shows "-".
    SetField(kMagnitude, measured ? FormatMagnitude(text, sizeof text, o.magnitude) : "-");
    const int constellation = o.constellation;
    SetField(kConstellation, constellation >= 0 && constellation < kConstellationCount
                                 ? ConstellationTable[constellation].abbreviation
                                 : "");
    // The morphology text ObjectInfo shows ("SNR" for M1) where the catalog record gave it,
    // else the type's own code.
    char type[kTypeCodeTextSize] = {};
    if (catalogMorphology) ObjectMorphologyText(o, type);
    if (!type[0] && o.type >= 0 && o.type < kObjectTypeCount)
        std::snprintf(type, sizeof type, "%s", ObjectTypeTable[o.type].code);
    SetField(kType, type);
    if (meteors)
        ShowMeteorDates(*r);
    else
        ShowVisibility();
    // The scale is drawn for meteor showers and for objects with a magnitude; for all others it is
    // cleared.
    if (meteors || measured)
        DrawDifficultyScale(kVisibility, s.grade);
    else if (FormShown())
        ClearDifficultyScale(kVisibility);
    FormatDistance(o, text);
    SetField(kDistance, text);
    // The record and position are stored last, and the picture button and later refreshes use
    // them.
    s.selectedRecord = record;
    SetSelectionPosition(row);
}

// Returns 1 for an id it handled and 0 otherwise. Steps that redraw run inside `DrawOnForm`, so
// they paint on the form.
int NightTripperCommand(int id) {
    NightTripperState& s = S();
    switch (id) {
        case 1:
        case kBack:
            ClearObjectSelection();
            GoBackForm();
            return 1;
        case kCriteria:
            ClearObjectSelection();
            DropFormHistory();
            GotoForm(FormId::SelectionCriteria);
            return 1;
        case kChart:
            ClearObjectSelection();
            ShowSelectedOnChart();
            return 1;
        case kHelp:
            ShowMessage("\x95 Use Filter to display only one type of object.\n\x95 Use Up and Down PDA keys to browse "
                        "the list.\n\x95 Use Add and Del to adjust the list,\n\x95 Use List to import several objects,",
                        "\x95 Tap on the underlined field or image to get local help.");
            return 1;
        case kSortList: DrawOnForm(tripperWindow, [] { SortList(GetListSelection(kSortList)); }); return 1;
        case kRowPicture: ShowRowPicture(); return 1;
        case kObserverLog: OpenObserverLogNew(); return 1;
        case kClear: ClearTheList(); return 1;
        case kFilterList:
            SetSelectionCategoryFilter(std::clamp(GetListSelection(kFilterList), 0, 6));
            DrawOnForm(tripperWindow, [] { RefreshNightTripperList(); });
            return 1;
        case kNameList: DrawOnForm(tripperWindow, [] { ShowNightTripperDetails(); }); return 1;
        case kBarList:
            // A tap on a bar row is copied to the name list first, because `DeleteHighlighted` and
            // `ShowRowPicture` read the name list.
            DrawOnForm(tripperWindow, [] {
                SetListSelection(kNameList, GetListSelection(kBarList));
                ShowNightTripperDetails();
            });
            return 1;
        // Adding an object goes through the chart; this form's number is passed so the request can
        // come back to it.
        case kAdd: RequestChartCentre(FormNumber(FormId::NightTripper), -1); return 1;
        case kDelete: DrawOnForm(tripperWindow, [] { DeleteHighlighted(); }); return 1;
        case kToggleView:
            // The view flips first; both lists are then hidden and the window erased, and the
            // refresh shows the list of the new view.
            s.barView = !s.barView;
            DrawOnForm(tripperWindow, [] {
                ShowIf(kBarList, false);
                ShowIf(kNameList, false);
                ShowIf(kFirstLabel, false);
                EraseWindow(tripperWindow);
                RefreshNightTripperList();
            });
            return 1;
        case kPicture: ShowSelectedPicture(); return 1;
        default: return 0;
    }
}

int LayoutNightTripper(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    // Returns 0 when `GetResizeDelta` gives no change. Otherwise Help moves right, the name list
    // grows downward, the bar list grows both ways, the bottom-left buttons move down, and the
    // bottom-right buttons move both ways.
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    MoveObject(dialog, kHelp, dx, 0, 0, 0);
    MoveObject(dialog, kNameList, 0, 0, 0, dy);
    MoveObject(dialog, kBarList, 0, 0, dx, dy);
    for (int id : {kBack, kChart, kObserverLog}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kClear, kCriteria, kRowPicture, kToggleView}) MoveObject(dialog, id, dx, dy, 0, 0);
    return 1;
}

namespace {

LResult Timer(Window w, WParam timerId) {
    // Other timers, other windows and an unchanged minute are left unhandled.
    if (timerId != kClockTimerId || w != tripperWindow || !ClockMovedOn()) return 0;
    // The places, the bars and the day bar move on with the clock.
    DrawOnForm(w, [] {
        TakeObservingTime();
        // The bar list is redrawn only in bar view, because only its rows depend on the time.
        if (S().barView) RedrawList(platform::GetDialogItem(tripperWindow, kBarList));
        ShowNightTripperDetails();
    });
    return 1;
}

LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kBarList) DrawOwnerListItem(w, item, &DrawBarRow);
    if (list == kNameList) DrawOwnerListItem(w, item, &DrawNameRow);
    return 1;
}

LResult Command(Window, int id, int list) {
    // The popups pass their list's id in `list`; `|| 1` reports the command as handled even when
    // the list's id is not.
    if (id == kFilterPopup || id == kSortPopup) return NightTripperCommand(list) || 1;
    return NightTripperCommand(id);
}

// There is no prepare handler; the form's setup runs in the draw handler, `InitNightTripper`.
constexpr FormHandlers kNightTripperHandlers = {
    .formId = FormId::NightTripper,
    .makeControls = &MakeControls,
    .layout = &LayoutNightTripper,
    .draw = &InitNightTripper,
    .titleLine = 1,
    .timer = &Timer,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseNightTripperForm,
};

}  // namespace

LResult NightTripper(Window w, unsigned message, WParam wParam, LParam lParam) {
    const LResult result = RunForm(kNightTripperHandlers, w, message, wParam, lParam);
    // The clock that moves the places on runs from the opening.
    if (message == platform::kMsgInitDialog) platform::SetTimer(w, kClockTimerId, kClockTimerPeriodMs);
    return result;
}
