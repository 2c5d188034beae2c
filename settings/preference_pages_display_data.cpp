// Preference pages 4/7 (magnitude limits and view per chart zoom level), 5/7 (the chart's
// display switches and telrad circles), 6/7 (constants and output formats) and 7/7 (the
// download addresses and the picture synchronisation).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "settings/preference_pages.h"
#include "settings/preference_pages_internal.h"
#include "shell/controls.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_popups.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace prefpage;

namespace {

// Returns the text unchanged when it already fits, otherwise its first `characters` characters;
// refreshes use it to keep a shown value within its field's width.
std::string Cut(std::string text, std::size_t characters) {
    if (text.size() > characters) text.resize(characters);
    return text;
}

// Writes the value with `decimals` digits after the point through FormatFixed into a local buffer
// and returns it as a string.
std::string Fixed(double value, int decimals) {
    char text[32];
    FormatFixed(text, value, decimals);
    return text;
}

// ---- Page 4/7 ------------------------------------------------------------------------------

// The icons of the view rows, fixed when the page is built.
int iconBase = kDayIconBase;
// Each view popup has this many owner-drawn rows, and a row's index is also its icon's offset from
// iconBase.
constexpr int kViewRows = 4;
constexpr std::uint32_t kWhiteKey = 0x7FFF;

// A limit as the lists show it.
std::string LimitText(float value) {
    // The three sentinel limits show as words; any other value shows as "<" and its %g form, so
    // 6.5 shows "<6.5" and 12.0 shows "<12".
    if (value == kLimitNone) return "All";
    if (value == kLimitScope) return "Scope";
    if (value == kLimitEyes) return "Eyes";
    char text[16];
    std::snprintf(text, sizeof text, "<%g", static_cast<double>(value));
    return text;
}

// Popup lists take their texts at build; these keep them alive for the page.
struct LimitTexts {
    // texts owns the strings and pointers points into them, so the two must be filled together;
    // FillLimitTexts takes each pointer only after its string is assigned.
    std::string texts[kMaxLimitRows];
    const char* pointers[kMaxLimitRows];
    int count = 0;
};
// One entry per zoom level, 0 to 9. Only levels 5 to 9 fill starTexts, because lower levels have
// no star popup.
LimitTexts starTexts[10], objectTexts[10];

// count comes from the caller's row function and must not exceed kMaxLimitRows, the size of both
// arrays.
void FillLimitTexts(LimitTexts& out, const float* rows, int count) {
    out.count = count;
    for (int i = 0; i < count; ++i) {
        out.texts[i] = LimitText(rows[i]);
        out.pointers[i] = out.texts[i].c_str();
    }
}

// By this page's convention a level's list id is its trigger id plus one, for the view, object and
// star popups alike.
int ViewList(int level) { return kViewTriggers[level] + 1; }
int ObjectList(int level) { return kObjectTriggers[level] + 1; }
int StarList(int level) { return kStarTriggers[level] + 1; }

// The fixed star text of the levels without a list: their limit, and for level 4 the
// choice of level 5's list (both use its word).
std::string FixedStarText(int level, int levelFiveRow) {
    // Level 4 shows the row chosen on level 5's list. The row is clamped into range, so -1 shows
    // row 0, and a row past the end shows the last row.
    if (level == 4) {
        float rows[kMaxLimitRows];
        const int n = StarLimitRows(5, rows);
        return LimitText(rows[std::clamp(levelFiveRow, 0, n - 1)]);
    }
    float star = 0;
    // Only the star limit is wanted, so the object pointer is null.
    GetMagnitudeLimits(level, &star, nullptr);
    return LimitText(star);
}

// The view triggers paint nothing through their list draw function; their look comes from the icon
// that SetPopupIcon sets.
void DrawNoRow(int, Bounds, int) {}

void BuildPage4(Window w) {
    // The icon set is fixed at build from the night mode word; refresh and commands add the row to
    // this base.
    iconBase = Word(pref::nightMode) != 0 ? kNightIconBase : kDayIconBase;
    MakeLabel(w, 138);
    MakeInfoButton(w, kInfoZoom);
    for (int level = 0; level < 10; ++level) {
        float rows[kMaxLimitRows];
        // Only levels 5 and up get a star popup. Levels 0 to 4 show a fixed label that the refresh
        // writes.
        if (level >= 5) {
            FillLimitTexts(starTexts[level], rows, StarLimitRows(level, rows));
            MakePopup(w, kStarTriggers[level], StarList(level), starTexts[level].pointers, starTexts[level].count);
        }
        // The same rows buffer is reused; ObjectLimitRows refills it and returns the row count for
        // the object list.
        FillLimitTexts(objectTexts[level], rows, ObjectLimitRows(level, rows));
        MakePopup(w, kObjectTriggers[level], ObjectList(level), objectTexts[level].pointers, objectTexts[level].count);
        // Owner-drawn view popup with all four rows visible at once.
        MakeOwnerPopup(w, kViewTriggers[level], ViewList(level), kViewRows, kViewRows);
        SetListDrawFunction(w, kViewTriggers[level], &DrawNoRow);
    }
}

// View lists get rows 18 units tall, scaled horizontally: a scale of 1.5 gives 27. Any other list
// returns 0, which keeps its own height.
int Page4RowHeight(int listId) {
    for (int level = 0; level < 10; ++level)
        if (listId == ViewList(level)) return static_cast<int>(18 * screenScale.horizontal);
    return 0;
}

// Only the view lists are owner-drawn. Each of their rows is painted as its icon.
void DrawPage4Item(Window w, const platform::DrawItemInfo* info) {
    for (int level = 0; level < 10; ++level)
        if (info->controlId == ViewList(level))
            DrawOwnerListItem(w, info, [](int row, Bounds rect, int, int) { DrawPopupIconItem(row, rect); });
}

// Returns true for the commands this page takes itself, so the common procedure handles only the
// rest.
bool Page4Command(Window w, int id, int list) {
    for (int level = 0; level < 10; ++level) {
        if (id == kViewTriggers[level]) {
            // The view is the chart's at once, whatever happens to the page.
            const int row = GetListSelection(list);
            // With no row chosen the command still counts as handled, and nothing is stored or
            // redrawn.
            if (row < 0) return true;
            SetPreferenceWord(pref::chartFlip + level, row);
            // The trigger's icon follows the chosen row at once, e.g. row 2 shows icon iconBase +
            // 2.
            SetPopupIcon(w, id, iconBase + row, 1, kWhiteKey);
            RedrawObject(w, id);
            return true;
        }
    }
    if (id == kStarTriggers[5]) {
        // Level 4 shares level 5's star limit: its text follows the choice.
        SetField(kFixedStarLabels[4], FixedStarText(4, ListRow(list)).c_str());
        return true;
    }
    // All other ids, including the other star and object triggers, fall back to the common page
    // procedure.
    return false;
}

// ---- Page 5/7 ------------------------------------------------------------------------------

struct CheckField {
    // Dialog control id of the check box.
    int id;
    // Index of the preference word that stores the box's state.
    int word;
};
// In the order the apply reads them; 1521 is no control of the page and reads unchecked.
constexpr CheckField kChecks[] = {
    {1342, pref::hideInfoBar},     {1343, pref::hideCompass},     {1516, pref::hideGrid},
    {1512, pref::showObjNames},    {1515, pref::showStarsLegend}, {1514, pref::showTelrad},
    {1513, pref::showFovCcd},      {1522, pref::showFovEyepiece}, {1521, pref::extraDisplayFlag},
    {1511, pref::showStarSymbols}, {1510, pref::showConstNames},  {1524, pref::showConstLines},
    {1530, pref::showAltAzGrid},   {1531, pref::showEcliptic},    {1527, pref::scrollMoreStars},
    {1528, pref::scrollMoreObjects}, {1335, pref::showGrid},      {1336, pref::starsAsPixel},
    {1508, pref::hideToolBar},     {1341, pref::objDrilldown},
};
// Four characters each, the same width the refresh cuts the shown radius to.
constexpr FieldEdit kPage5Edits[] = {{kTelrad[0], "Telrad 1:", 4}, {kTelrad[1], "Telrad 2:", 4}, {kTelrad[2], "Telrad 3:", 4}};
constexpr const char* kTelradNames[3] = {"Telrad 1", "Telrad 2", "Telrad 3"};
// Radii are stored in tenths, so this upper bound is stored as 999.
constexpr double kMaxTelrad = 99.9;

void BuildPage5(Window w) {
    MakeLabel(w, 138);
    MakeLabel(w, 139);
    for (int id : kTelrad) MakeField(w, id);
}

// ---- Page 6/7 ------------------------------------------------------------------------------

constexpr const char* kFormulas[] = {"Chapront&Touz\xE9 1997", "JPL Horizon"};
// The stored format word is the row index, so these rows must stay in this order.
constexpr const char* kRaFormats[] = {"23.75", "23:45:00", "23h45m00", "23h45.0"};
constexpr const char* kDecFormats[] = {"-70.75", "-70:45:00", "-70\xB0" "45'00", "-70\xB0" "45.0"};
constexpr const char* kDistances[] = {"Parsec (pc)", "Light Year (ly)"};
// Delta T as the start accepts it: above 40 and up to 200 seconds.
const double kMinDeltaT = std::nextafter(40.0, 41.0);
constexpr double kMaxDeltaT = 200.0;
constexpr FieldEdit kPage6Edits[] = {{kGrsField, "GRS Long.:", 6}, {kDeltaTField, "DeltaT", 6}, {kDelayField, "Delay", 4}};

void BuildPage6(Window w) {
    MakeLabel(w, 138);
    MakeLabel(w, 139);
    MakeInfoButton(w, kInfoConstants);
    MakeInfoButton(w, kInfoFormats);
    for (int id : {kGrsField, kDeltaTField, kDelayField}) MakeField(w, id);
    Popup(w, kFormulaTrigger, kFormulaList, kFormulas);
    Popup(w, kRaFormatTrigger, kRaFormatList, kRaFormats);
    Popup(w, kDecFormatTrigger, kDecFormatList, kDecFormats);
    Popup(w, kDistanceTrigger, kDistanceList, kDistances);
}

// ---- Page 7/7 ------------------------------------------------------------------------------

struct Address {
    int id;
    char (Preferences::*field)[128];
    const char* title;
};
// Rebuilds the five-entry table on each call; i must be 0 to 4. Each field is a member pointer to
// a 128-character array in Preferences.
Address Addresses(int i) {
    const Address all[5] = {{kCometUrl, &Preferences::cometUrl, "Comet Url:"},
                            {kAsteroidUrl, &Preferences::asteroidUrl, "Asteroid Url:"},
                            {kIridiumUrl, &Preferences::iridiumUrl, "Iridium Url:"},
                            {kSatelliteUrl, &Preferences::satelliteUrl, "Satellite Url:"},
                            {kDataUrl, &Preferences::dataUrl, "Download Data:"}};
    return all[i];
}
// One less than the 128-character arrays, which leaves room for the terminator.
constexpr int kAddressLength = 127;
constexpr FieldEdit kPage7Edits[] = {{kCometUrl, "Comet Url:", kAddressLength},
                                     {kAsteroidUrl, "Asteroid Url:", kAddressLength},
                                     {kIridiumUrl, "Iridium Url:", kAddressLength},
                                     {kSatelliteUrl, "Satellite Url:", kAddressLength},
                                     {kDataUrl, "Download Data:", kAddressLength}};

// Makes the sync buttons, the three sync status fields and one field for each of the five
// addresses.
void BuildPage7(Window w) {
    MakeLabel(w, 138);
    MakeLabel(w, 140);
    for (int id : {kClear, kSync, kStop}) MakeButton(w, id);
    for (int id : {kSyncCategory, kSyncProgress, kSyncItem}) MakeField(w, id);
    for (int i = 0; i < 5; ++i) MakeField(w, Addresses(i).id);
}

// Sync starts the page's timer before the command runs, and Stop kills it before its command.
// Other ids, such as kClear, go to the common procedure.
bool Page7Command(Window w, int id, int) {
    if (id == kSync) {
        platform::SetTimer(w, kSyncTimer, kSyncPeriodMs);
        PreferenceCommand(kSync);
        return true;
    }
    if (id == kStop) {
        platform::KillTimer(w, kSyncTimer);
        PreferenceCommand(kStop);
        return true;
    }
    return false;
}

// Fields in PageSpec order: form, title id, title, ok, next and prev buttons, build, refresh,
// apply, edits and their count, local command, row painter, row height. Page 4 has no typed
// fields.
const PageSpec kPage4{FormNumber(FormId::PreferencePage4), 8007, "Preference 4/7", kOk4, kNext4, kPrev4, &BuildPage4,
                      &RefreshPreferencePage4, &ApplyPreferencePage4, nullptr, 0, &Page4Command, &DrawPage4Item,
                      &Page4RowHeight};
const PageSpec kPage5{FormNumber(FormId::PreferencePage5), 8008, "Preference 5/7", kOk5, kNext5, kPrev5, &BuildPage5,
                      &RefreshPreferencePage5, &ApplyPreferencePage5, kPage5Edits, 3, nullptr, nullptr, nullptr};
// next is 0: pages 6 and 7 have no Next button.
const PageSpec kPage6{FormNumber(FormId::PreferencePage6), 8009, "Preference 6/7", kOk6, 0, kPrev6, &BuildPage6,
                      &RefreshPreferencePage6, &ApplyPreferencePage6, kPage6Edits, 3, nullptr, nullptr, nullptr};
// Page 7 takes its sync and stop commands itself, and its five address fields go to the text input
// with 127 characters each.
const PageSpec kPage7{FormNumber(FormId::PreferencePage7), 1366, "Preference 7/7", kOk7, 0, kPrev7, &BuildPage7,
                      &RefreshPreferencePage7, &ApplyPreferencePage7, kPage7Edits, 5, &Page7Command, nullptr, nullptr};

}  // namespace

