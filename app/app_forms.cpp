/*
 * Makes the home form reachable through the form switch under the name "HomeForm".
 */
#include "app/app_forms.h"

#include "app/home_form.h"
#include "shell/form_dispatcher.h"

void RegisterAppForms() { RegisterForm(FormId::Home, "HomeForm", &HomeForm, ""); }
