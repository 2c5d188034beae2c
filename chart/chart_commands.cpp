#include "chart/chart_commands.h"

#include <cstdio>
#include <cstring>

#include "astro/constellation_boundaries.h"
#include "astro/horizontal.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/object_types.h"
#include "catalog/pointing_place.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_form.h"
#include "chart/chart_shift.h"
#include "chart/chart_tap.h"
#include "chart/scope_cursor.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "shell/date_time_form.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/position_dialog.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_overlays.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_redraw.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"

using namespace chartctl;

int chartInputNumber = 1;

namespace {

void Toggle(int word) { SetPreferenceWord(word, ChartSetting(word) ? 0 : 1); }

void OpenPushed(FormId formId) {
    PushFormHistory(formId);
    GotoForm(formId);
}

void EditChartDateTime() {
    ObservingDateTime t = observingDateTime;
    if (preferences.word[pref::timeUpdateMode] == 0) {
        const Instant now = DeviceClockInstant(CurrentObserver());
        t = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        SetObservingInstant(t);
    }
    int y = t.year, mo = t.month, d = t.day, h = t.hour, mi = t.minute, s = t.second;
    if (EditDateTime(&y, &mo, &d, &h, &mi, &s)) {
        SetObservingDateTime(y, mo, d, h, mi, 0);
        const Observer observer = CurrentObserver();
        UpdateObjectEphemeris(observer, MakeInstant(observer, y, mo, d, h, mi, 0));
        UpdateCurrentTime(observer, 1);
    }
    DrawChart();
}

void Recentre() {
    FreeChartBitmaps();
    if (ChartMode() == kChartModeSkyMap) {
        MarkChartRecentred();
        MarkChartForRedraw();
        DrawChartTurnedToCentre();
        return;
    }
    DrawChart();
}

// The place of date (hours, degrees) at the middle of the chart, as the chart's info and
// status lines tell places: the chart's object's own where the chart looks at it, else the
// middle's.
void ChartMiddleOfDate(double* ra, double* dec) {
    const Observer observer = CurrentObserver();
    double altitude = 0.0, azimuth = 0.0;
    if (ChartMode() >= kChartModeWholeSky) {
        // The sky views keep their centre as a direction of the frame they draw (the
        // horizon's turned against the azimuth, or the equator's), not as an azimuth.
        ChartSkyViewMiddleOfDate(observer, CurrentInstant(observer), ra, dec, &altitude, &azimuth);
        return;
    }
    // The sky map and the horizon view centre on their object (the horizon view a little
    // lower when it keeps its horizon in the picture) until the user moves the chart.
    const ChartView& view = chartViews[0].view;
    int catalog = static_cast<int>(view.catalog);
    double placeRa = view.ra, placeDec = view.dec;
    if (chartForm.panX != 0 || chartForm.panY + chartForm.liftY != 0) {
        float fra = 0.0f, fdec = 0.0f;
        PixelToSky(chartState.width / 2, chartState.height / 2, &fra, &fdec);
        placeRa = fra;
        placeDec = fdec;
        catalog = kCatalogNone;
    }
    ChartReadoutPlace(observer, CurrentInstant(observer), catalog, placeRa, placeDec, ra, dec, &altitude, &azimuth);
}

// The chart's middle on a place of no row: the list's choice and the pan are dropped.
void CentreOnBarePlace(double ra, double dec) {
    ChartView place{};
    place.ra = static_cast<float>(ra);
    place.dec = static_cast<float>(dec);
    SetChartView(&place);
    SelectChartRow(-1);
    SetSelectionPosition(-1);
    chartForm.panX = chartForm.panY = 0;
}

// Modes 0 and 1 centre on the current object: a place away from it (by more than an arc
// minute) becomes the current object, a bare sky position outside the list. True when it
// did.
bool CentreOnPlace(double ra, double dec) {
    const ChartView& current = chartViews[0].view;
    if (AngularSeparation(current.ra, current.dec, ra, dec) * 60.0 < 1.0) return false;
    CentreOnBarePlace(ra, dec);
    return true;
}

// The sky map and the horizon view show the sky above the horizon alone. The middle of a
// sky view that faces the horizon lies on it (or below it, turned down), and rounding
// through the views' frames puts it on either side: that place is taken in the same
// direction a little above the horizon, so that the new chart type faces the same way
// rather than falling back to the zenith. Catalog places, at the chart's instant.
void KeepAboveHorizon(double* ra, double* dec) {
    constexpr double kLiftDegrees = 0.01;
    const Observer observer = CurrentObserver();
    const double lst = chartClock.siderealTime, latitude = observer.site.latitude;
    double r = *ra, d = *dec;
    ChartPlaceToDate(&r, &d);
    if (ComputeAltitude(lst, r, d, latitude) >= kLiftDegrees) return;
    const double azimuth = ComputeAzimuth(lst, r, d, latitude);
    HorizontalToEquatorial(observer, lst, azimuth * kDegToRadRounded, kLiftDegrees * kDegToRadRounded, ra, dec);
    ChartPlaceFromDate(ra, dec);
}

// Whether the chart type shows a place of date (hours, degrees) at the chart's instant: the
// sky map, the horizon view and the visible sky show the sky above the horizon alone.
bool ShowsPlace(double ra, double dec) {
    const int mode = ChartMode();
    if (mode == kChartModeWholeSky || mode == kChartModeEquatorialSky) return true;
    return ComputeAltitude(chartClock.siderealTime, ra, dec, CurrentObserver().site.latitude) >= 0.0;
}

void ShowObjectRow() {
    RefreshObjectPopup();
    SetPopupList(kObjectsTrigger, kObjectsList, chartSelectionIndex);
}

void ChooseObjectRow() {
    const int row = GetListSelection(kObjectsList);
    // Only a bubble on the chart has an area to put back; none is a normal state, not a fault.
    if (chartState.bubble.bitmap)
        RestoreBubbleArea(chartState.bubble.x, chartState.bubble.y, &chartState.chartRect, GetCurrentDrawWindow());
    FreeChartBitmaps();
    if (row != chartSelectionIndex) MarkChartForRedraw();
    chartForm.panX = chartForm.panY = 0;
    // The row chosen is the list's current position and the chart's current object (the
    // GoTo target), as a tap on a listed object makes it; every chart type looks at it.
    if (!MakeChartRowCurrent(row)) SelectChartRow(row);
    DrawChart();
}

int OrientationWord(int zoom) { return pref::chartFlip + (zoom >= 10 ? 9 : zoom); }

void ChooseOrientation() {
    const int row = GetListSelection(kViewList);
    if (row < 0) return;
    SetPopupIcon(GetActiveForm(), kViewTrigger, OrientationIcon(row), 1, 0);
    MarkChartForRedraw();
    SetPreferenceWord(OrientationWord(chartZoom), row);
    DrawChart();
}

void ChooseZoom() {
    const int row = GetListSelection(kZoomList);
    if (row < 0) return;
    if (scopeTracking) RemoveScopeCursor();
    chartForm.panX = chartForm.panY = 0;
    if (row != chartZoom) MarkChartForRedraw();
    SetChartZoom(row);
    DrawChartWithoutGauge();
    SetPopupIcon(GetActiveForm(), kViewTrigger,
                 OrientationIcon(preferences.word[pref::chartFlip + (chartZoom < 9 ? chartZoom : 9)]), 1, 0);
    SetPreferenceWord(pref::chartZoom, chartZoom);
}

void ChooseFilter() {
    const int row = GetListSelection(kFilterList);
    if (row < 0) return;
    SetChartFilterRow(row);
    switch (row) {
    case 8:
        SetChartFilterRow(0);
        SetPopupList(kFilterTrigger, kFilterList, 0);
        GotoForm(FormId::NightTripper);
        return;
    case 9:
    case 10:
        SetChartFilterRow(0);
        SetPopupList(kFilterTrigger, kFilterList, 0);
        ChartSetListManagerMode(row == 9 ? 0 : 1);
        GotoForm(FormId::ListManager);
        return;
    default:
        break;
    }
    ApplyChartTypeFilterRow(row);
    if (row == kFilterRowClearList) {
        SetChartFilterRow(0);
        SetPopupList(kFilterTrigger, kFilterList, 0);
    }
    if (row < 8) DrawChart();
}

}  // namespace

