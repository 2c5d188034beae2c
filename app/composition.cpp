#include "app/composition.h"

#include "app/app_forms.h"
#include "catalog/selection_hooks.h"
#include "chart/chart_forms.h"
#include "chart/scope_cursor.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "eclipses/eclipses_forms.h"
#include "moon/moon_forms.h"
#include "objects/list_manager_form.h"
#include "objects/object_form_links.h"
#include "objects/objects_forms.h"
#include "objects/objects_services.h"
#include "objects/observer_log_form.h"
#include "planets/jupiter_view.h"
#include "planets/orbit_assistant.h"
#include "planets/planet_view_form.h"
#include "planets/planets_forms.h"
#include "planets/planets_services.h"
#include "planets/red_spot.h"
#include "planets/saturn_view.h"
#include "satellites/satellites_forms.h"
#include "scope/assistant_links.h"
#include "scope/chart_align_star.h"
#include "scope/encoder_boxes.h"
#include "scope/mount_dispatcher.h"
#include "scope/scope_control_form.h"
#include "scope/scope_forms.h"
#include "scope/serial_port.h"
#include "settings/settings_forms.h"
#include "settings/twilight_form.h"
#include "shell/form_dispatcher.h"
#include "shell/message_box.h"
#include "shell/shell_forms.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_overlays.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_state.h"
#include "sky/globe/map_textures.h"
#include "sky/observing/drawing/object_pictures.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"
#include "sky/engine/star_layers.h"

