#include "chart/chart_tap_cursor.h"

#include "chart/chart_tap.h"
#include "chart/scope_cursor.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "sky/engine/chart_overlays.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_view_internal.h"

namespace {

bool shown = false;

// The cursor's save-under corner: 8 x dpi factor up and left of its point.
int Corner(int v) { return v - 8 * GetDpiFactor(); }

// The cursor comes off: the area a tap saved under it is put back; with none since the last
// drawing, in the sky views, the area the view saved under the cursor it drew in its middle.
void TakeOff() {
    const SaveUnderArea& area = chartState.bubble;
    DrawWindow* target = GetCurrentDrawWindow();
    if (!target) return;
    if (area.bitmap)
        CopyBits(area.bitmap, target, Bounds{0, 0, area.width, area.height}, area.x, area.y, 0);
    else if (ChartMode() >= kChartModeWholeSky)
        skyview::RestoreViewArea(2);
    else
        return;
    shown = false;
}

void DrawMark(int x, int y) {
    DrawTargetCursor(x, y);
    shown = true;
}

}  // namespace

int TargetCursorX() { return chartTap.cursorX; }
int TargetCursorY() { return chartTap.cursorY; }
bool TargetCursorShown() { return shown; }

void ForgetTargetCursorArea() { FreeBubbleArea(); }

void MoveTargetCursor(int x, int y) {
    chartTap.cursorX = x;
    chartTap.cursorY = y;
    if (!GetCurrentDrawWindow()) return;
    TakeOff();
    SaveBubbleArea(nullptr, Corner(x), Corner(y));
    chartTap.cursorX = x;
    chartTap.cursorY = y;
    DrawMark(x, y);
    // A fresh cursor stays on for a few ticks before it blinks.
    chartTap.blinkCounter = -3;
}

int UpdateScopeOnChart(float ra, float dec) {
    if (scopeTracking) return GetCurrentDrawWindow() ? FollowScopeOnChart(ra, dec) : 0;
    if (!GetCurrentDrawWindow()) return 0;
    if (chartTap.blinkCounter < 1)
        DrawMark(chartTap.cursorX, chartTap.cursorY);
    else
        TakeOff();
    if (++chartTap.blinkCounter > 1) chartTap.blinkCounter = 0;
    return 0;
}
