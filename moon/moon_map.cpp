/*
 * Runs the MoonMap form: a panned, zoomable and mirrorable Moon picture with a feature list
 * filtered by type, a circle on the chosen feature, and information popups. moonFeatureIndex keeps
 * feature records sorted by record, kind or column, and runStart and runCount mark the part the
 * list shows. moonMap.selected is an index position, or -1 for none. Form handlers send pen, key
 * and command messages through DrawOnForm into the PenDown, PenMove, PenUp, MoonMapKey and
 * MoonMapCommand paths. These rerender through RefreshMoonImage and redraw through ShowMoonMapView
 * and ShowMapFeature, which share moonImageView's scroll and mirror state with moon_image.cpp.
 */
#include "moon/moon_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalog/databases.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "moon/lunar_ephemeris.h"
#include "moon/moon_image.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/date_time_form.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/globe/map_taps.h"
#include "sky/observing/drawing/object_pictures.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace moon_map;

// A list row i stands for entries[runStart + i]. After ApplyMoonTypeFilter, the entries are sorted
// so that this run is contiguous.
MoonFeatureIndex moonFeatureIndex;
MoonMapState moonMap;

namespace {

// These codes are indexed by a feature's kind, 0 to 12, and are shown as the first column of each
// list row.
constexpr const char* kKindCodes[13] = {"Cv", "Mn", "Cr", "Pa", "Pn", "Ld", "Ca", "Ch", "Ru", "Tr", "Oc", "Lc", "Ma"};
// Mirror rows: 0 none, 1 vertical, 2 both, 3 horizontal. The row number also picks the icon offset
// and the mirror flags.
constexpr const char* kMirrorRows[4] = {"None", "Vertical", "Both", "Horizontal"};
constexpr int kMirrorIconDay = 1682;
constexpr int kMirrorIconNight = 2008;
constexpr int kTitleBand = 24;
constexpr int kBottomBar = 22;
constexpr int kFeatureRowsShown = 12;
// Each of these is released in ReleaseControls when the window goes away.
constexpr int kAllControls[] = {kTitle,        kBack,       kHelp,     kInfo,      kDate,       kPicture,   kMirrorPopup,
                                kMirrorList,   kTypePopup,  kTypeList, kFeaturePopup, kFeatureList, kZoomOut, kZoomIn};

// Shown tests this window handle, and ReleaseControls clears it, so Show and the popup calls do
// nothing while the form is down.
Window formWindow_;

// A point of the large picture (column and row, 960 x 960) where the screen shows it: mirrored
// with the picture, scaled to the picture's size and scrolled.
platform::Point FeatureOnScreen(int column, int row) {
    const MoonImageView& v = moonImageView;
    // Mirroring is applied in the 960 frame before scaling. For example, column 100 becomes 860.
    if (v.mirrorX) column = kMoonFeatureFrame - column;
    if (v.mirrorY) row = kMoonFeatureFrame - row;
    // On the small picture, column 480 maps to 480 * 320 / 960 = 160, minus scrollX, plus view.x.
    return platform::Point{v.view.x + column * v.imageSize / kMoonFeatureFrame - v.scrollX,
                           v.view.y + Sy(kTitleBand) + row * v.imageSize / kMoonFeatureFrame - v.scrollY};
}

bool Shown() { return platform::IsWindow(formWindow_); }
bool NightOn() { return preferences.word[pref::nightMode] != 0; }

void Show(int id, bool shown) {
    if (!Shown()) return;
    if (shown) ShowObject(formWindow_, id);
    else HideObject(formWindow_, id);
}

// The record of an index position, or of a record number past the index.
bool ReadPositionRecord(int position, MoonFeatureRecord* out) {
    // Positions inside the index go through its entry, so they depend on the current sort. Larger
    // positions are read as raw record numbers.
    const auto& e = moonFeatureIndex.entries;
    if (position < 0) return false;
    if (position < static_cast<int>(e.size())) return GetMoonFeature(e[position].record, out) != 0;
    return GetMoonFeature(position, out) != 0;
}

void MirrorFlagsOfRow(int row, int* x, int* y) {
    *x = row == 2 || row == 3;
    *y = row == 1 || row == 2;
}

void ShowMirrorIcon() {
    if (!Shown()) return;
    // The chart's orientation icons, drawn as the chart draws them.
    const int icon = (NightOn() ? kMirrorIconNight : kMirrorIconDay) + moonMap.mirrorRow;
    // When the icon resource is missing, 0 is passed instead of the icon id.
    SetPopupIcon(formWindow_, kMirrorPopup, platform::FindBitmapEntry(icon) ? icon : 0, 1, 0);
    SetPopupList(kMirrorPopup, kMirrorList, moonMap.mirrorRow);
    // The icon tells the choice: no row text cut beside it.
    SetPopupLabel(kMirrorPopup, "");
}

// Renders for the zoom mode, falling back to the small picture; false when even that fails.
bool RenderOrFallBack() {
    if (RefreshMoonImage()) return true;
    // Clearing scrollSaved makes the next ShowMoonMapView reset the scroll offsets for the small
    // picture.
    if (moonImageView.zoomMode != 1) {
        moonImageView.zoomMode = 1;
        moonMap.scrollSaved = false;
        if (RefreshMoonImage()) return true;
    }
    return false;
}

void FeatureLabel(const MoonFeatureRecord& r, char* out, std::size_t size) {
    // The diameter is printed to one decimal, so 12.34 shows as 12.3km.
    std::snprintf(out, size, "%s, %.1fkm", r.name, static_cast<double>(r.diameter));
}

}  // namespace

