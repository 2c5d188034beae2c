#include "chart/scope_cursor.h"

#include <cmath>
#include <cstdint>

#include "astro/horizontal.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/pointing_place.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_commands.h"
#include "chart/chart_form.h"
#include "chart/chart_tap.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/popup_lists.h"
#include "shell/form_dispatcher.h"
#include "shell/utilities.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_redraw.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"

ChartScopeState chartScope;

namespace {

constexpr int kScopeIcon = 5084;
constexpr unsigned kFollowTimerMs = 250;
// A mount read that failed: no position to show, and what the user can check.
constexpr const char* kNoMountPosition = "No position from the mount";
constexpr const char* kNoMountPositionHelp =
    "Check that the mount is on and its cable plugged in, and its drive and port on Preference 1/7.";

// The scope cursor's save-under: 50 x 15 (x dpi factor), its corner 8 x dpi factor up and
// left of the cursor's point.
DrawWindow* scopeUnder = nullptr;
// Where the mount stood when a tap lifted its cursor: read there again, only the cursor is
// drawn again, and the lines keep what the tap told of its find.
double liftedRa = -1000.0;
double liftedDec = -1000.0;
int underX = 0;
int underY = 0;

int Dpi() { return GetDpiFactor(); }

void PutBackUnder() {
    if (!scopeUnder) return;
    if (DrawWindow* target = GetCurrentDrawWindow())
        CopyBits(scopeUnder, target, Bounds{0, 0, scopeUnder->width, scopeUnder->height}, underX, underY, 0);
    chartScope.cursorShown = 0;
}

void SaveUnder(int x, int y) {
    DrawWindow* target = GetCurrentDrawWindow();
    const int g = Dpi();
    underX = x - 8 * g;
    underY = y - 8 * g;
    if (!target) return;
    if (!scopeUnder) scopeUnder = CreateOffscreen(50 * g, 15 * g);
    if (!scopeUnder) return;
    CopyBits(target, scopeUnder, Bounds{underX, underY, scopeUnder->width, scopeUnder->height}, 0, 0, 0);
    chartScope.cursorShown = 1;
}

// The cursor colour of the chart: its second cursor colour on a white background by day,
// else the first.
platform::Color CursorColour() {
    const bool white = preferences.word[pref::chartBackground] == 1 && preferences.word[pref::nightMode] == 0;
    return white ? platform::Rgb(0, 0, 0) : platform::Rgb(255, 64, 64);
}

// A ring with a cross through it, and the word "Scope" beside it, inside the save-under.
void DrawScopeMark(int x, int y) {
    const int g = Dpi();
    const platform::Color previous = SetForeColor(CursorColour());
    DrawCircle(x, y, 6 * g);
    DrawLine(x - 7 * g, y, x - 2 * g, y);
    DrawLine(x + 3 * g, y, x + 8 * g, y);
    DrawLine(x, y - 7 * g, x, y - 2 * g);
    DrawLine(x, y + 3 * g, x, y + 7 * g);
    SetForeColor(previous);
    const platform::Color previousText = SetTextColor(CursorColour());
    const int transparent = SetTextTransparent(1);
    DrawString("Scope", 5, x + 9 * g, y - 6 * g);
    SetTextTransparent(transparent);
    SetTextColor(previousText);
}

void ShowFollowIcon() {
    DrawBitmapScaled(kScopeIcon, 0, static_cast<int>(24 * screenScale.vertical), GetDpiFactor() * 0.25);
}

// The chart re-centred on the mount's place, the chart's object as MountObjectPlace keeps it.
void RecentreOnScope(double ra, double dec) {
    FreeChartBitmaps();
    chartForm.panX = chartForm.panY = 0;
    // A bare sky point: nothing of the object shown before stays with the mount's place.
    ChartView view{};
    view.ra = static_cast<float>(ra);
    view.dec = static_cast<float>(dec);
    SetChartView(&view);
    if (ChartMode() >= kChartModeWholeSky) {
        CentreChartSkyViewOn(CurrentObserver(), CurrentInstant(CurrentObserver()), ra, dec);
        TurnChartToObject();  // the mount's place, which the view keeps in its middle
    }
    // No row is the chart's object now: the object forms and the chart's information read
    // the list's position as its record.
    SelectChartRow(-1);
    SetSelectionPosition(-1);
    MarkChartRecentred();
    // The drawing forgets the cursor's area: the next read draws it in the new picture.
    DrawChartTurnedToCentre();
    ++chartScope.recentres;
}

// The object slot of the object pages holds the mount's place while it is followed.
void SetScopeSlot(double ra, double dec) {
    ObjectRef slot{};
    slot.type = 0;
    slot.ra = static_cast<float>(ra);
    slot.dec = static_cast<float>(dec);
    SetCurrentObject(slot);
}

bool Inside(const Bounds& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

// The mount's place as the chart's object: the catalog place a GoTo at the instant of the
// read sends the mount to, so that a mount sent to a star stands on the star and is told
// as it is, its refraction taken off.
void MountObjectPlace(double ra, double dec, double* objectRa, double* objectDec) {
    const Observer observer = CurrentObserver();
    CatalogPlaceOfPointing(observer, DeviceClockInstant(observer), ra, dec, objectRa, objectDec);
}

// The sky views (modes 2 to 4): the cursor at the mount's place in the view the chart drew
// last, with the status line; outside the view less its bottom band (and the toolbar's
// strip), or on its far side, the chart re-centres on the mount. (catalogRa, catalogDec)
// is the mount's place in the chart's frame (MountObjectPlace), where the cursor is drawn;
// with `tellPlace` the status line tells it.
void FollowOnSkyView(double catalogRa, double catalogDec, bool tellPlace) {
    const SkyViewState& st = skyViewState;
    const int g = Dpi();
    Bounds usable = st.rect;
    usable.height -= 20 * g;
    if (ChartSetting(pref::hideToolBar) == 0) usable.width -= 11 * g;
    const int flag = ChartMode() == kChartModeEquatorialSky ? 0 : 1;
    std::int32_t x = 0, y = 0;
    const bool seen = skyCacheKey.horizonFlag == flag && st.view.scaleX != 0 &&
                      SkyViewProjectPoint(st.view, HoursToFixedAngle(catalogRa), DegreesToFixedAngle(catalogDec), &x, &y);
    x += st.view.originX;
    y += st.view.originY;
    if (!seen || !Inside(usable, x, y)) {
        RecentreOnScope(catalogRa, catalogDec);
        return;
    }
    SetScopeSlot(catalogRa, catalogDec);
    if (chartScope.cursorShown) PutBackUnder();
    SaveUnder(x, y);
    chartScope.x = x;
    chartScope.y = y;
    ClipRectangle(st.rect);
    DrawScopeMark(x, y);
    ResetClip();
    if (!tellPlace || ChartSetting(pref::hideInfoBar) != 0) return;
    // The status line says where the mount points, in the mount's own axes, in place of the
    // whole lines before, as the chart tells the place it stands on.
    const bool altAz = ChartSetting(pref::mountType) != 0;
    SkyStatusPlace place{};
    ChartReadoutPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), kCatalogNone, catalogRa, catalogDec,
                      &place.ra, &place.dec, &place.altitude, &place.azimuth);
    SkyViewOptions options = ChartSkyViewOptions();
    options.altAzGrid = altAz ? 1 : 0;
    const int transparent = SetTextTransparent(0);
    ReplaceSkyViewStatus(st.rect, nullptr, place, options);
    SetTextTransparent(transparent);
}

