/*
 * Runs the polar-alignment form, with three methods. The quick method draws Polaris in
 * polar-finder reticles at half-hour steps from the chosen date. The King and Rambaut methods are
 * drift methods. The user picks a star on the chart, times a reticle crossing to get the
 * resolution, and starts a drift timer whose alarm is checked once a second. The user then taps
 * the reticle where the star has drifted, and the evaluation shows the axis corrections. All
 * progress lives in polarAssistant across visits; its step field records the stage: 1 or 3 while
 * picking on the chart, 5 while a drift runs, 4 after a tap. kPolarHandlers routes window messages
 * through RunForm to these functions.
 */
#include "scope/polar_assistant.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/apparent_place.h"
#include "astro/observer.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "catalog/object_selection.h"
#include "catalog/records.h"
#include "catalog/selection_hooks.h"
#include "catalog/selection_list.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "scope/assistant_forms.h"
#include "scope/assistant_links.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/date_time_form.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/place_text.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"
#include "shell/utilities.h"

int polarLayoutOffset = 0;

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace polar_form;

PolarAssistantState polarAssistant;

namespace {

// Timer id for the once-a-second alarm check.
constexpr unsigned kAlarmTimer = 2;
// Each successive finder reticle shows Polaris 30 minutes later.
constexpr int kFinderStepMinutes = 30;

// Cleared when the form closes, so FormShown is false and drawing and timer calls are skipped.
Window polarWindow;

constexpr const char* kMethodRows[] = {"Quick", "King", "Rambaut"};
constexpr const char* kReticleRows[] = {"Grid", "Cross"};
constexpr const char* kTimerRows[] = {"8mn", "16mn", "24mn", "32mn", "Manual"};
// The minutes for each row of kTimerRows; "Manual" is 0 and sets no alarm.
constexpr int kTimerRowMinutes[] = {8, 16, 24, 32, 0};

// The controls of the drift methods, hidden by the quick method.
constexpr int kDriftControls[] = {kRa, kDec, kX, kY, kResolution, kDirection, kLambda, kAzimuth, kElevation,
                                  kSecondDec, kReticlePopup, kTimerPopup, kAssistant1, kAssistant2, kAssistant3,
                                  kRa - 1, kDec - 1, kX - 1, kY - 1, kResolution - 1, kDirectionLabel,
                                  kLambdaLabel, kAzimuthLabel, kElevationLabel, kSecondDec - 1};
constexpr int kFields[] = {kRa, kDec, kX, kY, kResolution, kDirection, kLambda, kAzimuth, kElevation, kSecondDec,
                           kDate, kTime};

// Angle fields take up to kTypedAngleLimit − 1 characters and numeric fields 8.
constexpr FieldEdit kFieldEdits[] = {
    {kRa, "Ra:", kTypedAngleLimit - 1}, {kDec, "Dec:", kTypedAngleLimit - 1},
    {kSecondDec, "Dec 2:", kTypedAngleLimit - 1}, {kX, "X Dir:", 8}, {kY, "Y Dir:", 8},
    {kResolution, "Resolution:", 8},
};

bool FormShown() { return platform::IsWindow(polarWindow); }
std::int64_t Now() { return static_cast<std::int64_t>(GetSeconds()); }

// The redraw flag is set even while the form is hidden, so the next visit redraws; invalidation
// happens only when it is shown.
void Repaint() {
    *FormRedrawFlag(FormId::PolarAssistant) = 1;
    if (FormShown()) platform::InvalidateRect(polarWindow, nullptr, false);
}

void SetShown(int id, bool shown) {
    if (!FormShown()) return;
    if (shown) ShowObject(polarWindow, id);
    else HideObject(polarWindow, id);
}

// Seconds are shown once a drift has started.
void ShowDateTime(bool seconds) {
    const PolarAssistantState& s = polarAssistant;
    ShowDateAndTime(kDate, kTime, {s.year, s.month, s.day, s.hour, s.minute, s.second}, seconds);
}

void ReadDeviceClock() {
    PolarAssistantState& s = polarAssistant;
    const Instant now = DeviceClockInstant(CurrentObserver());
    s.year = now.year;
    s.month = now.month;
    s.day = now.day;
    s.hour = now.hour;
    s.minute = now.minute;
    s.second = now.second;
}

// ---- Drawing --------------------------------------------------------------------------------

platform::Color ReticleColour() {
    // At night the red level follows the night level less 5, clamped at 0; otherwise it is full
    // red.
    const int level = preferences.word[pref::nightMode] != 0 ? GetNightLevel() - 5 : 255;
    return platform::Rgb(level < 0 ? 0 : level, 0, 0);
}
bool Night() { return preferences.word[pref::nightMode] != 0; }

void Text(const char* text, int x, int y) {
    // Draws with a transparent background and restores the previous setting.
    const int transparent = SetTextTransparent(1);
    DrawString(text, static_cast<int>(std::strlen(text)), x, y);
    SetTextTransparent(transparent);
}

void TextCentred(const char* text, int cx, int cy) {
    const int n = static_cast<int>(std::strlen(text));
    // Centred horizontally by the text's width and shifted up by six scaled pixels.
    Text(text, cx - CharsWidth(text, n) / 2, cy - Sy(6));
}

// A polar finder's reticle of radius r centred on (cx, cy).
void DrawFinderReticle(int cx, int cy, int r) {
    // The square under the reticle is black at night and white otherwise.
    SetForeColor(Night() ? platform::Rgb(0, 0, 0) : platform::Rgb(255, 255, 255));
    DrawRectangle(Bounds{cx - r, cy - r, 2 * r, 2 * r}, 0);
    SetForeColor(ReticleColour());
    DrawCircle(cx, cy, r);
    // Each angle draws four mirrored lines, so the four angles give spokes every 15° around the
    // circle.
    for (int degrees : {0, 15, 30, 45}) {
        const int c = static_cast<int>(r * std::cos(degrees * kDegToRad));
        const int s = static_cast<int>(r * std::sin(degrees * kDegToRad));
        DrawLine(cx - c, cy - s, cx + c, cy + s);
        DrawLine(cx - c, cy + s, cx + c, cy - s);
        DrawLine(cx - s, cy - c, cx + s, cy + c);
        DrawLine(cx - s, cy + c, cx + s, cy - c);
    }
    // Example: r = 60 gives an inner ring of radius 50.
    const int inner = r - r / 6;
    DrawCircle(cx, cy, inner);
    DrawFrame(Bounds{cx - inner, cy - inner, 2 * inner, 2 * inner});
    DrawLine(cx - r, cy, cx + r, cy);
    DrawLine(cx, cy - r, cx, cy + r);
    const platform::Color text = SetTextColor(ReticleColour());
    // Hour labels: 18 on the left, 6 on the right, 12 at the top, 0 at the bottom.
    TextCentred("18", cx - inner + Sx(8), cy);
    TextCentred("6", cx + inner - Sx(6), cy);
    TextCentred("12", cx, cy - inner + Sy(8));
    TextCentred("0", cx, cy + inner - Sy(6));
    SetTextColor(text);
}

// Polaris's apparent right ascension (hours) at an instant.
double PolarisRa(const Instant& instant) {
    // The apparent place wants terrestrial time.
    const double jd = instant.jdTt;
    SolarSystemBody earth{};
    SetBody(0, kEarth, "Earth", &earth);
    double ra = 0, dec = 0;
    // If AppStar reports a failure, the catalog right ascension is used unchanged.
    if (AppStar(jd, earth, PolarisEntry(), &ra, &dec) != 0) ra = PolarisEntry().ra;
    return ra;
}

void DrawPolarFinder() {
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const int r = Sx(60);
    // Four reticles fit on a tall screen, else two.
    const int count = PolarFinderCount(height);
    const PolarAssistantState& s = polarAssistant;
    int year = s.year, month = s.month, day = s.day, hour = s.hour, minute = s.minute;
    const platform::Color text = SetTextColor(Night() ? ReticleColour() : GetForeColor());
    const Observer observer = CurrentObserver();
    for (int i = 0; i < count; ++i) {
        // Two columns, filled row by row. Example: i = 3 is the right column of the second row.
        const int top = Sy(24) + (i / 2) * (2 * r + Sy(14));
        const int cx = (i % 2) * 2 * r + r;
        const int cy = top + Sy(14) + r;
        // The date and time are local copies advanced per reticle, so the form's own date is never
        // moved.
        const Instant at = MakeInstant(observer, year, month, day, hour, minute);
        const double ra = PolarisRa(at);
        const double lst = LocalSiderealTime(observer, at);
        // The hour angle (sidereal time minus right ascension) places Polaris on the reticle.
        const PolarFinderMark m = PlacePolaris(lst - ra, ra, r, Sx(3), cx, cy);
        char label[24];
        std::snprintf(label, sizeof label, "%02dh%02d", hour, minute);
        Text(label, cx - r + Sx(2), top);
        std::snprintf(label, sizeof label, "ha:%02dh%02d", m.labelHours, m.labelMinutes);
        Text(label, cx + Sx(4), top);
        DrawFinderReticle(cx, cy, r);
        SetForeColor(Night() ? ReticleColour() : platform::Rgb(0, 0, 0));
        if (GetDpiFactor() > 1) DrawDisc(m.x, m.y, 6);
        AddMinutes(&year, &month, &day, &hour, &minute, kFinderStepMinutes);
    }
    SetTextColor(text);
}

// A mark on the drift reticle at reticle pixel (x, y).
void DrawReticleMark(const char* name, int x, int y) {
    const Bounds& b = polarAssistant.reticleBox;
    // Reticle pixels are scaled from the reticle box's origin.
    const int px = b.x + Sx(x), py = b.y + Sy(y);
    SetForeColor(ReticleColour());
    DrawDisc(px, py, Sx(4));
    const platform::Color text = SetTextColor(ReticleColour());
    Text(name, px + Sx(3), py - Sy(12));
    SetTextColor(text);
}

void DrawDriftReticle(bool markB) {
    const PolarAssistantState& s = polarAssistant;
    DrawBitmap(s.reticle == 0 ? kReticleGridBitmap : kReticleCrossBitmap, s.reticleBox.x, s.reticleBox.y);
    DrawReticleMark("A", kReticleCentre, kReticleCentre);
    // Position B sits four pixels inside the right edge, on the centre row.
    if (markB) DrawReticleMark("B", kReticleSize - 4, kReticleCentre);
    // A' appears only after a tap on the reticle has recorded a mark.
    if (s.markX >= 0) DrawReticleMark("A'", s.markX, s.markY);
}

void ShowMethod() {
    const int method = polarAssistant.method;
    const bool drift = method != kPolarQuick;
    for (int id : kDriftControls) SetShown(id, drift);
    // The second declination appears only with the Rambaut method.
    SetShown(kSecondDec, method == kPolarRambaut);
    SetShown(kSecondDec - 1, method == kPolarRambaut);
    if (FormShown()) {
        const platform::Window label = platform::GetDialogItem(polarWindow, kLambdaLabel);
        platform::SetWindowText(label, method == kPolarRambaut ? "Lambda" : "lambda");
    }
    if (!drift) {
        DrawPolarFinder();
        return;
    }
    const float resolution = PreferenceFloat(pref::reticleResolution);
    // A resolution stored earlier fills the field when it is positive.
    if (resolution > 0) SetDecimalField(kResolution, resolution, 2);
    DrawDriftReticle(false);
}

void DrawPolarForm() {
    PolarAssistantState& s = polarAssistant;
    // A negative year means no date has been set yet, so the device clock fills it.
    if (s.year < 0) ReadDeviceClock();
    PushFormHistory(FormId::PolarAssistant);
    SetPopupList(kMethodPopup, kMethodList, s.method);
    SetPopupList(kReticlePopup, kReticleList, s.reticle);
    ShowDateTime(s.driftStart >= 0);
    // Back from the chart with a star chosen: its place becomes the target's.
    ObjectRef star{};
    std::uint32_t sub = 0;
    // Step 1 or 3 means the form sent the user to the chart to pick a star.
    if ((s.step == 1 || s.step == 3) && GetSelectedObject(&star, &sub)) {
        char text[24];
        SetField(kRa, HMSToStr(text, sizeof text, star.ra));
        SetField(kDec, DMSToStr(text, sizeof text, star.dec));
    }
    ShowMethod();
}

// ---- Choosing a star, the resolution --------------------------------------------------

void ChooseStar(int step) {
    // If the selection run fills a list that was empty, its first record is selected on the chart.
    const bool wasEmpty = selectionList.indexCount < 1;
    // The link may be absent; then no selection is run.
    if (const auto run = GetAssistantLinks().runObjectSelectionQuiet) run(0, 54, 0);
    if (step == 1)
        ShowMessage("Point to a star which is", "in the vicinity of the celestial equator (Dec=0\xB0 +/- 10\xB0).");
    if (wasEmpty && selectionList.indexCount > 0 && selectionList.records) {
        ObjectRef first{};
        SelectionRecordToInfo(&first, &selectionList.records[selectionList.index[0]]);
        SelectChartObjectHook(first, 0);
    }
    InvalidateSelectionProjectionHook();
    // The step is recorded before leaving so DrawPolarForm takes the chart's selection on return.
    polarAssistant.step = step;
    GotoForm(FormId::Chart);
}

void MeasureResolution() {
    // A step below 1 means no star has been chosen yet.
    if (polarAssistant.step < 1) {
        ShowMessage("Please before select a star to set resolution.", "");
        return;
    }
    // The star's declination is read before the user is led through the timing.
    double dec = 0.0;
    if (!TakeAngleField(kDeclinationField, "Dec", ReadField(kDec).text, &dec)) return;
    DrawDriftReticle(true);
    ShowMessage("\x95 Put the star on the", "western edge of the field of view (Position A, as shown).");
    ShowMessage("\x95 Now, turn off the tracking", "(drive) motor");
    ShowMessage("\x95 Adjust your reticle so the star will move through the field of view, as shown.", "");
    ShowMessage("\x95 Return the star to", "Position A and then tap Ok");
    // a and b are read right after the messages for Positions A and B, so b − a is the crossing
    // time in seconds.
    const std::int64_t a = Now();
    ShowMessage("\x95 Finally, tap OK ", "when the star reaches Position B.");
    const std::int64_t b = Now();
    // A star moves 15·cos(dec) arc seconds per second. Example: 100 s at dec 60° gives 750 arc
    // seconds spread over kReticleSize pixels.
    const double resolution = static_cast<double>(b - a) * std::cos(dec * kDegToRad) * 15.0 / kReticleSize;
    SetDecimalField(kResolution, resolution, 2);
    SetPreferenceFloat(pref::reticleResolution, static_cast<float>(resolution));
}

void ShowHelp() {
    static const char* const kHelp[3][2] = {
        {"\x95 Displays the current position of Polaris as seen through a PolarFinder scope for a quick alignment.",
         "\x95 Use clock button to update time or tap on date and time to manually adjust."},
        {"\x95 Use the King method to achieve a polar alignment that is better than 1' in the Northern hemisphere.",
         "\x95 Tap on the numbered assistants to take you through the process."},
        {"\x95 Use the Rambaut method to achieve a polar alignment everywhere.",
         "\x95 Tap on the numbered assistants to take you through the process."},
    };
    // The method indexes the help rows, 0 to 2.
    const int m = polarAssistant.method;
    ShowMessage(kHelp[m][0], kHelp[m][1]);
}

// ---- The drift evaluation -----------------------------------------------------------------

// A number typed into a drift field (`label`, as the form shows it), or false with a message
// naming the field. An empty field is 0: a resolution of 0 is told by the evaluation.
bool TakeNumberField(int id, const char* label, const char* expected, double* value) {
    const FieldText f = ReadField(id);
    // A field of only blanks and tabs counts as empty.
    if (!f.text[std::strspn(f.text, " \t")]) {
        *value = 0.0;
        return true;
    }
    if (ReadTypedNumber(f.text, value)) return true;
    RefuseField(label, expected, f.text);
    return false;
}

// The drift inputs as the fields hold them, or false with a message naming the first field
// that does not read (the second declination is read by the Rambaut method only).
bool ReadDriftInput(DriftInput* out) {
    const PolarAssistantState& s = polarAssistant;
    const ObserverLocation site = CurrentObserver().site;
    DriftInput in;
    in.latitude = site.latitude * kDegToRad;
    in.longitude = site.longitude * kDegToRad;
    // Celsius to kelvin.
    in.temperature = site.temperature + 273.15;
    // Integer division drops part hours. Example: 330 minutes gives 5.
    in.zoneHours = site.zoneMinutes / 60;
    if (!TakeAngleField(kRightAscensionField, "Ra", ReadField(kRa).text, &in.ra) ||
        !TakeAngleField(kDeclinationField, "Dec", ReadField(kDec).text, &in.dec))
        return false;
    if (s.method == kPolarRambaut &&
        !TakeAngleField(kDeclinationField, "Dec 2", ReadField(kSecondDec).text, &in.secondDec))
        return false;
    if (!TakeNumberField(kX, "X Dir", "the star's offset in reticle pixels in X Dir, as 12 or -7.5", &in.x) ||
        !TakeNumberField(kY, "Y Dir", "the star's offset in reticle pixels in Y Dir, as 12 or -7.5", &in.y) ||
        !TakeNumberField(kResolution, "Resolution", "arc seconds per reticle pixel in Resolution, as 2.50",
                         &in.resolution))
        return false;
    // Right ascension is converted from hours to radians at 15° per hour.
    in.ra *= 15.0 * kDegToRad;
    in.dec *= kDegToRad;
    in.secondDec *= kDegToRad;
    // Elapsed is 0 unless both ends of the drift are set and the end is not before the start.
    in.elapsed = s.driftStart >= 0 && s.driftEnd >= s.driftStart ? static_cast<double>(s.driftEnd - s.driftStart) : 0;
    in.year = s.year;
    in.month = s.month;
    in.day = s.day;
    in.hour = s.hour;
    in.minute = s.minute;
    in.second = s.second;
    *out = in;
    return true;
}

void SetCutField(int id, double value, int decimals, int characters) {
    char text[32];
    FormatFixed(text, value, decimals);
    // The formatted number is cut to `characters` characters.
    text[characters] = '\0';
    SetField(id, text);
}

// Whole degrees, cut towards zero; a value a rounding error short of a whole degree counts
// as that degree.
int WholeDegrees(double degrees) { return static_cast<int>(degrees + std::copysign(1e-9, degrees)); }

void ShowCorrections(const DriftInput& in, double azimuth, double elevation, bool rambaut) {
    const char* axis = rambaut ? "hour" : "hh";
    const char* degreeWord = rambaut ? "degrees" : "degree";
    char fields[32], text[128];
    FormatFixed(fields, FieldsOfView(azimuth, in.resolution), 2);
    // A non-positive azimuth correction points WEST, a positive one EAST.
    std::snprintf(text, sizeof text, "Move the north end of the %s axis %s FOV to the %s.", axis, fields,
                  azimuth <= 0 ? "WEST" : "EAST");
    ShowMessage(text, "");
    // The second line scales the azimuth correction by sin(dec − latitude) for the chosen star.
    FormatFixed(fields, FieldsOfView(std::sin(in.dec - in.latitude) * azimuth, in.resolution), 2);
    std::snprintf(text, sizeof text, "with star at declination %d %s %s FOV to the %s",
                  WholeDegrees(in.dec / kDegToRad), degreeWord, fields, azimuth <= 0 ? "WEST" : "EAST");
    ShowMessage(text, "");
    FormatFixed(fields, FieldsOfView(elevation, in.resolution), 2);
    // A non-positive elevation correction asks to increase elevation, a positive one to lower it.
    std::snprintf(text, sizeof text, elevation <= 0 ? "Increase  elevation of the %s axis %s FOV"
                                                    : "Lower elevation of the %s axis %s FOV",
                  axis, fields);
    ShowMessage(text, "");
}

void ClearResults() {
    // The result fields are emptied after any failed evaluation, so no stale answer stays shown.
    for (int id : {kDirection, kLambda, kAzimuth, kElevation}) SetField(id, "");
}

}  // namespace

