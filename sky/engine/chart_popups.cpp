/*
 * Builds and keeps the chart form's controls. InitChartControls fills each popup list, binds it to
 * its trigger and sets the draw function of the closed trigger, then sets every icon through
 * SetChartToolbarIcons. Icons switch between the light set (white background with night mode off)
 * and the dark set. Settings are reread on each call, so the icons follow the current background
 * and night mode. Hide/ShowChartToolbar toggle the groups below on the active form. The row
 * drawers read the shared selection list through selectionListPtr, checking each row against
 * selectionList.indexCount before using it.
 */
#include "sky/engine/chart_popups.h"

#include <cstdio>
#include <cstring>

#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/star_layers.h"

using namespace chartctl;

namespace {

// Rows in display order; the lists are filled from the last row up.
const char* const kMenuRows[] = {"Wizard",          "NightMode",        "General Settings", "Zoom Settings",
                                 "Display Settings", "\x95 Sky Map",     "\x95 Horizon View", "\x95 Whole Sky",
                                 "\x95 Visible Sky", "\x95 Equatorial Sky"};
// Zoom rows run from the widest field to the narrowest, so a larger row index means a smaller
// field.
const char* const kZoomRows[] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0",  "45\xB0",  "30\xB0",
                                 "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0", "0.5\xB0"};
const char* const kScopeRows[] = {"2-StarAlignment",   "N-StarAlignment",   "Goto Object",
                                  "Get Scope RA&Dec", "ScopeAssistant",   "RorAdudo Control",
                                  "Improve Pointing", "Change Scope",     "Sync Coord"};
const char* const kFilterRows[] = {"All",    "Star",   "Cluster",    "Double Star",    "Galaxy",      "Nebula",
                                   "Planet", "Clear List", "Edit List", "Load/Save List", "Load Catalog"};
const char* const kDirectionRows[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// The view popup has no text rows: its four rows are drawn as icons (a base id plus the row), so
// only their count is kept.
constexpr int kOrientationRows = 4;

// Appends from the last entry to the first, which the list order needs for the rows to read as the
// array does; for kDirectionRows "NW" goes in first and "N" last.
template <std::size_t N>
void FillRows(platform::Window form, int listId, const char* const (&rows)[N]) {
    for (int i = static_cast<int>(N) - 1; i >= 0; --i) AppendListItem(form, listId, rows[i]);
}

// Buttons with their icon of the light (white chart) set and of the dark set.
struct ToolIcon {
    int id;
    int light;
    int dark;
};
// kDateTime has one icon for both sets. kCentreRequest is absent here because its icon follows
// night mode alone, not the light set.
constexpr ToolIcon kToolIcons[] = {
    {kDisplaySettings, 5143, 5144}, {kObserverLog, 5121, 5131}, {kNames, 1921, 1922},
    {kDrilldown, 1916, 1917},       {kInputEquatorial, 5116, 5126}, {kInputHorizontal, 5117, 5127},
    {kTelrad, 5123, 5133},          {kRecentre, 5118, 5128},    {kDistance, 5140, 5141},
    {kGoto, 5119, 5129},            {kHideGrid, 5122, 5132},    {kInformation, 5125, 5135},
    {kToolbar, 1919, 1920},         {kDateTime, 120, 120},
};

// The toolbar of the right edge, and the three buttons that stay when it is hidden.
constexpr int kHiddenWithToolbar[] = {kDisplaySettings, kObserverLog, kNames, kDrilldown, kHideGrid,
                                      kTelrad,          kRecentre,    kDistance, kInputEquatorial,
                                      kInputHorizontal, kViewTrigger, kDirectionTrigger, kGoto};
// Shown whether the toolbar is hidden or shown, so the toggle button itself stays reachable.
constexpr int kAlwaysShown[] = {kDateTime, kInformation, kToolbar};
// Shown whenever the toolbar is shown; the kToolbarLower buttons below also need a tall enough
// screen.
constexpr int kToolbarUpper[] = {kObserverLog, kNames, kDrilldown, kTelrad, kDistance,
                                 kHideGrid,    kViewTrigger, kDisplaySettings, kRecentre};
constexpr int kToolbarLower[] = {kDirectionTrigger, kInputEquatorial, kInputHorizontal, kGoto};

// Every control the form makes, in the order they are released.
constexpr int kReleased[] = {kBack,        kMenuTrigger, kZoomTrigger, kScopeTrigger, kCentreRequest, kFilterTrigger,
                             kObjectsTrigger, kDateTime, kInformation, kToolbar,   kDisplaySettings, kViewTrigger,
                             kObserverLog, kNames,       kDrilldown,   kHideGrid,     kTelrad,        kDistance,
                             kRecentre,    kDirectionTrigger, kInputEquatorial, kInputHorizontal, kGoto};

// True only for a white background with night mode off; a white background at night still takes
// the dark set.
bool LightSet() {
    return ChartSetting(pref::chartBackground) == kBackgroundWhite && ChartSetting(pref::nightMode) == 0;
}
bool Night() { return ChartSetting(pref::nightMode) != 0; }

// Reads one of a run of settings starting at pref::chartFlip, picked by the zoom level's table
// level; ChartTableLevel is given the span chartFlipLast - chartFlip.
int OrientationRow(int zoom) {
    return ChartSetting(pref::chartFlip + ChartTableLevel(zoom, pref::chartFlipLast - pref::chartFlip));
}

// Triggers that show only their icon.
void DrawNothing(int, Bounds, int) {}

// The closed object popup shows the current record's label.
void DrawObjectTrigger(int row, Bounds rect, int) {
    // Any row outside the list or any null pointer draws nothing, leaving only the trigger's icon.
    if (row < 0 || row >= selectionList.indexCount || !selectionListPtr || !selectionListPtr[row]) return;
    const char* label = selectionListPtr[row]->label;
    // strnlen caps the length at kSelectionLabelLength, so a label that fills its field without a
    // terminator still draws no more than that; the text is inset by 2 pixels.
    DrawString(label, static_cast<int>(strnlen(label, kSelectionLabelLength)), rect.x + 2, rect.y + 2);
}

// The toolbar functions below work on the active form and return at once if it is not a window.
platform::Window Form() { return GetActiveForm(); }

}  // namespace

