#include "planets/planets_forms.h"

#include "planets/orbit_assistant.h"
#include "planets/planet_assistant.h"
#include "planets/planet_view_form.h"
#include "shell/form_dispatcher.h"

void RegisterPlanetsForms() {
    RegisterForm(FormId::PlanetAssistant, "PlanetAssistant", &PlanetAssistant, "PlanetAssistant");
    // The planet view serves the Jupiter, Saturn, Mars and phase assistants under both
    // numbers, titled by its mode.
    RegisterForm(FormId::PlanetView, "PlanetViewAssistant", &PlanetViewAssistant, "");
    RegisterForm(FormId::PlanetViewSecond, "PlanetViewAssistant", &PlanetViewAssistant, "");
    RegisterForm(FormId::Orbit, "OrbitAssistant", &OrbitAssistant, "OrbitAssistant");
}