// ---- The feature index -------------------------------------------------------------------

const char* MapFeatureKindCode(int kind) { return kind >= 0 && kind < 13 ? kKindCodes[kind] : ""; }

int BuildMoonFeatureIndex() {
    MoonFeatureIndex& x = moonFeatureIndex;
    // Returns 1 without work once built. A fresh build returns 0, starts unfiltered with the run
    // covering every entry, and leaves default entries for records that fail to read.
    if (x.built) return 1;
    const int count = GetMoonFeatureCount();
    // A negative count from GetMoonFeatureCount leaves the index empty.
    x.entries.assign(static_cast<std::size_t>(std::max(count, 0)), MoonIndexEntry{});
    for (int i = 0; i < count; ++i) {
        MoonFeatureRecord r;
        if (!GetMoonFeature(i, &r)) continue;
        x.entries[i] = MoonIndexEntry{static_cast<std::int16_t>(i), r.column, r.kind};
    }
    x.built = true;
    x.runStart = 0;
    x.runCount = count;
    x.typeRow = 0;
    return 0;
}

// Key 1 sorts by kind then record, key 2 by column, and any other key by record. All three sorts
// are stable.
void SortMoonFeatureIndex(int key) {
    auto& e = moonFeatureIndex.entries;
    switch (key) {
    case 1:
        std::stable_sort(e.begin(), e.end(), [](const MoonIndexEntry& a, const MoonIndexEntry& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.record < b.record;
        });
        break;
    case 2:
        std::stable_sort(e.begin(), e.end(),
                         [](const MoonIndexEntry& a, const MoonIndexEntry& b) { return a.column < b.column; });
        break;
    default:
        std::stable_sort(e.begin(), e.end(),
                         [](const MoonIndexEntry& a, const MoonIndexEntry& b) { return a.record < b.record; });
        break;
    }
}

// Only the first contiguous stretch of the kind is counted, which covers them all only after a
// sort by kind. With none found it returns -1 and a count of 0.
int FindKindRun(int kind, int* outCount) {
    const auto& e = moonFeatureIndex.entries;
    int first = -1, count = 0;
    for (int i = 0; i < static_cast<int>(e.size()); ++i) {
        if (e[i].kind == kind) {
            if (first < 0) first = i;
            ++count;
        } else if (first >= 0) {
            break;
        }
    }
    if (outCount) *outCount = count;
    return first;
}

void SetFeatureRun(int start, int count) {
    moonFeatureIndex.runStart = std::max(start, 0);
    moonFeatureIndex.runCount = std::max(count, 0);
}

// i counts from the start of the run, so list row 0 is entries[runStart].
int GetIndexedMoonFeature(int i, MoonFeatureRecord* outRecord) {
    const MoonFeatureIndex& x = moonFeatureIndex;
    if (!x.built || i < 0 || i >= x.runCount) return 0;
    const int position = x.runStart + i;
    if (position >= static_cast<int>(x.entries.size())) return 0;
    return GetMoonFeature(x.entries[position].record, outRecord);
}