// On a white background by day the base is 1682, otherwise 2008; row 2 on white by day gives icon
// 1684.
int OrientationIcon(int row) { return (LightSet() ? 1682 : 2008) + row; }

// Each list is filled before InitPopupList binds it to its trigger. The icons set by InitButton
// are set again at the end by SetChartToolbarIcons for the current zoom selection.
void InitChartControls(platform::Window form) {
    InitTitle(form, kBack, "Sky");
    InitButton(form, kCentreRequest, Night() ? 5134 : 5124, 0, 0);
    for (const ToolIcon& t : kToolIcons) InitButton(form, t.id, LightSet() ? t.light : t.dark, 0, 0);

    FillRows(form, kMenuList, kMenuRows);
    InitPopupList(form, kMenuTrigger, kMenuList, -1, 0, GetChartPopup3());
    // The closed menu trigger shows its icon only, not the selected row's text.
    SetListDrawFunction(form, kMenuTrigger, &DrawNothing);

    FillRows(form, kZoomList, kZoomRows);
    InitPopupList(form, kZoomTrigger, kZoomList, -1, 0, GetChartZoomSelection());

    FillRows(form, kScopeList, kScopeRows);
    WidenListToRows(form, kScopeList);  // "Get Scope RA&Dec" lost its "c" in the layout's width
    // The scope and direction popups pass -1 as the stored row, where the menu, zoom and filter
    // popups pass a saved one.
    InitPopupList(form, kScopeTrigger, kScopeList, -1, 0, -1);
    SetListDrawFunction(form, kScopeTrigger, &DrawNothing);

    FillRows(form, kFilterList, kFilterRows);
    InitPopupList(form, kFilterTrigger, kFilterList, -1, 0, GetChartPopup2());
    SetListDrawFunction(form, kFilterTrigger, &DrawNothing);

    // A negative count is treated as an empty list.
    const int rows = selectionList.indexCount > 0 ? selectionList.indexCount : 0;
    FillList(FindListView(form, kObjectsList), nullptr, rows);
    // With no records the stored row is -1 instead of GetChartPopup1, so no saved row points into
    // an empty list.
    InitPopupList(form, kObjectsTrigger, kObjectsList, rows, 10, rows > 0 ? GetChartPopup1() : -1);
    SetListDrawFunction(form, kObjectsTrigger, &DrawObjectTrigger);

    // The view list is made with four rows of null text; their icons come from the row drawer, and
    // the current row from GetChartFovIndex.
    FillList(FindListView(form, kViewList), nullptr, kOrientationRows);
    InitPopupList(form, kViewTrigger, kViewList, kOrientationRows, kOrientationRows, GetChartFovIndex());
    SetListDrawFunction(form, kViewTrigger, &DrawNothing);

    FillRows(form, kDirectionList, kDirectionRows);
    InitPopupList(form, kDirectionTrigger, kDirectionList, -1, 0, -1);
    SetListDrawFunction(form, kDirectionTrigger, &DrawNothing);

    SetChartToolbarIcons(GetChartZoomSelection());
}

void ReleaseChartControlIds(platform::Window form) {
    for (int id : kReleased) ReleaseControl(form, id);
}

