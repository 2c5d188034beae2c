#include "moon/moon_forms.h"

#include "moon/moon_assistant.h"
#include "moon/moon_map.h"
#include "shell/form_dispatcher.h"

void RegisterMoonForms() {
    // The menu, the home form's Moon and the object information of the Moon open the
    // assistant; its Map mode opens the map.
    RegisterForm(FormId::MoonAssistant, "MoonAssistant", &MoonAssistant, "MoonAssistant");
    RegisterForm(FormId::MoonMap, "MoonMap", &MoonMap, "MoonMap");
}
