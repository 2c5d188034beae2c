#include "shell/shell_forms.h"

#include "shell/date_time_form.h"
#include "shell/form_dispatcher.h"

void RegisterShellForms() { RegisterForm(FormId::DateTime, "DateTime", &DateTime, "DateTime"); }
