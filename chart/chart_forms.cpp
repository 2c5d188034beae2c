#include "chart/chart_forms.h"

#include "chart/chart_form.h"
#include "shell/form_dispatcher.h"

void RegisterChartForms() { RegisterForm(FormId::Chart, "ScopeAssistant", &ScopeAssistant, "ScopeAssistant"); }
