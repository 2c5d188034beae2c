#include "scope/ccd_assistant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/records.h"
#include "core/angle_units.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "scope/assistant_forms.h"
#include "scope/assistant_links.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace ccd_form;

const CcdPreset ccdPresets[kCcdPresetCount] = {
    {"User Data", 0, 0, 0, 0},
    {"Canon 350D", 2220, 1480, 642, 642},
    {"ToUCam Pro", 460, 397, 560, 560},
    {"SBIG ST-4", 260, 260, 1375, 1600},
    {"SBIG ST-5C", 320, 240, 1000, 1000},
    {"SBIG ST-6B", 860, 650, 2300, 2700},
    {"SBIG ST-7,7E,XE", 690, 460, 900, 900},
    {"SBIG ST-8,8E,XE", 1380, 920, 900, 900},
    {"SBIG ST-9E,XE", 1020, 1020, 2000, 2000},
    {"SBIG ST-10E,XE", 1490, 1000, 680, 680},
    {"SBIG ST-1001E", 2460, 2460, 2400, 2400},
    {"SBIG ST-2000XM", 1180, 890, 740, 740},
    {"StarLight MX5", 490, 260, 980, 1260},
    {"StarLight HX5", 490, 260, 740, 740},
    {"StarLight MX916", 870, 670, 2320, 2240},
};

namespace {

// The finder chart's object: M31, at the chart's zoom level 9.
constexpr int kFinderMessierPosition = 30;
constexpr int kFinderZoom = 9;

// The size fields: the settings word each fills and the largest value it takes
// (hundredths).
struct SizeField {
    int id;
    int word;
    int limit;
    const char* name;
    const char* label;  // as the form shows it
};
constexpr SizeField kSizeFields[] = {
    {kWidth, pref::sensorWidth, 20000, "sensor width", "Width in mm"},
    {kHeight, pref::sensorHeight, 20000, "sensor height", "Height in mm"},
    {kPixelWidth, pref::pixelWidth, 10000, "pixel width", "Pixel Width in \xB5m"},
    {kPixelHeight, pref::pixelHeight, 10000, "pixel height", "Pixel Height in \xB5m"},
};
constexpr const char* kFocalLabel = "Scope Focal in mm";
constexpr int kOutputFields[] = {kFieldAcross, kFieldDown, kDiagonal, kPixelAcross, kPixelDown};

Window ccdWindow;

std::int32_t Word(int n) { return preferences.word[n]; }

int PresetChoice() {
    const int choice = Word(pref::cameraPreset);
    return choice >= 0 && choice < kCcdPresetCount ? choice : 0;
}

void ClearResults() {
    for (int id : kOutputFields) SetField(id, "");
}

void DrawFinder() {
    const AssistantLinks& links = GetAssistantLinks();
    if (!links.drawFinderChart) return;
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    Bounds area;
    if (!CcdFinderArea(width, height, &area)) return;
    ObjectRef m31{};
    if (!GetMessierObject(kFinderMessierPosition, &m31)) return;
    std::snprintf(m31.name, sizeof m31.name, "%s", "M31");
    // The chart draws the camera frame only while its CCD layer is on.
    const std::int32_t saved = Word(pref::showFovCcd);
    SetPreferenceWord(pref::showFovCcd, 1);
    links.drawFinderChart(m31, kFinderZoom, area);
    SetPreferenceWord(pref::showFovCcd, saved);
}

void DrawCcdForm() {
    PushFormHistory(FormId::CcdAssistant);
    const int choice = PresetChoice();
    SetPopupList(kPresetPopup, kPresetList, choice);
    if (choice != 0) {
        const CcdPreset& p = ccdPresets[choice];
        SetPreferenceWord(pref::sensorWidth, p.width);
        SetPreferenceWord(pref::sensorHeight, p.height);
        SetPreferenceWord(pref::pixelWidth, p.pixelWidth);
        SetPreferenceWord(pref::pixelHeight, p.pixelHeight);
    }
    for (const SizeField& f : kSizeFields) {
        char text[24];
        FormatHundredths(text, sizeof text, Word(f.word));
        SetField(f.id, text);
    }
    SetIntegerField(kFocal, Word(pref::ccdFocalLength));
    DrawFinder();
    ComputeCcdFov();
}

void Repaint(Window w) {
    *FormRedrawFlag(FormId::CcdAssistant) = 1;
    platform::InvalidateRect(w, nullptr, false);
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "CCD Assistant");
    InitHelpAndBackButtons(w, kInfo, kBack);
    InitButton(w, kUpdate, -1, 0, 0);
    // Rows show the last one added first: the table goes in from its end.
    for (int i = kCcdPresetCount - 1; i >= 0; --i) AppendListItem(w, kPresetList, ccdPresets[i].name);
    InitPopupList(w, kPresetPopup, kPresetList, -1, 8, PresetChoice());
    for (const SizeField& f : kSizeFields) InitField(w, f.id, 0);
    InitField(w, kFocal, 0);
    for (int id : kOutputFields) InitField(w, id, 0);
}