// ---- The GoTo and the sync -------------------------------------------------------------------

namespace {

// The number of the chart's object in its own catalog (a listed body's record holds its
// body number and a comet's its record).
int CatalogNumber(const ChartView& view) { return static_cast<int>(CataloguedChartObject(view).number); }

bool IsSun(const ChartView& view) { return view.type == kTypePlanet && CatalogNumber(view) == 0; }

// The chart's object as its catalog numbers it, or false (told) when nobody chose it: the
// row the chart shows at start was nobody's choice, and the mount is neither sent there nor
// synced on it.
bool ChosenChartObject(ObjectRef* object) {
    if (!ChartObjectChosen()) {
        ShowMessage("Please select at least one object.", "");
        return false;
    }
    GetChartView(object);
    object->number = static_cast<std::uint32_t>(CatalogNumber(*object));
    return true;
}

// Where a telescope sees the object now, whatever instant the chart shows: a body from the
// site (the Moon's parallax alone is a degree), everything refracted, of date once.
void PointingPlaceNow(const ObjectRef& object, double* ra, double* dec) {
    const Observer observer = CurrentObserver();
    double altitude = 0.0, azimuth = 0.0;
    ComputePointingPlace(observer, DeviceClockInstant(observer), object, ra, dec, &altitude, &azimuth);
}

}  // namespace