const CatalogStar& PolarisEntry() {
    // Built once, on first call, as a function-local static.
    static const CatalogStar polaris = {"FK5", "POLARIS", 0, 2.5301955556, 89.2640888889, 19.877, -1.52, 0.007,
                                        -17.0};
    return polaris;
}

// Rows outside 0..4, such as −1 with nothing selected, count as manual timing.
int DriftTimerMinutes(int row) { return row >= 0 && row < 5 ? kTimerRowMinutes[row] : 0; }

// Four finder reticles on a tall screen, else two.
int PolarFinderCount(int screenHeight) { return screenHeight > Sx(240) ? 4 : 2; }

void StartDriftTimer(int row) {
    PolarAssistantState& s = polarAssistant;
    // The clock is read again so the shown date and time match the drift's start.
    ReadDeviceClock();
    ShowDateTime(true);
    const int minutes = DriftTimerMinutes(row);
    s.driftStart = Now();
    // A new drift forgets any earlier end and A' mark.
    s.driftEnd = -1;
    s.markX = s.markY = -1;
    if (minutes == 0) {
        ShowMessage("Wait some minutes without tracking and then tap on the reticule chart to point where the stars "
                    "is placed after this period",
                    "");
        s.alarm = -1;
    } else {
        char text[128];
        std::snprintf(text, sizeof text,
                      "An alarm will remain you in %dmn to indicate where is the targeted star on your the reticle.",
                      minutes);
        ShowMessage(text, "");
        // The alarm is an absolute time in seconds. Example: 16 minutes sets it 960 s after the
        // start.
        s.alarm = s.driftStart + minutes * 60;
        // The timer runs only while the form is open; Open restarts it for a pending alarm.
        if (FormShown()) platform::SetTimer(polarWindow, kAlarmTimer, 1000);
    }
    // Step 5 is what PolarFormPenDown requires before it accepts a tap.
    s.step = 5;
}