// ---- Page 4/7 ------------------------------------------------------------------------------

void RefreshPreferencePage4() {
    // Points the shared apply hook at this page, so whatever calls currentPageApply applies the
    // page on screen.
    currentPageApply = [] { ApplyPreferencePage4(); };
    const Window w = PageWindow();
    for (int level = 0; level < 10; ++level) {
        // The star choice words are consecutive from starLimitChoice for levels 5 to 9. For levels
        // 0 to 4, Word(pref::starLimitChoice) is level 5's row, which FixedStarText uses only for
        // level 4.
        if (level >= 5) SetPopupList(kStarTriggers[level], StarList(level), Word(pref::starLimitChoice + level - 5));
        else SetField(kFixedStarLabels[level], FixedStarText(level, Word(pref::starLimitChoice)).c_str());
        SetPopupList(kObjectTriggers[level], ObjectList(level), Word(pref::objectLimitChoice + level));
        // View words are consecutive from chartFlip, one per level, and hold a row 0 to 3.
        const int view = Word(pref::chartFlip + level);
        SetPopupList(kViewTriggers[level], ViewList(level), view);
        SetPopupIcon(w, kViewTriggers[level], iconBase + view, 1, kWhiteKey);
    }
    ShowTabs();
}

int ApplyPreferencePage4() {
    // ListRow gives 0 for an unchosen list, so a row of -1 is never stored.
    for (int level = 5; level < 10; ++level) SetPreferenceWord(pref::starLimitChoice + level - 5, ListRow(StarList(level)));
    for (int level = 0; level < 10; ++level) {
        SetPreferenceWord(pref::objectLimitChoice + level, ListRow(ObjectList(level)));
        // The view was already stored by Page4Command when chosen; storing it again here keeps the
        // word equal to the list.
        SetPreferenceWord(pref::chartFlip + level, ListRow(ViewList(level)));
    }
    AfterSettingsHook();
    // No typed fields on this page, so the apply always succeeds.
    return 1;
}

