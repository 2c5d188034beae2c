#include "objects/objects_forms.h"

#include "objects/ephemeris_form.h"
#include "objects/finder_form.h"
#include "objects/list_manager_form.h"
#include "objects/night_tripper_form.h"
#include "objects/object_info_form.h"
#include "objects/observer_log_form.h"
#include "objects/selection_criteria_form.h"
#include "shell/form_dispatcher.h"

void RegisterObjectsForms() {
    RegisterForm(FormId::ObjectInfo, "ObjectInfo", &ObjectInfo, "ObjectInfo");
    RegisterForm(FormId::ListManager, "ListManager", &ListManager, "ListManager");
    RegisterForm(FormId::SelectionCriteria, "SelectionCriteriaForm", &SelectionCriteriaForm,
                 "Choose Selection Criteria");
    RegisterForm(FormId::NightTripper, "NightTripper", &NightTripper, "NightTripper");
    RegisterForm(FormId::Finder, "FinderAssistant", &FinderAssistant, "FinderAssistant");
    RegisterForm(FormId::Ephemeris, "EphemerisAssistant", &EphemerisAssistant, "EphemerisAssistant");
    RegisterForm(FormId::ObserverLog, "ObserverLog", &ObserverLog, "ObserverLog");
    // The picture view runs modally over the form that shows a picture (ShowObjectPicture),
    // never through the form switch, which answers "Unknown form call" for it.
    RegisterForm(FormId::PictureView, "ImageViewForm", nullptr, "");
}
