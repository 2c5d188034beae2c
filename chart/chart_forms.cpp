#include "chart/chart_forms.h"

#include "chart/chart_form.h"
#include "chart/chart_sky_taps.h"
#include "shell/form_dispatcher.h"
#include "sky/engine/sky_view_chart.h"

void RegisterChartForms() {
    RegisterForm(FormId::Chart, "ScopeAssistant", &ScopeAssistant, "ScopeAssistant");
    // The chart's sky-view modes 2 to 4 are drawn, dragged and tapped by the sky views.
    chartSkyModes.draw = &DrawChartSkyView;
    chartSkyModes.drag = &DragChartSkyView;
    chartSkyModes.tap = &TapChartSkyView;
}