LResult PreferencePage4(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunPage(kPage4, w, message, wParam, lParam);
}

// ---- Page 5/7 ------------------------------------------------------------------------------

void RefreshPreferencePage5() {
    currentPageApply = [] { ApplyPreferencePage5(); };
    const Window w = PageWindow();
    // Stored radii are tenths: word 25 shows "2.5", and word 1000 shows "100.", cut to the field's
    // four characters. ShowFieldText records the text, so an untouched field is not read back.
    for (int i = 0; i < 3; ++i) ShowFieldText(kTelrad[i], Cut(Fixed(Word(pref::telradRadius + i) * 0.1f, 1), 4));
    // The serial write delay word is set to 0 on each refresh of this page.
    SetPreferenceWord(pref::serialWriteDelay, 0);
    for (const CheckField& c : kChecks) SetCheck(w, c.id, Word(c.word));
    ShowTabs();
}

int ApplyPreferencePage5() {
    bool valid = true;
    // &= evaluates every call, so all three fields are read and reported even after one is
    // refused.
    for (int i = 0; i < 3; ++i)
        valid &= ApplyNumberField(kTelrad[i], kTelradNames[i], "a radius from 0 to 99.9 degrees", 0.0, kMaxTelrad,
                                  [i](double degrees) { SetPreferenceWord(pref::telradRadius + i, static_cast<int>(degrees * 10 + 0.5)); });
    const Window w = PageWindow();
    for (const CheckField& c : kChecks)
        SetPreferenceWord(c.word, platform::GetDialogItem(w, static_cast<std::uint16_t>(c.id)) ? GetCheck(w, c.id) : 0);
    AfterSettingsHook();
    // The checks and accepted radii are stored even when a radius was refused; only the result
    // says so.
    return valid ? 1 : 0;
}