int FindIndexPosition(const MoonFeatureRecord& record) {
    const MoonFeatureIndex& x = moonFeatureIndex;
    // The scan starts at position 0, not runStart, and covers runCount entries, which is the whole
    // index once the filter is row 0. A match needs both the column and the name.
    const int n = std::min(x.runCount, static_cast<int>(x.entries.size()));
    for (int i = 0; i < n; ++i) {
        if (x.entries[i].column != record.column) continue;
        MoonFeatureRecord candidate;
        if (GetMoonFeature(x.entries[i].record, &candidate) && std::strcmp(candidate.name, record.name) == 0) return i;
    }
    return -1;
}

void ApplyMoonTypeFilter(int row) {
    MoonFeatureIndex& x = moonFeatureIndex;
    // Rows are clamped to 0 to 6. Row 0 restores record order with every entry in the run, and
    // other rows sort by kind and show the run of kMoonTypeKinds[row].
    row = std::clamp(row, 0, 6);
    x.typeRow = row;
    if (row == 0) {
        SortMoonFeatureIndex(0);
        SetFeatureRun(0, static_cast<int>(x.entries.size()));
        return;
    }
    SortMoonFeatureIndex(1);
    int count = 0;
    const int first = FindKindRun(kMoonTypeKinds[row], &count);
    // A kind with no features gives an empty run at 0, so the list shows no rows.
    SetFeatureRun(first < 0 ? 0 : first, count);
}

void FreeMoonIndexBuffer() {
    moonFeatureIndex.entries.clear();
    moonFeatureIndex.entries.shrink_to_fit();
    moonFeatureIndex.built = false;
    moonFeatureIndex.runStart = moonFeatureIndex.runCount = 0;
}

void DrawMoonFeatureRow(const MoonFeatureRecord& record, Bounds rect) {
    const char* code = MapFeatureKindCode(record.kind);
    const int y = rect.y + 1;
    DrawString(code, static_cast<int>(std::strlen(code)), rect.x + Sx(2), y);
    DrawString(record.name, static_cast<int>(std::strlen(record.name)), rect.x + Sx(20), y);
}

std::string FormatFeatureEvent(double jd, int zoneMinutes) {
    // A missing event prints "----". Other times are shifted by the zone in days before
    // formatting.
    if (jd == kNoFeatureEvent) return "----";
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    JDToDateTime(jd + zoneMinutes / 1440.0, &year, &month, &day, &hour, &minute, nullptr);
    char text[48];
    const int n = FormatDate(text, day, month, year);
    std::snprintf(text + n, sizeof text - n, " %02d:%02d", hour, minute);
    return text;
}

std::string MoonFeatureInfoText(const MoonFeatureRecord& record, double jd, int zoneMinutes) {
    const char* kindName = "";
    // Only these kinds get a word before the name. Any other kind prints the bare name.
    switch (record.kind) {
    case 1: kindName = "Mons"; break;
    case 2: kindName = "Crater"; break;
    case 6: kindName = "Catena"; break;
    case 10: kindName = "Oceanus"; break;
    case 11: kindName = "Lacus"; break;
    case 12: kindName = "Mare"; break;
    default: break;
    }
    // The latitude is printed with its sign reversed, and the reversed value is also the one the
    // rise and set searches use.
    const double beta = -record.latitude;
    const double eta = record.longitude;
    char text[400];
    std::snprintf(text, sizeof text,
                  "%s%s%s\n\x95 Lat:     %.1f\xB0\n\x95 Lon:     %.1f\xB0\n\x95 Diam: %.0fkm\n\nDates of best visibility",
                  kindName, *kindName ? " " : "", record.name, beta, eta, static_cast<double>(record.diameter));
    const double rise = FindFeatureSunrise(jd, eta, beta);
    // The sunset search starts 0.05 day (72 minutes) after the sunrise found, and it is skipped
    // when there is no sunrise.
    const double set = rise == kNoFeatureEvent ? kNoFeatureEvent : FindFeatureSunset(rise + 0.05, eta, beta);
    std::string out = text;
    out += "\n\x95 Rise :" + FormatFeatureEvent(rise, zoneMinutes);
    out += "\n\x95 Set :" + FormatFeatureEvent(set, zoneMinutes);
    return out;
}