void GotoChartObject() {
    ObjectRef object;
    if (!ChosenChartObject(&object)) return;
    if (IsSun(object)) {
        ShowMessage("Sorry, GoTo to the Sun is disabled.", "");
        return;
    }
    double ra = 0.0, dec = 0.0;
    PointingPlaceNow(object, &ra, &dec);
    ChartScopeGoto(ra, dec, kModeNone);
}

void SyncChartObject() {
    ObjectRef object;
    if (!ChosenChartObject(&object)) return;
    double ra = 0.0, dec = 0.0;
    PointingPlaceNow(object, &ra, &dec);
    ChartScopeSync(ra, dec, kModeNone);
}

// ---- The manual position input -----------------------------------------------------------

void ChartPositionInput(int controlId) {
    const bool equatorial = controlId == kInputEquatorial;
    // The dialog speaks places of date, as the info lines beside it do.
    double ra = 0.0, dec = 0.0;
    ChartMiddleOfDate(&ra, &dec);
    const double lst = chartClock.siderealTime;
    const Observer observer = CurrentObserver();
    char name[kPositionTextIn + 1] = "";
    char first[kPositionTextIn + 1] = "";
    char second[kPositionTextIn + 1] = "";
    if (equatorial) {
        HMSToStr(first, sizeof first, ra);
        DMSToStr(second, sizeof second, dec);
    } else {
        DMSToStr(first, sizeof first, ComputeAzimuth(lst, ra, dec, observer.site.latitude));
        DMSToStr(second, sizeof second, ComputeAltitude(lst, ra, dec, observer.site.latitude));
    }
    int type = kPositionTypeNone;
    // The dialog labels mode 1 "RA"/"Dec" and mode 0 "Az"/"Alt"; its Ok takes only
    // coordinates that read, in their ranges, and they are read here as it read them.
    const int mode = equatorial ? 1 : 0;
    double r = 0.0, d = 0.0;
    if (PositionInput(GetActiveForm(), mode, name, first, second, &type) &&
        ReadPositionCoordinates(mode, first, second, &r, &d) == 0) {
        ObjectRef block{};
        block.catalog = kCatalogUser;
        block.number = static_cast<std::uint32_t>(chartInputNumber++);
        std::snprintf(block.name, sizeof block.name, "%.19s", name);
        block.type = type;
        if (!equatorial) {
            // Degrees typed, radians taken: the place of date under the horizon.
            const double azimuth = r, altitude = d;
            HorizontalToEquatorial(observer, lst, azimuth * kDegToRadRounded,
                                   altitude * kDegToRadRounded, &r, &d);
        }
        const ObservingDateTime& t = observingDateTime;
        const double jd = JulianDay0h(t.year, t.month, t.day) + (t.hour + t.minute / 60.0) / 24.0;
        block.constellation = FindConstellation(r, d, jd);
        const bool shown = ShowsPlace(r, d);
        // The chart keeps the catalog place its lines tell as the place typed.
        ChartCatalogPlaceOfDate(observer, CurrentInstant(observer), &r, &d);
        block.ra = static_cast<float>(r);
        block.dec = static_cast<float>(d);
        if (shown) {
            // The place typed is the chart's object in every chart type, and so the GoTo's.
            // It is no object of a catalog page: the information form tells it as the
            // finder's last object (the group of no catalog).
            HandObjectToChart(block, kGroupOther);
            ShowObjectRow();
        } else {
            // The chart could neither list nor centre it, and a GoTo would still send the
            // mount to the object shown before: the place is not taken.
            ShowMessage("This place is below the horizon and will not be displayed in your current chart.",
                        "Whole Sky and Equatorial Sky show the sky below the horizon.");
        }
    }
    MarkChartForRedraw();
    DrawChart();
}