void EditField(Window w, int id) {
    static constexpr FieldEdit kEdits[] = {
        {kWidth, "Width in mm:", 6},       {kHeight, "Height in mm:", 6}, {kPixelWidth, "Pixel Width:", 6},
        {kPixelHeight, "Pixel Height:", 6}, {kFocal, "Scope Focal:", 5},
    };
    EditListedField(w, id, kEdits);
}

int CcdCommand(Window w, int id, int list) {
    switch (id) {
    case kPresetPopup: {
        const int row = GetListSelection(list);
        if (row < 0 || row >= kCcdPresetCount) return 1;
        SetPreferenceWord(pref::cameraPreset, row);
        DrawOnAssistantForm(w, [] { DrawCcdForm(); });
        return 1;
    }
    case kUpdate: {
        int computed = 0;
        DrawOnAssistantForm(w, [&] { computed = ComputeCcdFov(); });
        // A refused value stays in its field for the user to mend.
        if (computed) Repaint(w);
        return 1;
    }
    case kBack:
    case 1:
        ComputeCcdFov();
        GoBackForm();
        return 1;
    case kInfo:
        ShowMessage("To display your CCD Field Of View (FOV) in RorAdudo:",
                    "\x95 Select your CCD camera from the list or manually enter your CCD sizes.\n\x95 Then tap "
                    "Update to compute the FOV and to save the sizes.");
        return 1;
    default:
        return 0;
    }
}

}  // namespace

bool ComputeCcdField(int width, int height, int pixelWidth, int pixelHeight, int focalMm, CcdField* out) {
    if (focalMm <= 0 || !out) return false;
    const double f = focalMm;
    out->across = 2.0 * std::atan(width * 0.005 / f) * kRadToDeg;
    out->down = 2.0 * std::atan(height * 0.005 / f) * kRadToDeg;
    const double w = width * 0.01, h = height * 0.01;
    out->diagonal = 2.0 * std::atan(0.5 * std::sqrt(w * w + h * h) / f) * kRadToDeg;
    // 2.06: 206.265 arc seconds per radian over the hundredths of a micrometre; the value
    // is cut to hundredths.
    out->pixelAcross = std::floor(pixelWidth * 2.06 / f * 100.0) * 0.01;
    out->pixelDown = std::floor(pixelHeight * 2.06 / f * 100.0) * 0.01;
    return true;
}

void FormatHundredths(char* buffer, int size, std::int32_t value) {
    const char* sign = value < 0 ? "-" : "";
    const long magnitude = std::labs(static_cast<long>(value));
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s%ld.%02ld", sign, magnitude / 100, magnitude % 100);
}

bool ReadHundredths(const char* text, std::int32_t* value) {
    double typed = 0.0;
    if (!text || !ReadTypedNumber(text, &typed)) return false;
    // To the nearest hundredth: 5.05 is 504.99999... in binary, and must read back as 505.
    const double hundredths = typed * 100.0;
    if (!(std::fabs(hundredths) < 2e9)) return false;
    *value = static_cast<std::int32_t>(std::lround(hundredths));
    return true;
}