// ---- The form ----------------------------------------------------------------------------

bool RefreshMoonImage() {
    MoonImageView& v = moonImageView;
    // Any drag in progress is dropped, since the picture under it is being replaced.
    v.dragging = 0;
    // One button, the one that changes the picture: "+" on the small picture, "-" on the
    // large one (at every scale, or a large picture would offer only a "+" that does nothing).
    Show(kZoomOut, v.zoomMode != 1);
    Show(kZoomIn, v.zoomMode == 1);
    const ObservingDateTime& t = observingDateTime;
    // The instant is built from the form's observing date and time for the current observer.
    const Instant when = MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour, t.minute);
    return RenderMoonImage(v.zoomMode, when, v.mirrorX, v.mirrorY) != nullptr;
}

void ShowMoonMapView() {
    MoonImageView& v = moonImageView;
    const MoonFeatureIndex& x = moonFeatureIndex;
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    if (Shown()) {
        // The list is refilled with runCount rows, and the selection is restored only when the
        // selected position lies inside the run.
        FillList(FindListView(formWindow_, kFeatureList), nullptr, x.runCount);
        const int row = moonMap.selected - x.runStart;
        if (moonMap.selected >= 0 && row >= 0 && row < x.runCount) SetListSelection(kFeatureList, row);
    }
    const int margin = Sy(kTitleBand) + Sy(kBottomBar);
    v.view = Bounds{0, 0, width, std::max(0, height - margin)};
    if (v.zoomMode == 1) {
        // The small picture is centred. For example, a 480-wide screen with a 320 picture gives
        // view.x 80.
        v.view.x = std::max(0, (width - v.imageSize) / 2);
        v.view.y = std::max(0, (height - v.imageSize - margin) / 2);
        v.view.width = std::min(v.view.width, v.imageSize);
        v.view.height = std::min(v.view.height, v.imageSize);
    }
    if (!moonMap.scrollSaved) {
        // The first show after a zoom change starts the large picture scrolled Sx(kMoonSmallSize)
        // to the right. Later shows keep the last offsets.
        v.scrollX = v.zoomMode == 1 ? 0 : Sx(kMoonSmallSize);
        v.scrollY = 0;
        moonMap.scrollSaved = true;
    }
    v.scrollX = std::clamp(v.scrollX, 0, MoonScrollLimit(v.imageSize, v.view.width));
    v.scrollY = std::clamp(v.scrollY, 0, MoonScrollLimit(v.imageSize, v.view.height));
    // This also draws the picture, so every ShowMoonMapView call repaints the map.
    ShowMapFeature(moonMap.selected);
}

void ShowMapFeature(int position) {
    MoonImageView& v = moonImageView;
    MoonFeatureRecord record;
    const bool feature = position >= 0 && ReadPositionRecord(position, &record);
    moonMap.circleColumn = moonMap.circleRow = -1;
    if (feature) {
        // The circle's stored column and row are in the mirrored 960 frame.
        const int column = v.mirrorX ? kMoonFeatureFrame - record.column : record.column;
        const int row = v.mirrorY ? kMoonFeatureFrame - record.row : record.row;
        moonMap.circleColumn = column;
        moonMap.circleRow = row;
        // The feature is placed Sx(160) from the view's top left where the limits allow. Near an
        // edge, the clamp keeps the view inside the picture.
        v.scrollX = std::clamp(column * v.imageSize / kMoonFeatureFrame - Sx(160), 0,
                               MoonScrollLimit(v.imageSize, v.view.width));
        v.scrollY = std::clamp(row * v.imageSize / kMoonFeatureFrame - Sx(160), 0,
                               MoonScrollLimit(v.imageSize, v.view.height));
        char label[64];
        FeatureLabel(record, label, sizeof label);
        if (Shown()) {
            // A name too long to show whole with its diameter shows alone (the information
            // button gives the diameter).
            SetPopupLabel(kFeaturePopup, PopupLabelFits(kFeaturePopup, label) ? label : record.name);
            const int listRow = position - moonFeatureIndex.runStart;
            if (listRow >= 0 && listRow < moonFeatureIndex.runCount) SetListSelection(kFeatureList, listRow);
        }
        // The picture button shows only when a picture file exists under the feature's name.
        Show(kPicture, FindObjectPicture(record.name, kPictureFolderMoon, 0) != 0);
    } else {
        Show(kPicture, false);
    }
    if (Shown() && GetDrawWindow()) {
        int width = 0, height = 0;
        GetScreenSize(&width, &height);
        // Black around the picture, as the sky around the Moon.
        const platform::Color previous = SetForeColor(0);
        DrawRectangle(Bounds{0, Sy(kTitleBand), width, std::max(0, height - Sy(kTitleBand) - Sy(kBottomBar))}, 0);
        DrawMoonImageView();
        DrawMoonDateInfo(CurrentObserver(), 0, Sy(kTitleBand));
        if (feature) {
            // For example, radius 30 on the small picture gives (30 + 4) / 2 = 17, and radius 4
            // gives 4, raised to the minimum of 10. The result is then multiplied by the DPI
            // factor.
            int r = record.radius + 4;
            if (v.zoomMode == 1) r /= 2;
            r = std::max(r, 10) * GetDpiFactor();
            moonMap.circleRadius = r;
            // The unmirrored position is passed here because FeatureOnScreen mirrors it itself.
            const platform::Point at = FeatureOnScreen(record.column, record.row);
            moonMap.circleX = at.x;
            moonMap.circleY = at.y;
            SetForeColor(NightOn() ? GetHighlightColor() : 0);
            DrawCircle(moonMap.circleX, moonMap.circleY, r);
        }
        SetForeColor(previous);
    }
    Show(kInfo, true);
    Show(kDate, true);
}