// ---- The chart menu and the direction popup ----------------------------------------------

void SetChartMenuChoice() {
    const int row = GetListSelection(kMenuList);
    switch (row) {
    case 0: GotoForm(FormId::Home); return;
    case 1: ReleaseChartResources(CurrentObserver()); return;
    case 2: OpenPushed(FormId::PreferencePage3); return;
    case 3: OpenPushed(FormId::PreferencePage4); return;
    case 4: OpenPushed(FormId::PreferencePage5); return;
    default: break;
    }
    if (row < 5 || row > 9) return;
    const int oldMode = ChartMode();
    const int mode = row - 5;
    // The chart keeps the sky point it looks at. The sky views keep their centre in the frame
    // they draw (the horizon's, or the equator's), the sky map and horizon view centre on the
    // current object: the point goes through the catalog place from one to the other.
    double ra = 0.0, dec = 0.0;
    bool ofDate = false;  // a body's or a comet's place
    // The sky map and the horizon view centre on the object, a sky view that keeps it in its
    // middle too: the new view keeps it there.
    const bool onObject = oldMode < kChartModeWholeSky || ChartTurnsToObject();
    // The record of the current row, found again in the rows of the new mode: the rows
    // differ between the modes, so the row's number may name another object there.
    const int current = chartSelectionIndex;
    int keep = current >= 0 && current < selectionList.indexCount ? GetSelectionObject(current) : -1;
    if (oldMode >= kChartModeWholeSky && !onObject) {
        ChartSkyViewCentrePlace(CurrentObserver(), CurrentInstant(CurrentObserver()), &ra, &dec);
    } else {
        // The object itself, not the middle read back from the view's turn and tilt: high up
        // that lies an arc minute or more away, and a tapped place then became another.
        ra = chartViews[0].view.ra;
        dec = chartViews[0].view.dec;
        ofDate = IsPlaceOfDate(static_cast<int>(chartViews[0].view.catalog));
    }
    SetPreferenceWord(pref::chartMode, mode);
    UpdateCurrentTime(CurrentObserver(), 1);
    FreeChartBitmaps();
    if (mode >= kChartModeWholeSky) {
        if (oldMode < kChartModeWholeSky) RefreshSkyProjection(CurrentObserver(), CurrentInstant(CurrentObserver()));
        CentreChartSkyViewOn(CurrentObserver(), CurrentInstant(CurrentObserver()), ra, dec, ofDate);
        if (onObject) TurnChartToObject();
    } else if (oldMode >= kChartModeWholeSky && !onObject) {
        KeepAboveHorizon(&ra, &dec);
        if (CentreOnPlace(ra, dec)) keep = -1;  // the middle of the view is the object now
    }
    const int zoomRow = GetListSelection(kZoomList);
    SetChartZoom(zoomRow >= 0 ? zoomRow : chartZoom);
    RebuildObjectPopup();
    if (keep >= 0) SelectChartRow(BuildObjectPopupIndex(keep));
    DrawChart();
}

namespace {

// The horizon view turned to a compass point, whatever it showed before: first drawn as it
// opens, facing the point with the horizon across its middle, so that the search point 80
// pixels (times the scale) down lies at the same height above the horizon at every pick.
// The nearest object there at a growing radius becomes the chart's object (a search that
// finds nothing leaves that sky position current, with no object and no row), and the view
// keeps facing the point: the object is drawn where it stands, off the middle.
void FaceHorizonDirection(int azimuth) {
    const Observer observer = CurrentObserver();
    double ra = 0.0, dec = 0.0;
    // A hair above the horizon: a place below it would send the view to the zenith.
    HorizontalToEquatorial(observer, chartClock.siderealTime, azimuth * kDegToRadRounded, 0.01 * kDegToRadRounded, &ra,
                           &dec);
    ChartPlaceFromDate(&ra, &dec);
    CentreOnBarePlace(ra, dec);
    DrawChart();

    std::int32_t column = 0, y = 0;
    AltAzToPixel(static_cast<float>(azimuth), 0.0f, &column, &y);
    const int depth = static_cast<int>(80 * screenScale.vertical);
    const int g = GetDpiFactor();
    ChartTapFind find;
    for (int radius : {2 * g, 4 * g, 8 * g}) {
        find = FindNearestChartObject(column, depth, radius);
        if (find.kind != ChartTapFind::Kind::Place) break;
    }
    SelectChartTapFind(find);
    // The drawing takes the chart's object from its row when it has one (a star found is
    // listed under its own record): taken now, it keeps the offset below.
    if (const int record = ChartRowRecord(chartSelectionIndex); record >= 0)
        SetChartViewFromListedRecord(selectionList.records[record]);
    chartForm.panX = WrapChartOffset(find.x - column);
    chartForm.panY = find.y - depth;
}

}  // namespace