// The chart's current object, or null when it has none.
bool HasCurrentObject(ChartView* view) {
    GetChartView(view);
    return view->type != 0 || view->catalog != 0;
}

void LocalSiderealTimeNow(double* lst) {
    const Observer observer = CurrentObserver();
    *lst = LocalSiderealTime(observer, DeviceClockInstant(observer));
}

void ToggleFollowing() {
    const platform::Window form = chartForm.window;
    if (scopeTracking && platform::IsWindow(form)) platform::KillTimer(form, kChartTimerId);
    if (scopeTracking)
        StopScopeTracking();
    else
        StartScopeTracking();
    if (scopeTracking) {
        if (!ChartScopeConnect()) {
            StopScopeTracking();
            return;
        }
        if (platform::IsWindow(form)) platform::SetTimer(form, kChartTimerId, kFollowTimerMs);
        chartScope.savedStars = ChartSetting(pref::starsShown);
        chartScope.previousRa = chartScope.previousDec = 0.0;
        DrawChart();
        return;
    }
    SetPreferenceWord(pref::starsShown, chartScope.savedStars);
    ChartScopeDisconnect();
    RemoveScopeCursor();
    // The clock of the chart goes on at its usual pace.
    if (platform::IsWindow(form)) platform::SetTimer(form, kChartTimerId, ChartTimerPeriod());
    DrawChart();
}

}  // namespace

