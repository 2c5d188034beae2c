/*
 * Hands the satellite form's message handler, SatellitesAssistant, to the form switch under
 * FormId::Satellites.
 */
#include "satellites/satellites_forms.h"

#include "satellites/satellites_assistant.h"
#include "shell/form_dispatcher.h"

void RegisterSatellitesForms() {
    RegisterForm(FormId::Satellites, "SatellitesAssistant", &SatellitesAssistant, "SatellitesAssistant");
}