void SetChartDirection(int row) {
    if (row < 0 || row > 7) return;
    const int mode = ChartMode();
    if (mode == kChartModeSkyMap) {
        const int angle = -180 + 45 * row;
        RotateChartTables(angle - chartState.rotation);
        SetChartRotation(angle);
        SetProjectionCenter(CurrentObserver(), angle);
    } else if (mode == kChartModeHorizon) {
        FaceHorizonDirection(45 * row);
    } else {
        float azimuth = 0.0f, altitude = 0.0f;
        GetChartCentre(&azimuth, &altitude, nullptr);
        float turned = -45.0f * row;
        while (turned < 0.0f) turned += 360.0f;
        SetChartCentre(turned, altitude);
        SelectChartRow(-1);
    }
    MarkChartForRedraw();
    DrawChart();
}

// ---- Commands and choices ----------------------------------------------------------------

void ShowChartObjectPicture() {
    if (chartSelectionIndex < 0 || chartSelectionIndex >= selectionList.indexCount) return;
    const int record = GetSelectionObject(chartSelectionIndex);
    if (record < 0 || record >= ChartRecordCount()) return;
    char name[40];
    const int catalog = SelectionPictureName(selectionList.records[record], name, sizeof name);
    // Below the title band, and beside the toolbar while it is shown.
    const int top = static_cast<int>(21 * screenScale.vertical);
    const int toolbar = ChartSetting(pref::hideToolBar) == 0 ? static_cast<int>(20 * screenScale.horizontal) : 0;
    if (!ChartShowObjectPicture(name, 0, top, chartState.width - toolbar, chartState.height - top, 0, 0, catalog))
        return;
    WaitPenOrKey();
    DrawChart();
}

int ChartFormCommand(int controlId) {
    chartForm.lastCommand = controlId;
    switch (controlId) {
    case kShowPicture: ShowChartObjectPicture(); return 1;
    case kDisplaySettings: OpenPushed(FormId::PreferencePage5); return 1;
    case kInformation:
    case 1879: ShowChartTapInfo(); return 1;
    case kObserverLog:
    case 1888: ChartOpenObserverLogNew(); return 1;
    case kDateTime:
    case 1878: EditChartDateTime(); return 1;
    case kCentreRequest: OpenFinderForm(FormNumber(FormId::Chart), -1); return 1;
    case kTelrad: Toggle(pref::showTelrad); DrawChart(); return 1;
    case kHideGrid: Toggle(pref::hideGrid); DrawChart(); return 1;
    case kNames: Toggle(pref::showObjNames); DrawChart(); return 1;
    case kDrilldown:
        FindObjectIndexByDec(0);
        Toggle(pref::objDrilldown);
        DrawChart();
        return 1;
    case kToolbar:
        Toggle(pref::hideToolBar);
        if (preferences.word[pref::hideToolBar]) HideChartToolbar();
        else ShowChartToolbar();
        DrawChart();
        return 1;
    case kInputEquatorial:
    case kInputHorizontal: ChartPositionInput(controlId); return 1;
    case kRecentre: Recentre(); return 1;
    case kGoto: GotoChartObject(); return 1;
    case kDistance: chartTap.distanceMode = chartTap.distanceMode ? 0 : 1; return 1;
    case kBack: GoBackForm(); return 1;
    case kDirectionTrigger:
    case kViewTrigger: return 1;
    default: return 0;
    }
}

void ChartFormSelect(int listId) {
    chartForm.lastCommand = listId;
    switch (listId) {
    case kMenuList: SetChartMenuChoice(); return;
    case kDirectionList: {
        const int row = GetListSelection(kDirectionList);
        if (row < 0) return;
        SetPopupList(kDirectionTrigger, kDirectionList, row);
        SetChartDirection(row);
        return;
    }
    case kScopeList: ChartScopePopupCommand(GetListSelection(kScopeList)); return;
    case kObjectsList: ChooseObjectRow(); return;
    case kViewList: ChooseOrientation(); return;
    case kZoomList: ChooseZoom(); return;
    case kFilterList: ChooseFilter(); return;
    default: ChartFormCommand(listId); return;
    }
}