void RemoveScopeCursor() {
    if (chartScope.cursorShown) PutBackUnder();
    DeleteOffscreen(scopeUnder);
    scopeUnder = nullptr;
    chartScope.cursorShown = 0;
}

void LiftScopeCursor() {
    if (chartScope.cursorShown) PutBackUnder();
    liftedRa = chartScope.previousRa;
    liftedDec = chartScope.previousDec;
    chartScope.previousRa = chartScope.previousDec = -1000.0;
}

void ForgetScopeCursorArea() {
    liftedRa = liftedDec = -1000.0;
    chartScope.cursorShown = 0;
    chartScope.previousRa = chartScope.previousDec = -1000.0;
}

int FollowScopeOnChart(float raIn, float decIn) {
    double ra = raIn, dec = decIn;
    if (raIn == 0.0f && decIn == 0.0f) {
        if (!ChartScopeGetPosition(&ra, &dec)) {
            ShowMessage("fail scope", kNoMountPositionHelp);
            StopScopeTracking();
            ChartScopeDisconnect();
            return 0;
        }
    }
    if (ra == chartScope.previousRa && dec == chartScope.previousDec) return 0;
    // The mount where it stood when a tap lifted its cursor: the cursor alone comes back.
    const bool tellPlace = !(ra == liftedRa && dec == liftedDec);
    liftedRa = liftedDec = -1000.0;
    chartScope.previousRa = chartScope.ra = ra;
    chartScope.previousDec = chartScope.dec = dec;
    // Every drive reports where it points (the refracted place of date a GoTo sent it to,
    // or an encoder's axes through the horizon now): the chart draws it at the catalog place
    // a GoTo sends there, on the star a GoTo sent it to, not as a catalog place to be
    // precessed again nor with the refraction in it.
    double catalogRa = 0.0, catalogDec = 0.0;
    MountObjectPlace(ra, dec, &catalogRa, &catalogDec);

    if (ChartMode() >= kChartModeWholeSky) {
        FollowOnSkyView(catalogRa, catalogDec, tellPlace);
        ShowFollowIcon();
        platform::MarkScreenChanged();
        return 1;
    }

    std::int32_t p = 0, q = 0;
    if (!ProjectHorizontalPoint(chartClock.siderealTime, static_cast<float>(catalogRa), static_cast<float>(catalogDec),
                                &p, &q))
        return 0;
    std::int32_t x = 0, y = 0;
    PlaneToPixel(p, q, &x, &y);
    const Bounds& area = chartState.chartRect;
    const int margin = 20 * Dpi();
    if (x - area.x <= margin || y - area.y <= margin || area.x + area.width - 1 - x <= margin ||
        area.y + area.height - 1 - y <= margin) {
        RecentreOnScope(catalogRa, catalogDec);
        ShowFollowIcon();
        return 1;
    }
    SetScopeSlot(catalogRa, catalogDec);
    if (chartScope.cursorShown) PutBackUnder();
    SaveUnder(x, y);
    chartScope.x = x;
    chartScope.y = y;
    DrawScopeMark(x, y);
    if (tellPlace) {
        ChartView here = currentObject.object;
        PutBackChartInfoLinesArea();
        DrawChartInfoLines(CurrentObserver(), CurrentInstant(CurrentObserver()), chartClock.siderealTime, &here);
    }
    ShowFollowIcon();
    platform::MarkScreenChanged();
    return 1;
}

void ShowScopeMoveOnChart(int bitmapId, double raHours, double decDeg) {
    if (!platform::IsWindow(chartForm.window)) return;
    const platform::Dc dc = platform::GetWindowDc(chartForm.window);
    SetDrawTarget(chartForm.window, dc);
    if (scopeTracking) FollowScopeOnChart(static_cast<float>(raHours), static_cast<float>(decDeg));
    if (bitmapId) DrawBitmap(bitmapId, 0, static_cast<int>(24 * screenScale.vertical));
    platform::MarkScreenChanged();
    platform::PresentScreen();
    platform::ReleaseDc(chartForm.window, dc);
}