LResult PreferencePage5(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunPage(kPage5, w, message, wParam, lParam);
}

// ---- Page 6/7 ------------------------------------------------------------------------------

void RefreshPreferencePage6() {
    currentPageApply = [] { ApplyPreferencePage6(); };
    // Six characters, rounded to the last digit shown (cut, 100.125 read 100.12), as the
    // eclipse pages round the same value.
    const double deltaT = PreferenceFloat(pref::deltaTUser);
    // Under 100 shows three decimals, e.g. 69.1844 shows "69.184"; otherwise two, e.g. 123.456
    // shows "123.46".
    ShowFieldText(kDeltaTField, Fixed(deltaT, std::fabs(deltaT) < 100.0 ? 3 : 2));
    // Two decimals cut to five characters: 45.5 shows "45.50", and 123.45 shows "123.4".
    ShowFieldText(kGrsField, Cut(Fixed(PreferenceFloat(pref::grsLongitude), 2), 5));
    ShowFieldText(kDelayField, Cut(std::to_string(preferences.eqPlatformDelay), 3));
    SetPopupList(kFormulaTrigger, kFormulaList, Word(pref::deltaTFormula));
    SetPopupList(kRaFormatTrigger, kRaFormatList, Word(pref::hourFormat));
    SetPopupList(kDecFormatTrigger, kDecFormatList, Word(pref::degreeFormat));
    // The distance unit comes from its own preferences member, not from the word array.
    SetPopupList(kDistanceTrigger, kDistanceList, preferences.distanceUnit);
    ShowTabs();
}