void ComposeProgram() {
    // Once per process: a second start of the program in the same process (tests) keeps
    // what was installed and registered, and any stand-in a test put in place.
    static bool composed = false;
    if (composed) return;
    composed = true;
    InstallShellReportHooks();
    // A new observing time changes the limiting magnitudes of the searches.
    SetObservingTimeChangedHook([] { UpdateCriteriaLimits(CurrentObserver()); });
    // The selection reaches the chart, the orbit computation and the device's date order.
    SelectionHooks selection;
    selection.selectChartObject = &HandObjectToChart;
    selection.invalidateSelectionProjection = &InvalidateSelectionProjection;
    selection.computeCometPosition = &ComputeCometPosition;
    selection.formatDate = &FormatDate;
    SetSelectionHooks(selection);
    // The chart reaches the mount, the object search and the map views.
    ChartLinks chart;
    chart.isEncoderDrive = &IsEncoderDrive;
    chart.freeMapImages = &FreeMapImages;
    chart.initSelectionCriteria = [](int typeClass, int kind, int type) {
        InitSelectionCriteria(CurrentObserver(), typeClass, kind, type);
    };
    chart.scopeSetRate = [](int rate) { ScopeSetRate(rate); };
    chart.scopeConnect = [] { return ScopeConnect(CurrentObserver()); };
    chart.scopeDisconnect = &ScopeDisconnect;
    chart.scopeGetPosition = [](double* raHours, double* decDeg) {
        return ScopeGetPosition(CurrentObserver(), raHours, decDeg);
    };
    chart.scopeSync = [](double raHours, double decDeg, int mode) {
        return ScopeSync(CurrentObserver(), raHours, decDeg, mode);
    };
    chart.scopeGoto = [](double raHours, double decDeg, int mode) { ScopeGoto(CurrentObserver(), raHours, decDeg, mode); };
    chart.openScopeControl = [](int connectFirst) { OpenScopeControl(CurrentObserver(), connectFirst); };
    chart.moveScopeWhileKeyHeld = &MoveScopeWhileKeyHeld;
    chart.telescopeEmulated = [] { return telescopeEmulation != 0; };
    chart.clearEncoderTarget = [] { SetEncoderTarget(0.0, -100.0); };
    chart.clearSerialAuxFlag = &ClearSerialAuxFlag;
    chart.setListManagerMode = &SetListManagerMode;
    chart.runObjectSelection = [](int typeClass, int kind, int type) {
        RunObjectSelection(CurrentObserver(), typeClass, kind, type);
    };
    chart.computeLimitingMagnitude = [] { UpdateCriteriaLimits(CurrentObserver()); };
    // "Improve Pointing": the chart's current object joins the N-star table.
    // A listed object is taken as its row of the list (its number, label and, for a body,
    // its BodyIndex), as the N-star form's own pick takes it.
    chart.addChartObjectAsAlignStar = [] {
        const Observer observer = CurrentObserver();
        ChartView view{};
        GetChartView(&view);
        if (view.type == 0 && view.catalog == 0) {
            AddChartObjectAsAlignStar(observer, nullptr);
            return;
        }
        ObjectRef picked{};
        int row = -1;
        AddChartObjectAsAlignStar(observer, GetChartPick(&picked, &row) ? &picked : &view);
    };
    // The chart marks listed objects that have a picture and shows it on a tap.
    chart.showObjectPicture = &ShowObjectPicture;
    chartFindObjectPicture = &FindObjectPicture;
    chart.openObserverLogNew = &OpenObserverLogNew;
    SetChartLinks(chart);
    // The mount opens the ScopeControl form, unless the chart is following it.
    MountDispatchLinks mount;
    mount.chartFollowsMount = [] { return GetCurrentFormId() == FormNumber(FormId::Chart) && scopeTracking != 0; };
    SetMountDispatchLinks(mount);
    // The hand paddle shares the chart's following flag.
    ScopeControlLinks paddle;
    paddle.tracking = [] { return scopeTracking; };
    paddle.setTracking = [](int on) {
        if (on)
            StartScopeTracking();
        else
            StopScopeTracking();
    };
    paddle.showOnChart = &ShowScopeMoveOnChart;
    // The paddle's and the N-star form's views: an embedded view, the compass by the
    // caller's choice.
    paddle.drawSkyViewInto = [](DrawWindow*& offscreen, const Bounds& area, double raHours, double decDeg, int field,
                                bool compass) {
        SkyViewOptions options = EmbeddedSkyViewOptions();
        options.hideCompass = compass ? 0 : 1;
        return DrawEmbeddedSkyView(CurrentObserver(), CurrentInstant(CurrentObserver()), offscreen, area, raHours, decDeg, field, options);
    };
    SetScopeControlLinks(paddle);

    // The observing assistants of the telescope folder. Their finder chart comes from the
    // sky views, for the observing instant; their candidate stars from the object search.
    AssistantLinks assistants;
    assistants.drawFinderChart = [](const ObjectRef& object, int zoomLevel, const Bounds& area) {
        const ObservingDateTime& t = observingDateTime;
        DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour, t.minute), object, nullptr, area, zoomLevel);
    };
    assistants.runObjectSelectionQuiet = [](int typeClass, int kind, int type) {
        RunObjectSelectionQuiet(CurrentObserver(), typeClass, kind, type);
    };
    // The N-star list labels bright stars as the chart does; its pick opens the chart at
    // the device time.
    assistants.drawBrightStarLabel = [](int starNumber, int x, int y) { DrawBrightStarLabel(starNumber, x, y, 1); };
    assistants.setChartTime = [](const Observer& observer, const Instant& t) {
        SetSkyDateTime(observer, t, nullptr);
    };
    assistants.chartObject = [](ObjectRef* out) {
        GetChartView(out);
        return !(out->type == 0 && out->catalog == 0);
    };
    // The record's row, rebuilt for the chart type the pick opens, becomes the chart's
    // object.
    assistants.offerChartRecord = [](int record) { MakeChartRowCurrent(BuildObjectPopupIndex(record)); };
    SetAssistantLinks(assistants);
    // The object information form reaches the telescope, the planet views and the orbit
    // assistant through its links; the darkness graph joins them when its folder provides it.
    ObjectFormLinks objectLinks;
    objectLinks.scopeGoto = [](double raHours, double decDeg, int mode) {
        ScopeGoto(CurrentObserver(), raHours, decDeg, mode);
    };
    objectLinks.selectMarsView = &SelectMarsAssistant;
    objectLinks.selectJupiterView = &SelectJupiterAssistant;
    objectLinks.selectSaturnView = &SelectSaturnAssistant;
    objectLinks.redSpotTransits = [](const Observer& observer, const Instant& date, int hours[3], int minutes[3]) {
        ComputeRedSpotTransits(observer, date, hours, minutes);
    };
    // The planets are drawn as the planet view shows them: its zoom, orientation and colours.
    // Jupiter's view runs from the band's top to the foot of the screen above the buttons.
    objectLinks.drawJupiter = [](const Observer& observer, const Instant& at, Bounds band) {
        DrawJupiter(band.width, band.y, observer, at, nullptr, nullptr, nullptr, 1, planetView.xSign,
                    planetView.ySign);
    };
    objectLinks.drawSaturn = [](const Instant& at, Bounds band) {
        SetPlanetColors();
        platform::Color colours[kSatelliteColourCount];
        GetSatelliteColors(colours);
        double x[kSaturnViewMoons], y[kSaturnViewMoons];
        int codes[kSaturnViewMoons];
        DrawSaturn(at, band.x, band.y, band.width, band.height, x, y, codes, kSaturnSatellites, colours,
                   planetView.xSign, planetView.ySign);
    };
    objectLinks.setCurrentComet = &SetCurrentCometIndex;
    objectLinks.setOrbitPage = &SetOrbitFormView;
    objectLinks.openDarknessForm = &OpenDarknessForm;
    SetObjectFormLinks(objectLinks);

    // Every folder declares its own forms.
    RegisterAppForms();
    RegisterShellForms();
    RegisterChartForms();
    RegisterScopeForms();
    RegisterObjectsForms();
    RegisterMoonForms();
    RegisterPlanetsForms();
    RegisterEclipsesForms();
    RegisterSatellitesForms();
    RegisterSettingsForms();
}