// The zoom level only selects the view trigger's orientation icon; every other icon depends on the
// background and night mode. It can be rerun after either of them changes.
void SetChartToolbarIcons(int zoom) {
    const platform::Window form = Form();
    if (!platform::IsWindow(form)) return;
    const bool light = LightSet();
    for (const ToolIcon& t : kToolIcons) SetButtonIcon(form, t.id, light ? t.light : t.dark, 0, 0);
    SetButtonIcon(form, kCentreRequest, Night() ? 5134 : 5124, 0, 0);
    SetPopupIcon(form, kZoomTrigger, Night() ? 5139 : 4062, 0, 0);
    SetPopupIcon(form, kScopeTrigger, Night() ? 5136 : 5070, 0, 0);
    // The menu and filter triggers keep one icon in every mode.
    SetPopupIcon(form, kMenuTrigger, 2254, 0, 0);
    SetPopupIcon(form, kFilterTrigger, 5096, 0, 0);
    SetPopupIcon(form, kDirectionTrigger, light ? 5097 : 5137, 0, 0);
    SetPopupIcon(form, kViewTrigger, OrientationIcon(OrientationRow(zoom)), 0, 0);
}

void HideChartToolbar() {
    const platform::Window form = Form();
    if (!platform::IsWindow(form)) return;
    for (int id : kHiddenWithToolbar) HideObject(form, id);
    for (int id : kAlwaysShown) ShowObject(form, id);
}

// The kToolbarLower buttons are only ever shown here, never hidden, so on a short screen they keep
// the visibility they had before.
void ShowChartToolbar() {
    const platform::Window form = Form();
    if (!platform::IsWindow(form)) return;
    for (int id : kAlwaysShown) ShowObject(form, id);
    for (int id : kToolbarUpper) ShowObject(form, id);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    // The threshold follows the vertical scale: at a scale of 2 the screen must be more than 480
    // pixels tall.
    if (height > static_cast<int>(240 * screenScale.vertical))
        for (int id : kToolbarLower) ShowObject(form, id);
}

void DrawChartListRow(int row, Bounds rect) {
    if (row < 0 || row >= selectionList.indexCount || !selectionListPtr || !selectionListPtr[row]) return;
    const SelectionRecord& r = *selectionListPtr[row];
    const int length = static_cast<int>(strnlen(r.label, kSelectionLabelLength));

    // The square is 18 x 15 unscaled pixels. It is painted black at night and in the chart
    // background colour otherwise, so the symbol looks as it does on the chart.
    const Bounds square{rect.x, rect.y, static_cast<int>(18 * screenScale.horizontal),
                        static_cast<int>((2 + 13) * screenScale.vertical)};
    const platform::Color previous =
        SetForeColor(Night() ? platform::Rgb(0, 0, 0) : RGBToColorRef(chartBackgroundColor));
    DrawRectangle(square, 0);
    // Restores the caller's foreground colour, so the label and any later drawing are not left in
    // the square's colour.
    SetForeColor(previous);
    // The symbol is centred 7 scaled pixels into the square; the label starts 20 scaled pixels
    // from the left edge, to the right of the square.
    DrawChartRowSymbol(r, rect.x + static_cast<int>(7 * screenScale.horizontal),
                       rect.y + static_cast<int>(7 * screenScale.vertical));
    const int labelX = rect.x + static_cast<int>(20 * screenScale.horizontal);
    // Records of catalog code 28 draw their label through DrawBrightStarLabel by object number,
    // not from their stored label.
    if (r.catalogCode == 28)
        DrawBrightStarLabel(r.objectNumber, labelX, rect.y + 1, 1);
    else
        DrawString(r.label, length, labelX, rect.y + 1);
}

void DrawChartRowSymbol(const SelectionRecord& r, int x, int y) {
    if (r.typeCode == kTypeStar) {
        // magnitude10 / 10 truncates toward zero: a value of 45 gives class 4, or 5 at dpi factor
        // 1. A value of -5 gives 0.
        const int sizeClass = r.magnitude10 / 10 + (GetDpiFactor() == 1 ? 1 : 0);
        DrawStar(nullptr, ChartTableLevel(chartZoom), sizeClass, r.flagValue, x, y);
    } else if (r.typeCode == kTypePlanet) {
        // Planets pick their symbol by object number; every other type passes 0 and is drawn by
        // its type code alone.
        DrawObjectSymbol(kTypePlanet, r.objectNumber, x, y);
    } else {
        DrawObjectSymbol(r.typeCode, 0, x, y);
    }
}

void DrawPopupIconItem(int row, Bounds rect) {
    // Chooses the base by night mode alone, whatever the background.
    DrawBitmapTransparent((ChartSetting(pref::nightMode) == 0 ? 1682 : 2008) + row, rect.x, rect.y);
}