int EvaluateDrift() {
    DriftInput in;
    if (!ReadDriftInput(&in)) {
        ClearResults();
        return 0;
    }
    const bool rambaut = polarAssistant.method == kPolarRambaut;
    // The typed resolution is stored even when the evaluation below then fails.
    SetPreferenceFloat(pref::reticleResolution, static_cast<float>(in.resolution));
    DriftResult r;
    const DriftFault fault = rambaut ? RambautDrift(in, &r) : KingDrift(in, &r);
    if (fault != DriftFault::None) {
        ShowMessage(DriftFaultHeading(fault), DriftFaultDetail(fault));
        ClearResults();
        return 0;
    }
    char text[32];
    // The fields are rewritten from the values read, so they show the form's own formatting.
    SetField(kRa, HMSToStr(text, sizeof text, in.ra / kDegToRad / 15.0));
    SetField(kDec, DMSToStr(text, sizeof text, in.dec / kDegToRad));
    // Rambaut's offsets are shown to 4 decimals, King's to 2.
    const int decimals = rambaut ? 4 : 2;
    SetDecimalField(kX, in.x, decimals);
    SetDecimalField(kY, in.y, decimals);
    SetDecimalField(kResolution, in.resolution, 2);
    if (rambaut) {
        SetField(kSecondDec, DMSToStr(text, sizeof text, in.secondDec / kDegToRad));
        SetCutField(kDirection, r.direction / kDegToRad, 6, 10);
        SetDecimalField(kLambda, r.total * kArcSecondsPerRadian, 2);
        SetCutField(kAzimuth, r.azimuth * kArcSecondsPerRadian, 4, 7);
        SetCutField(kElevation, r.elevation * kArcSecondsPerRadian, 4, 7);
    } else {
        SetDecimalField(kDirection, r.direction / kDegToRad, 2);
        SetDecimalField(kLambda, r.total * kArcSecondsPerRadian, 2);
        SetDecimalField(kAzimuth, r.azimuth * kArcSecondsPerRadian, 2);
        SetDecimalField(kElevation, r.elevation * kArcSecondsPerRadian, 2);
    }
    ShowCorrections(in, r.azimuth, r.elevation, rambaut);
    return 1;
}