int ApplyPreferencePage6() {
    // Untouched fields keep their values exactly: the shown texts are cut.
    bool valid = ApplyNumberField(kDeltaTField, "DeltaT", "a Delta T above 40 and up to 200 seconds", kMinDeltaT,
                                  kMaxDeltaT, [](double v) { SetPreferenceFloat(pref::deltaTUser, static_cast<float>(v)); });
    valid &= ApplyNumberField(kGrsField, "GRS Longitude", "a longitude from 0 to 360 degrees", 0.0, 360.0,
                              [](double v) { SetPreferenceFloat(pref::grsLongitude, static_cast<float>(v)); });
    // A typed delay is truncated toward zero before storing, so -12.7 becomes -12.
    valid &= ApplyNumberField(kDelayField, "EQPlatForm Delay", "a delay in minutes from -999 to 9999", -999.0, 9999.0,
                              [](double v) { SetEqPlatformDelay(static_cast<std::int16_t>(std::trunc(v))); });
    SetPreferenceWord(pref::deltaTFormula, ListRow(kFormulaList));
    SetPreferenceWord(pref::hourFormat, ListRow(kRaFormatList));
    SetPreferenceWord(pref::degreeFormat, ListRow(kDecFormatList));
    SetDistanceUnit(static_cast<std::int16_t>(ListRow(kDistanceList)));
    AfterSettingsHook();
    // The popup choices are stored even when a typed field was refused.
    return valid ? 1 : 0;
}

LResult PreferencePage6(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunPage(kPage6, w, message, wParam, lParam);
}

// ---- Page 7/7 ------------------------------------------------------------------------------

void RefreshPreferencePage7() {
    currentPageApply = [] { ApplyPreferencePage7(); };
    // Reads each address through its member pointer into the field.
    for (int i = 0; i < 5; ++i) SetField(Addresses(i).id, preferences.*Addresses(i).field);
    ShowTabs();
    AfterSettingsHook();
}

int ApplyPreferencePage7() {
    for (int i = 0; i < 5; ++i) {
        const Address a = Addresses(i);
        // Twice the field's 127 characters, zeroed so the text is empty when nothing is copied in.
        char text[256] = {};
        GetField(a.id, text, sizeof text);
        SetWebAddress(a.field, text);
    }
    AfterSettingsHook();
    // Addresses are not validated here, so the apply always succeeds.
    return 1;
}

LResult PreferencePage7(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunPage(kPage7, w, message, wParam, lParam);
}
