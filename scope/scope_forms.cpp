#include "scope/scope_forms.h"

#include "scope/camera_control.h"
#include "scope/ccd_assistant.h"
#include "scope/encoder_boxes.h"
#include "scope/mount_dispatcher.h"
#include "scope/nstar_form.h"
#include "scope/polar_assistant.h"
#include "scope/scope_control_form.h"
#include "scope/two_star_form.h"
#include "shell/form_dispatcher.h"

void RegisterScopeForms() {
    RegisterForm(FormId::ScopeControl, "ScopeControl", &ScopeControl, "ScopeControl");
    RegisterForm(FormId::TwoStarAlignment, "TwoStarAlignment", &TwoStarAlignment, "2-StarAlignment");
    RegisterForm(FormId::NStarAlignment, "NStarAlignment", &NStarAlignment, "N-Star");
    RegisterForm(FormId::PolarAssistant, "PolarAssistant", &PolarAssistant, "PolarAssistant");
    RegisterForm(FormId::CameraControl, "CameraControl", &CameraControl, "CameraControl");
    RegisterForm(FormId::CcdAssistant, "CCDAssistant", &CcdAssistant, "CCD Assistant");
    // A goto typed into the encoder boxes opens the hand paddle.
    SetEncoderGotoHook([](int connectFirst) { OpenScopeControl(CurrentObserver(), connectFirst); });
}