int ComputeCcdFov() {
    // The first field that does not read is named and nothing is computed; the fields
    // before it are kept.
    for (const SizeField& f : kSizeFields) {
        const FieldText typed = ReadField(f.id);
        std::int32_t v = 0;
        if (!IsBlankText(typed.text) && !(ReadHundredths(typed.text, &v) && v >= 0 && v <= f.limit)) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "the %s from 0 to %d in %s, as 5.6", f.name, f.limit / 100,
                          f.label);
            RefuseField(f.label, expected, typed.text);
            ClearResults();
            return 0;
        }
        SetPreferenceWord(f.word, v);
    }
    // An empty focal length, or 0, is the telescope's.
    const FieldText focalText = ReadField(kFocal);
    int typed = 0;
    if (!IsBlankText(focalText.text) &&
        !TakeTypedInteger(kFocalLabel,
                          "the focal length in mm as a whole number from 0 to 99999 in Scope Focal in mm, or 0 for "
                          "the telescope's",
                          focalText.text, 0, 99999, &typed)) {
        ClearResults();
        return 0;
    }
    SetPreferenceWord(pref::ccdFocalLength, typed);
    const int focal = typed == 0 ? GetFocalLengthMm() : typed;
    CcdField field{};
    if (!ComputeCcdField(Word(pref::sensorWidth), Word(pref::sensorHeight), Word(pref::pixelWidth),
                         Word(pref::pixelHeight), focal, &field)) {
        ShowMessage("No focal length",
                    "Type the focal length of the telescope in mm, or set its aperture and focal ratio on the "
                    "preference page 2/7.");
        ClearResults();
        return 0;
    }
    char text[32];
    SetField(kFieldAcross, DMSToStr(text, sizeof text, field.across));
    SetField(kFieldDown, DMSToStr(text, sizeof text, field.down));
    SetField(kDiagonal, DMSToStr(text, sizeof text, field.diagonal));
    SetDecimalField(kPixelAcross, field.pixelAcross, 2);
    SetDecimalField(kPixelDown, field.pixelDown, 2);
    return 1;
}

bool CcdFinderArea(int screenWidth, int screenHeight, Bounds* area) {
    const double layoutWidth = screenWidth / screenScale.horizontal;
    const double layoutHeight = screenHeight / screenScale.vertical;
    if (layoutWidth <= 320 && layoutHeight <= 320) return false;
    const int spareWidth = screenWidth - Sx(240);
    const int spareHeight = screenHeight - Sy(320);
    if (spareWidth >= spareHeight) {
        // Beside the fields.
        *area = Bounds{Sx(240), Sy(26), spareWidth - Sx(2), screenHeight - Sy(28)};
    } else {
        // Below the fields, above the update button.
        *area = Bounds{Sx(2), Sy(288), screenWidth - Sx(4), spareHeight};
    }
    return area->width > 0 && area->height > 0;
}

void InitCcdForm(Window dialog) {
    ccdWindow = dialog;
    MakeControls(dialog);
    if (Word(pref::ccdFocalLength) == 0) SetPreferenceWord(pref::ccdFocalLength, GetFocalLengthMm());
    *FormRedrawFlag(FormId::CcdAssistant) = 1;
}

int LayoutCcdForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    MoveObject(dialog, kInfo, dx, 0, 0, 0);
    MoveObject(dialog, kBack, dx, 0, 0, 0);
    MoveObject(dialog, kUpdate, 0, dy, 0, 0);
    return 1;
}

void CloseCcdForm(Window dialog) {
    *FormRedrawFlag(FormId::CcdAssistant) = 1;
    for (int id : {kTitle, kInfo, kBack, kUpdate, kPresetPopup, kWidth, kHeight, kPixelWidth, kPixelHeight, kFocal,
                   kFieldAcross, kFieldDown, kDiagonal, kPixelAcross, kPixelDown})
        ReleaseControl(dialog, id);
    if (ccdWindow == dialog) ccdWindow = Window{};
}

namespace {

LResult FieldTap(Window dialog, int id) {
    EditField(dialog, id);
    return 1;
}

LResult Command(Window dialog, int id, int list) { return CcdCommand(dialog, id, list); }

constexpr FormHandlers kCcdHandlers = {
    .formId = FormId::CcdAssistant,
    .makeControls = &InitCcdForm,
    .layout = &LayoutCcdForm,
    .draw = &DrawCcdForm,
    .key = &IgnoreKey,
    .timer = &IgnoreTimer,
    .fieldTap = &FieldTap,
    .command = &Command,
    .close = &CloseCcdForm,
};

}  // namespace

LResult CcdAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kCcdHandlers, w, message, wParam, lParam);
}