int FindNearestFeature(int x, int y) {
    MoonImageView& v = moonImageView;
    const int n = GetMoonFeatureCount();
    if (n <= 0 || v.imageSize <= 0) return -1;
    // Every feature where the picture shows it (the copy ordered by column, whose records
    // the index is found from); the nearest is the one tapped, brought into the view when
    // it stands just outside.
    std::vector<MoonFeatureRecord> records(static_cast<std::size_t>(n));
    std::vector<MapFeaturePoint> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        MoonFeatureRecord& r = records[static_cast<std::size_t>(i)];
        // Records n to 2n - 1 are read. If any of them fails, the message shows and the selection
        // is returned unchanged.
        if (!GetMoonFeature(n + i, &r)) {
            HideBusy(1);
            ShowMessage("Can't find moon record", "");
            return moonMap.selected;
        }
        const platform::Point at = FeatureOnScreen(r.column, r.row);
        points[static_cast<std::size_t>(i)] = MapFeaturePoint{static_cast<double>(at.x), static_cast<double>(at.y), true};
    }
    // The tap reach is scaled from the 960 frame to the picture's size, so on the small picture it
    // is a third of kTapReach.
    const int best = NearestMapFeature(points, x, y, static_cast<double>(kTapReach) * v.imageSize / kMoonFeatureFrame);
    HideBusy(1);
    if (best < 0) {
        // A tap with nothing in reach clears the selection without redrawing.
        moonMap.selected = -1;
        return -1;
    }
    const MoonFeatureRecord& bestRecord = records[static_cast<std::size_t>(best)];
    // An active type filter is dropped first, so that FindIndexPosition searches the whole index
    // and the found position can be shown in the list.
    if (moonFeatureIndex.typeRow != 0) {
        ApplyMoonTypeFilter(0);
        if (Shown()) SetPopupList(kTypePopup, kTypeList, 0);
    }
    moonMap.selected = FindIndexPosition(bestRecord);
    ShowMapFeature(moonMap.selected);
    return moonMap.selected;
}