int PolarFormPenDown(int x, int y) {
    PolarAssistantState& s = polarAssistant;
    if (s.method == kPolarQuick) return 0;
    // Screen pixels are converted to reticle pixels by undoing the screen scale.
    const int rx = static_cast<int>((x - s.reticleBox.x) / screenScale.horizontal);
    const int ry = static_cast<int>((y - s.reticleBox.y) / screenScale.vertical);
    // Taps outside the reticle return 0 and are not handled here.
    if (x < s.reticleBox.x || y < s.reticleBox.y || rx >= kReticleSize || ry >= kReticleSize) return 0;
    // A tap without a running drift only shows a message and sets step 4.
    if (s.step != 5) {
        ShowMessage("Star timer fisrt", "");
        s.step = 4;
        return 1;
    }
    s.driftEnd = Now();
    // Offsets are measured from the centre, with y positive upwards.
    SetIntegerField(kX, rx - kReticleCentre);
    SetIntegerField(kY, kReticleCentre - ry);
    // A tap before the alarm is due also cancels the pending alarm.
    if (s.alarm >= 0 && s.driftEnd < s.alarm) ShowMessage("Remove previous alarm.", "");
    s.alarm = -1;
    if (FormShown()) platform::KillTimer(polarWindow, kAlarmTimer);
    s.markX = rx;
    s.markY = ry;
    DrawDriftReticle(false);
    EvaluateDrift();
    // Step 4 means another tap needs a new timer first.
    s.step = 4;
    return 1;
}