void CentreChartOnScope() {
    double lst = 0.0;
    LocalSiderealTimeNow(&lst);
    if (preferences.word[pref::scopeDrive] == 0) {
        ShowMessage("No drive selected.", "");
        return;
    }
    double ra = 0.0, dec = 0.0;
    // The chart stays where it is unless the mount told where it points: a failed read is
    // no position at RA 0, Dec 0. A failed connect was told by the mount's driver.
    if (!ChartScopeConnect()) return;
    const unsigned read = ChartScopeGetPosition(&ra, &dec);
    ChartScopeDisconnect();
    if (!read) {
        ShowMessage(kNoMountPosition, kNoMountPositionHelp);
        return;
    }
    const int mode = preferences.word[pref::chartMode];
    if (mode <= 1 && ComputeAltitude(lst, ra, dec, CurrentObserver().site.latitude) < 0.0) {
        ShowMessage("Your scope doesn't seem to point to the sky", "Check your location information and current time.");
        return;
    }
    // The mount's place becomes the chart's object, kept as the catalog place a GoTo sends
    // there; the chart then centres on it.
    double objectRa = 0.0, objectDec = 0.0;
    MountObjectPlace(ra, dec, &objectRa, &objectDec);
    if (mode > 1) CentreChartSkyViewOn(CurrentObserver(), CurrentInstant(CurrentObserver()), objectRa, objectDec);
    ChartView view{};
    view.ra = static_cast<float>(objectRa);
    view.dec = static_cast<float>(objectDec);
    SetChartView(&view);
    if (mode > 1) TurnChartToObject();  // the mount's place, which the view keeps in its middle
    SelectChartRow(-1);
    SetSelectionPosition(-1);
    SetChartObjectChosen(true);
    // The list button names what the status line tells, the mount's place, which is no row
    // of the list (a find near it below names its own).
    if (GetCurrentFormId() == FormNumber(FormId::Chart) && platform::IsWindow(GetActiveForm()))
        SetPopupLabel(kObjectPopupTrigger, "???");
    chartForm.panX = chartForm.panY = 0;
    if (mode <= 1) {
        // What lies within a few pixels of where the chart draws the mount becomes the
        // chart's object; with nothing there the object is the mount's own place, not the
        // pixel's.
        std::int32_t p = 0, q = 0, x = 0, y = 0;
        if (ProjectHorizontalPoint(chartClock.siderealTime, static_cast<float>(objectRa), static_cast<float>(objectDec),
                                   &p, &q)) {
            PlaneToPixel(p, q, &x, &y);
            ChartTapFind find = FindNearestChartObject(x, y, 3 * Dpi());
            if (find.kind == ChartTapFind::Kind::Place) {
                find.object.ra = view.ra;
                find.object.dec = view.dec;
            }
            SelectChartTapFind(find);
        }
    }
    FreeChartBitmaps();
    DrawChart();
}

void ChartScopePopupCommand(int row) {
    using namespace scope_popup;
    switch (row) {
    case kTwoStarAlignment: GotoForm(FormId::TwoStarAlignment); return;
    case kNStarAlignment: GotoForm(FormId::NStarAlignment); return;
    case kGotoObject: GotoChartObject(); return;
    case kGetScopePosition: CentreChartOnScope(); return;
    case kScopeAssistant:
        if (ChartIsEncoderDrive()) ChartClearEncoderTarget();
        ChartOpenScopeControl(1);
        return;
    case kFollowMount: ToggleFollowing(); return;
    case kImprovePointing: {
        // The row the chart shows at start was nobody's choice, as for the GoTo.
        ChartView view{};
        if (!ChartObjectChosen() || !HasCurrentObject(&view)) {
            ShowMessage("No Object or Star selected.", "");
            return;
        }
        ChartAddObjectAsAlignStar();
        return;
    }
    case kChangeScope:
        ChartClearSerialAuxFlag();
        PushFormHistory(FormId::PreferencePage1);
        GotoForm(FormId::PreferencePage1);
        return;
    case kSyncCoord: SyncChartObject(); return;
    default: return;
    }
}
