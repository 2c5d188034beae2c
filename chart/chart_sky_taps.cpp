// The chart's tap in modes 2 to 4, matched against what the last sky-view drawing put
// where (sky/engine/sky_view_taps.cpp holds the search).
#include "chart/chart_sky_taps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/constellation_boundaries.h"
#include "astro/separation.h"
#include "catalog/byte_order.h"
#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_selection.h"
#include "catalog/star_tables.h"
#include "chart/chart_tap.h"
#include "chart/chart_tap_cursor.h"
#include "core/number_text.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_readout.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"
#include "sky/engine/sky_view_internal.h"
#include "sky/engine/star_layers.h"

using namespace skyview;

int IdentifyStellarTap(int x, int y) {
    const int g = TapGrid();
    const SkyView& v = skyViewState.view;
    const int tx = x - v.originX, ty = y - v.originY;
    const SelectionRecord* records = selectionList.records;
    const int count = ChartRecordCount();
    TapHit h = FindDrawnAt(records, count, &SkyViewDrewRecord, tx, ty, ChartTapReach());

    ObjectRef ref;
    int position = -1;
    switch (h.kind) {
        case TapKind::ListedRecord:
            position = FindSelectionPos(h.record);
            // Named by its row, as the sky map names a listed object tapped.
            SetChartViewFromListedRecord(records[h.record]);
            GetChartView(&ref);
            break;
        case TapKind::DrawnObject: ref = ObjectOfEntry(h.object); break;
        case TapKind::BrightStar: ref = BrightStarRef(h.star); break;
        case TapKind::FaintStar: ref = FaintStarRef(h.faint); break;
        case TapKind::Place: {
            std::int32_t ra = 0, dec = 0;
            ScreenToSky(v, tx, ty, &ra, &dec);
            double hours = ra * kUnitPerFixed * kRadToHours, degrees = dec * kUnitPerFixed * kRadToDeg;
            // Through the horizon the tap is a place of date; the chart's objects, its centre
            // and the distance are in the catalog frame, which the equatorial view draws.
            if (skyCacheKey.horizonFlag != 0) SkyPlaceFromDate(&hours, &degrees);
            ref.ra = static_cast<float>(hours);
            ref.dec = static_cast<float>(degrees);
            ref.number = static_cast<std::uint32_t>(-1);
            h.x = tx;
            h.y = ty;
            break;
        }
    }
    // A bright star becomes the chart's object through the list, where the popup names it;
    // it is still told about from its own place, not as a list record.
    const int starRow = h.kind == TapKind::BrightStar ? SelectChartObject(ref, -1) : -1;
    if (h.kind != TapKind::ListedRecord) SetChartView(&ref);
    SetChartObjectChosen(true);
    SetSelectionPosition(position);
    SelectChartRow(h.kind == TapKind::BrightStar ? starRow : position);
    const platform::Window form = GetActiveForm();
    if (form && FindListView(form, kObjectPopupList)) {
        if (chartSelectionIndex >= 0)
            RefreshObjectPopup();
        else if (h.kind == TapKind::Place)
            SetPopupLabel(kObjectPopupTrigger, "???");
        else
            SetPopupLabel(kObjectPopupTrigger, ref.name);
    }

    if (ChartSetting(pref::chartTapAction) != 1) return 0;
    if (h.kind == TapKind::ListedRecord) MarkSelectionRecordCleared(h.record);
    DrawWindow* target = GetDrawWindow();
    if (!target) {
        ShowMessage("WinDest Null", "");
        return 0;
    }
    const Bounds& rect = skyViewState.rect;
    // The find as the matrix takes it: a body's place of date is turned back once.
    double placeRa = ref.ra, placeDec = ref.dec;
    ChartCatalogPlace(static_cast<int>(ref.catalog), &placeRa, &placeDec);
    std::int32_t px = 0, py = 0, pz = 0;
    ProjectToChart(HoursToFixedAngle(placeRa), DegreesToFixedAngle(placeDec), &px, &py, &pz);
    SetChartSkyCentre(
        static_cast<float>(chartmath::WrapDegrees(std::atan2(static_cast<double>(px), static_cast<double>(py)) *
                                                  kRadToDeg)),
        static_cast<float>(std::asin(std::clamp(pz * kUnitPerFixed, -1.0, 1.0)) * kRadToDeg));
    // The view keeps the find in its middle from its next drawing on, as the sky turns.
    TurnChartToObject();

    // The previous cursor comes off (the one the drawing put in the middle, the first time),
    // the area under the new one is saved, the cursor drawn.
    const int sx = h.x + v.originX, sy = h.y + v.originY;
    RestoreViewArea(2);
    ForgetViewArea(2);
    MoveTargetCursor(sx, sy);
    if (!chartState.bubble.bitmap) ShowMessage("WinHandled Null", "");
    if (MeasureTapDistance(placeRa, placeDec)) {
        const char* text = chartTap.distanceText;
        SetTextColor(ChartColour(4));
        DrawString(text, static_cast<int>(std::strlen(text)), sx + 2 * g, sy - 8 * g);
    }
    // The lines tell the find's own place of date, as the other chart types' info lines do,
    // not the place read back from its pixel, with its own magnitude (none for a place);
    // they replace the lines before whole.
    const int transparent = SetTextTransparent(0);
    TellFind(CurrentObserver(), CurrentInstant(CurrentObserver()), rect, ref,
             h.kind == TapKind::ListedRecord ? &records[h.record] : nullptr, ChartSkyViewOptions());
    SetTextTransparent(transparent);
    return 0;
}

int TapChartSkyView(int x, int y) {
    IdentifyStellarTap(x, y);
    return 1;
}
