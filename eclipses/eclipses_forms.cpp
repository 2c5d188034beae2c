#include "eclipses/eclipses_forms.h"

#include "eclipses/eclipse_form.h"
#include "shell/form_dispatcher.h"

void RegisterEclipsesForms() { RegisterForm(FormId::Eclipse, "EclipseAssistant", &EclipseAssistant, "EclipseAssistant"); }