namespace {

void StoreObservingTime(int year, int month, int day, int hour, int minute, int second) {
    SetObservingDateTime(year, month, day, hour, minute, second);
    // Setting the time here also switches the time update mode preference to 1 and tells the rest
    // of the program about the change.
    SetPreferenceWord(pref::timeUpdateMode, 1);
    ObservingTimeChanged();
}

void EditMoonMapTime() {
    ObservingDateTime t = observingDateTime;
    if (EditDateTime(&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second)) {
        StoreObservingTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
        // On a confirmed edit, the selection is cleared and the form is flagged for redraw. The
        // window is invalidated even when the edit is cancelled.
        moonMap.selected = -1;
        if (Shown()) *FormRedrawFlag(FormId::MoonMap) = 1;
    }
    if (Shown()) platform::InvalidateRect(formWindow_, nullptr, false);
}

void ChangeZoom(int mode) {
    MoonImageView& v = moonImageView;
    // Asking for the zoom already in use does nothing, so the selection and scroll are kept.
    if (v.zoomMode == mode) return;
    v.zoomMode = mode;
    moonMap.selected = -1;
    moonMap.scrollSaved = false;
    // If even the small picture cannot be made, the form is left for the Moon assistant.
    if (!RenderOrFallBack()) {
        GotoForm(FormId::MoonAssistant);
        return;
    }
    ShowMoonMapView();
}

void ChangeMirror(int row) {
    MoonImageView& v = moonImageView;
    row = std::clamp(row, 0, 3);
    int x = 0, y = 0;
    MirrorFlagsOfRow(row, &x, &y);
    // Undoing the present flips and making the new ones is flipping by their difference.
    if (moonImage && ((x ^ v.mirrorX) || (y ^ v.mirrorY))) moonImage = MirrorOffscreen(moonImage, x ^ v.mirrorX, y ^ v.mirrorY);
    v.mirrorX = x;
    v.mirrorY = y;
    moonMap.mirrorRow = row;
    ShowMirrorIcon();
    // The circle and scroll are redrawn for the new mirror flags.
    ShowMapFeature(moonMap.selected);
}

}  // namespace

int MoonMapCommand(int id) {
    // Returns 1 for every id handled here and 0 otherwise. The list ids act on the row the list
    // now has selected.
    switch (id) {
    case kZoomIn: ChangeZoom(2); return 1;
    case kZoomOut: ChangeZoom(1); return 1;
    case kMirrorList: ChangeMirror(GetListSelection(kMirrorList)); return 1;
    case kDate: EditMoonMapTime(); return 1;
    case kBack: GoBackForm(); return 1;
    case kPicture: {
        MoonFeatureRecord r;
        if (ReadPositionRecord(moonMap.selected, &r)) {
            int width = 0, height = 0;
            GetScreenSize(&width, &height);
            ShowObjectPicture(r.name, 0, 0, width, height, 1, kPictureFolderMoon, 0);
        }
        return 1;
    }
    case kHelp:
        ShowMessage("\x95 This assistant displays the map of the moon.",
                    "\x95 Tap on the map to identify features.\n\x95 Use your PDA Keys to increase or decrease the "
                    "current time.");
        return 1;
    case kInfo: {
        MoonFeatureRecord r;
        if (moonMap.selected < 0 || !ReadPositionRecord(moonMap.selected, &r)) {
            ShowMessage("Please select first a feature by clicking on the map.", "");
            return 1;
        }
        const ObservingDateTime& t = observingDateTime;
        const Observer observer = CurrentObserver();
        const double jd = MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute).jdUt;
        ShowMessage(MoonFeatureInfoText(r, jd, observer.site.zoneMinutes).c_str(), "");
        return 1;
    }
    case kTypeList: {
        const int row = GetListSelection(kTypeList);
        // Rows outside 0 to 6, and a reselected current row, are ignored.
        if (row < 0 || row > 6 || row == moonFeatureIndex.typeRow) return 1;
        ApplyMoonTypeFilter(row);
        SetPopupList(kTypePopup, kTypeList, row);
        moonMap.selected = -1;
        SetPopupLabel(kFeaturePopup, "");
        ShowMoonMapView();
        return 1;
    }
    case kFeatureList: {
        const int row = GetListSelection(kFeatureList);
        if (row < 0 || row >= moonFeatureIndex.runCount) return 1;
        const int position = moonFeatureIndex.runStart + row;
        if (position != moonMap.selected) {
            moonMap.selected = position;
            ShowMapFeature(position);
        } else {
            MoonFeatureRecord r;
            if (ReadPositionRecord(position, &r)) SetPopupLabel(kFeaturePopup, r.name);
        }
        return 1;
    }
    default: return 0;
    }
}