int PolarFormCommand(int id, int list) {
    PolarAssistantState& s = polarAssistant;
    switch (id) {
    case kBack:
    // Id 1 also goes back.
    case 1:
        GoBackForm();
        return 1;
    case kMethodPopup: {
        const int row = GetListSelection(list);
        // A row out of range is ignored but still reported handled.
        if (row < 0 || row > 2) return 1;
        s.method = row;
        Repaint();
        return 1;
    }
    case kReticlePopup: {
        const int row = GetListSelection(list);
        if (row < 0 || row > 1) return 1;
        s.reticle = row;
        Repaint();
        return 1;
    }
    case kTimerPopup:
        // No selection (−1) starts a manual drift.
        StartDriftTimer(GetListSelection(list));
        return 1;
    case kClock:
        ReadDeviceClock();
        Repaint();
        return 1;
    case kHelp:
        ShowHelp();
        return 1;
    case kAssistant1:
        ChooseStar(1);
        return 1;
    case kAssistant2:
        MeasureResolution();
        return 1;
    case kAssistant3:
        DrawDriftReticle(false);
        ShowMessage("\x95 Choose a star close to the object you want to",
                    "follow and put it at the center of the field of view (Position A).");
        ChooseStar(3);
        return 1;
    default:
        return 0;
    }
}

