/*
 * Registers each settings form with the form switch by its id, a name, the procedure that runs its
 * window messages and a title, then gives picture synchronisation the preference command it
 * returns through.
 */
#include "settings/settings_forms.h"

#include "sky/observing/drawing/image_sync.h"
#include "settings/checklists.h"
#include "settings/compass_chart.h"
#include "settings/day_night_form.h"
#include "settings/location_list_form.h"
#include "settings/preference_pages.h"
#include "settings/site_form.h"
#include "settings/twilight_form.h"
#include "shell/form_dispatcher.h"

void RegisterSettingsForms() {
    // The site form is registered under FormId::Site; its procedure Location runs the site
    // handlers through RunForm.
    RegisterForm(FormId::Site, "Location", &Location, "Location");
    // The site form's List button opens this form and keeps the site snapshot for when the site
    // form opens again.
    RegisterForm(FormId::LocationList, "LocationList", &LocationList, "LocationList");
    // The seven preference pages.
    RegisterForm(FormId::PreferencePage1, "PreferencePage1", &PreferencePage1, "Preference 1/7");
    RegisterForm(FormId::PreferencePage2, "PreferencePage2", &PreferencePage2, "Preference 2/7");
    RegisterForm(FormId::PreferencePage3, "PreferencePage3", &PreferencePage3, "Preference 3/7");
    RegisterForm(FormId::PreferencePage4, "PreferencePage4", &PreferencePage4, "Preference 4/7");
    RegisterForm(FormId::PreferencePage5, "PreferencePage5", &PreferencePage5, "Preference 5/7");
    RegisterForm(FormId::PreferencePage6, "PreferencePage6", &PreferencePage6, "Preference 6/7");
    RegisterForm(FormId::PreferencePage7, "PreferencePage7", &PreferencePage7, "Preference 7/7");
    // The forms of the site's sky conditions.
    RegisterForm(FormId::DayNight, "DayNight", &DayNight, "Day&&Night");
    // This form alone is registered with an empty title.
    RegisterForm(FormId::Twilight, "TwilightForm", &TwilightForm, "");
    RegisterForm(FormId::Compass, "CompassChart", &CompassChart, "CompassChart");
    // The checklist pages follow the preference pages' pattern, titled out of 3.
    RegisterForm(FormId::CheckListPage1, "CheckListPage1", &CheckListPage1, "CheckList 1/3");
    RegisterForm(FormId::CheckListPage2, "CheckListPage2", &CheckListPage2, "CheckList 2/3");
    RegisterForm(FormId::CheckListPage3, "CheckListPage3", &CheckListPage3, "CheckList 3/3");
    // The picture synchronisation hands its stop back to page 7/7.
    SetImageSyncLinks(ImageSyncLinks{&PreferenceCommand});
}