int MoonMapKey(int key) {
    MoonImageView& v = moonImageView;
    // The action repeats while the key stays down, with an idle wait between steps.
    do {
        switch (key) {
        case platform::kKeyPageUp:
        // These pan by one pixel through the last pen point. Down gives scrollY + (lastY - (lastY
        // + 1)), so the view moves one row up the picture.
        case platform::kKeyDown: PanMoonImage(v.lastX, v.lastY + 1); break;
        case platform::kKeyPageDown:
        case platform::kKeyUp: PanMoonImage(v.lastX, v.lastY - 1); break;
        case platform::kKeyRight:
        case platform::kKeyLeft: {
            ObservingDateTime t = observingDateTime;
            // Each repeat moves the observing time by 60 minutes, rerenders, and clears the
            // selection.
            AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, key == platform::kKeyRight ? 60 : -60);
            SetObservingDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
            SetPreferenceWord(pref::timeUpdateMode, 1);
            moonMap.selected = -1;
            if (!RenderOrFallBack()) {
                GotoForm(FormId::MoonAssistant);
                return 1;
            }
            ShowMoonMapView();
            break;
        }
        default: return 0;
        }
        platform::MarkScreenChanged();
        platform::IdleWait();
    } while (IsKeyDown(key));
    // The time change is announced once, after the key is released.
    if (key == platform::kKeyRight || key == platform::kKeyLeft) ObservingTimeChanged();
    return 1;
}

void CloseMoonMap() { FreeMoonImage(); }

int LayoutMoonForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // Controls on the bottom edge follow the height change, Help follows the width, and the date
    // and zoom buttons follow both.
    for (int id : {kBack, kFeaturePopup, kMirrorPopup, kInfo, kPicture}) MoveObject(dialog, id, 0, dy, 0, 0);
    MoveObject(dialog, kHelp, dx, 0, 0, 0);
    for (int id : {kDate, kZoomOut, kZoomIn}) MoveObject(dialog, id, dx, dy, 0, 0);
    return 1;
}

namespace {

void InitMoonMap() {
    // A year of 0 marks an unset observing time, which is then taken from the device clock.
    if (observingDateTime.year == 0) {
        const Instant now = DeviceClockInstant(CurrentObserver());
        SetObservingDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
    }
    PushFormHistory(FormId::MoonMap);
    MoonImageView& v = moonImageView;
    // A horizontal screen scale of 2 opens on the large picture.
    if (static_cast<int>(screenScale.horizontal) == 2) v.zoomMode = 2;
    if (!RenderOrFallBack()) {
        GotoForm(FormId::MoonAssistant);
        return;
    }
    ShowMirrorIcon();
    for (int id : {kBack, kMirrorPopup, kInfo, kFeaturePopup, kDate}) Show(id, true);
    // The index is built only after a picture exists. Leaving for the assistant skips it.
    BuildMoonFeatureIndex();
    SetPopupList(kTypePopup, kTypeList, moonFeatureIndex.typeRow);
    ShowMoonMapView();
}

void DrawFeatureListRow(int row, Bounds rect, int, int) {
    MoonFeatureRecord r;
    // row is relative to the feature run, and rows that fail to read are left undrawn.
    if (GetIndexedMoonFeature(row, &r)) DrawMoonFeatureRow(r, rect);
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "MoonMap");
    // A missing bitmap resource gives -1 to InitButton.
    const auto bitmap = [](int id) { return platform::FindBitmapEntry(id) ? id : -1; };
    InitButton(w, kBack, bitmap(5074), 0, 0);
    InitButton(w, kHelp, bitmap(5076), 0, 0);
    InitButton(w, kInfo, bitmap(5125), 0, 0);
    InitButton(w, kDate, bitmap(120), 0, 0);
    InitButton(w, kPicture, bitmap(1941), 0, 0);
    InitButton(w, kZoomOut, -1, 0, 0);
    InitButton(w, kZoomIn, -1, 0, 0);
    // Both lists are appended from their last row to their first.
    for (int i = 3; i >= 0; --i) AppendListItem(w, kMirrorList, kMirrorRows[i]);
    for (int i = 6; i >= 0; --i) AppendListItem(w, kTypeList, kMoonTypeRows[i]);
    InitPopupList(w, kMirrorPopup, kMirrorList, -1, 0, moonMap.mirrorRow);
    InitPopupList(w, kTypePopup, kTypeList, -1, 0, moonFeatureIndex.typeRow);
    InitPopupList(w, kFeaturePopup, kFeatureList, 0, kFeatureRowsShown, -1);
}

