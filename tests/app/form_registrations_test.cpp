// Every form the program names is declared by its folder with the procedure that makes it,
// so that no form the menus or other forms ask for answers "Unknown form call".
#include <gtest/gtest.h>

#include "shell/form_dispatcher_internal.h"
#include "shell/form_ids.h"

namespace {

TEST(FormRegistrations, EveryBuiltFormHasItsProcedure) {
    // Monitor is never built and the picture view runs modally outside the form switch.
    for (FormId id :
         {FormId::ObjectInfo,       FormId::ListManager,     FormId::Site,            FormId::TwoStarAlignment,
          FormId::PreferencePage6,  FormId::PreferencePage7, FormId::PreferencePage1, FormId::PreferencePage2,
          FormId::PreferencePage3,  FormId::PreferencePage5, FormId::CcdAssistant,    FormId::LocationList,
          FormId::PreferencePage4,  FormId::SelectionCriteria, FormId::NightTripper,  FormId::Chart,
          FormId::Home,             FormId::NStarAlignment,  FormId::CheckListPage1,  FormId::CheckListPage2,
          FormId::CheckListPage3,   FormId::Finder,          FormId::ScopeControl,    FormId::Twilight,
          FormId::DayNight,         FormId::PlanetAssistant, FormId::PlanetView,      FormId::PolarAssistant,
          FormId::PlanetViewSecond, FormId::Ephemeris,       FormId::Orbit,           FormId::ObserverLog,
          FormId::Eclipse,          FormId::Satellites,      FormId::Compass,         FormId::DateTime,
          FormId::CameraControl,    FormId::MoonAssistant,   FormId::MoonMap}) {
        EXPECT_NE(GetFormDialogProc(id), nullptr) << FormNumber(id);
    }
    EXPECT_EQ(GetFormDialogProc(FormId::Monitor), nullptr);
    EXPECT_EQ(GetFormDialogProc(FormId::PictureView), nullptr);
}

}  // namespace