namespace {

void MakeControls(Window w) {
    InitTitle(w, kTitle, "PolarAssistant");
    InitHelpAndBackButtons(w, kHelp, kBack);
    for (int id : {kClock, kAssistant1, kAssistant2, kAssistant3}) InitButton(w, id, -1, 0, 0);
    for (int i = 2; i >= 0; --i) AppendListItem(w, kMethodList, kMethodRows[i]);
    InitPopupList(w, kMethodPopup, kMethodList, -1, 0, polarAssistant.method);
    for (int i = 1; i >= 0; --i) AppendListItem(w, kReticleList, kReticleRows[i]);
    InitPopupList(w, kReticlePopup, kReticleList, -1, 0, polarAssistant.reticle);
    for (int i = 4; i >= 0; --i) AppendListItem(w, kTimerList, kTimerRows[i]);
    // The timer popup starts with no row selected.
    InitPopupList(w, kTimerPopup, kTimerList, -1, 0, -1);
    SetPopupLabel(kTimerPopup, "Timer");
    for (int id : kFields) InitField(w, id, 0);
}

void EditField(Window w, int id) {
    PolarAssistantState& s = polarAssistant;
    if (id == kDate || id == kTime) {
        // A date is filled from the device clock before editing when none is set.
        if (s.year < 0) ReadDeviceClock();
        EditDateTime(&s.year, &s.month, &s.day, &s.hour, &s.minute, &s.second);
        Repaint();
        return;
    }
    EditListedField(w, id, kFieldEdits);
}

void ClosePolarForm(Window w) {
    // The alarm time itself is kept, so reopening the form restarts the timer.
    platform::KillTimer(w, kAlarmTimer);
    *FormRedrawFlag(FormId::PolarAssistant) = 1;
    for (int id : {kTitle, kHelp, kBack, kClock, kAssistant1, kAssistant2, kAssistant3, kMethodPopup, kReticlePopup,
                   kTimerPopup})
        ReleaseControl(w, id);
    for (int id : kFields) ReleaseControl(w, id);
    // The window is forgotten only if it is the one recorded.
    if (polarWindow == w) polarWindow = Window{};
}

void CheckAlarm() {
    PolarAssistantState& s = polarAssistant;
    // A negative alarm means none is pending.
    if (s.alarm < 0 || Now() < s.alarm) return;
    // Cleared before the sound and message, so a later tick does not repeat them.
    s.alarm = -1;
    if (FormShown()) platform::KillTimer(polarWindow, kAlarmTimer);
    platform::PlaySound("startTimer");
    ShowMessage("The drift interval is over.", "Tap on the reticle where the star now stands.");
}

}  // namespace