void ReleaseControls(Window w) {
    *FormRedrawFlag(FormId::MoonMap) = 1;
    for (int id : kAllControls) ReleaseControl(w, id);
    if (formWindow_ == w) formWindow_ = Window{};
}

// The pen's part of the form: between the title band and the bottom bar.
bool InView(int x, int y) {
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    // The band between the title and the bottom bar is the only part that starts a drag or a tap.
    return x >= 0 && x < width && y >= Sy(kTitleBand) && y < height - Sy(kBottomBar);
}

void PenDown(int x, int y) {
    MoonImageView& v = moonImageView;
    if (!InView(x, y)) {
        v.dragging = 0;
        return;
    }
    v.downX = v.lastX = x;
    v.downY = v.lastY = y;
    v.dragging = 1;
    v.moved = 0;
}

void PenMove(int x, int y) {
    MoonImageView& v = moonImageView;
    if (!v.dragging) return;
    // Moves shorter than Sx(4) on both axes are ignored until the pen travels further.
    if (std::abs(x - v.lastX) < Sx(4) && std::abs(y - v.lastY) < Sx(4)) return;
    PanMoonImage(x, y);
    // The date lines are drawn again because panning copied the picture over them.
    DrawMoonDateInfo(CurrentObserver(), 0, Sy(kTitleBand));
}

void PenUp(int x, int y) {
    MoonImageView& v = moonImageView;
    if (!InView(x, y)) return;
    DrawMoonDateInfo(CurrentObserver(), 0, Sy(kTitleBand));
    // A press that never moved far counts as a tap and picks the nearest feature. A drag just
    // restores the buttons.
    if (!v.moved && v.dragging) {
        FindNearestFeature(x, y);
    } else if (v.moved) {
        Show(kInfo, true);
        Show(kDate, true);
        v.moved = 0;
    }
    v.dragging = 0;
}

}  // namespace

namespace {

LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kFeatureList) DrawOwnerListItem(w, item, &DrawFeatureListRow);
    return 1;
}

LResult OnPenDown(Window w, int x, int y) {
    DrawOnForm(w, [x, y] { PenDown(x, y); });
    return 1;
}

LResult OnPenMove(Window w, int x, int y) {
    DrawOnForm(w, [x, y] { PenMove(x, y); });
    return 1;
}

LResult OnPenUp(Window w, int x, int y) {
    DrawOnForm(w, [x, y] { PenUp(x, y); });
    return 1;
}

LResult Key(Window w, int key) {
    // Only the page keys and the codes from kKeyLeft to kKeyDown reach MoonMapKey. Any other key
    // returns 0 so the dispatcher handles it.
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown && (key < platform::kKeyLeft || key > platform::kKeyDown))
        return 0;
    DrawOnForm(w, [key] { MoonMapKey(key); });
    return 1;
}

void Destroy(Window w) {
    ReleaseControls(w);
    CloseMoonMap();
}

void Close(Window w) {
    CloseMoonMap();
    ReleaseControls(w);
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    // Command id 1 is handled as the back button.
    case 1: MoonMapCommand(kBack); return 1;
    case kMirrorPopup:
    case kTypePopup:
    // For the popups, the list's id is passed on, so MoonMapCommand reads that list's selection.
    case kFeaturePopup: DrawOnForm(w, [list] { MoonMapCommand(list); }); return 1;
    default: DrawOnForm(w, [id] { MoonMapCommand(id); }); return 1;
    }
}

// The form switch calls draw (InitMoonMap) to set the form up, and the other entries route its
// messages to the handlers above.
constexpr FormHandlers kMoonMapHandlers = {
    .formId = FormId::MoonMap,
    .window = &formWindow_,
    .makeControls = &MakeControls,
    .layout = &LayoutMoonForm,
    .draw = &InitMoonMap,
    .key = &Key,
    .penDown = &OnPenDown,
    .penMove = &OnPenMove,
    .penUp = &OnPenUp,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &Close,
    .destroy = &Destroy,
};

}  // namespace

LResult MoonMap(Window w, unsigned message, WParam wParam, LParam lParam) {
    // Every window message for the form goes through RunForm with the handler table.
    return RunForm(kMoonMapHandlers, w, message, wParam, lParam);
}