namespace {

void Open(Window dialog) {
    polarWindow = dialog;
    MakeControls(dialog);
    // The drift reticle's place on the form (design pixels 176, 52).
    polarAssistant.reticleBox = Bounds{Sx(176), Sy(52), Sx(kReticleSize), Sy(kReticleSize)};
    // A pending alarm resumes its once-a-second check.
    if (polarAssistant.alarm >= 0) platform::SetTimer(dialog, kAlarmTimer, 1000);
}

LResult Command(Window dialog, int id, int list) {
    int handled = 0;
    // The command runs inside DrawOnAssistantForm, so any drawing it does targets this form.
    DrawOnAssistantForm(dialog, [&] { handled = PolarFormCommand(id, list); });
    return handled;
}

LResult FieldTap(Window dialog, int id) {
    EditField(dialog, id);
    return 1;
}

LResult Timer(Window, WParam id) {
    // Other timer ids are ignored but reported handled.
    if (id == kAlarmTimer) CheckAlarm();
    return 1;
}

LResult PenDown(Window dialog, int x, int y) {
    DrawOnAssistantForm(dialog, [&] { PolarFormPenDown(x, y); });
    return 1;
}

// Maps this form's messages to its handlers for RunForm.
constexpr FormHandlers kPolarHandlers = {
    .formId = FormId::PolarAssistant,
    .makeControls = &Open,
    .draw = &DrawPolarForm,
    .key = &IgnoreKey,
    .penDown = &PenDown,
    .timer = &Timer,
    .fieldTap = &FieldTap,
    .command = &Command,
    .close = &ClosePolarForm,
};

}  // namespace

// The window procedure of the form, passed on to RunForm with this form's handlers.
LResult PolarAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kPolarHandlers, w, message, wParam, lParam);
}
