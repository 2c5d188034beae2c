#include "scope/two_star_alignment.h"

#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "core/report.h"
#include "core/settings.h"
#include "scope/encoder_boxes.h"
#include "scope/mount_dispatcher.h"
#include "scope/saved_alignment.h"
#include "scope/two_star_state.h"
#include "shell/utilities.h"

namespace {

bool offerMade = false;

AlignStar& Working(int which) { return which == 0 ? twoStar.first : twoStar.second; }

void DeviceTimeText(char* out, std::size_t size) {
    const Instant now = DeviceClockInstant(CurrentObserver());
    std::snprintf(out, size, "%02d:%02d:%02d", now.hour, now.minute, now.second);
}

// Every number of a saved star is one the solver can use.
bool FiniteStar(const AlignStar& s) {
    for (double v : {s.time, s.ra, s.dec, s.axis1, s.axis2})
        if (!std::isfinite(v) || std::fabs(v) > 1e6) return false;
    return true;
}

}  // namespace

int TwoStarRead(const Observer& observer, int which, const char* axis1Text, const char* axis2Text) {
    const int mountType = preferences.word[pref::mountType];
    if (mountType < 0 || mountType > 2) {
        ShowMessage("Please select scope output type (EQ, AZ, Encoder)", "");
        return 0;
    }
    AlignStar& star = Working(which);
    const bool altAz = IsAltAzMount();
    const Instant now = DeviceClockInstant(observer);
    star.time = (now.hour + now.minute / 60.0 + now.second / 3600.0) * 15.0;
    if (preferences.word[pref::scopeDrive] != 0) {
        double first = 0, second = 0;
        // A failed read was told by the mount's driver; the star keeps what it had.
        if (!ScopeReadPositionOnce(observer, &first, &second)) return 0;
        star.axis1 = altAz ? first : first * 15.0;
        star.axis2 = second;
    } else if (double first = 0, second = 0;
               ReadAngleText(axis1Text, altAz ? AngleKind::Degrees : AngleKind::Hours, &first) &&
               ReadAngleText(axis2Text, AngleKind::Degrees, &second)) {
        star.axis1 = altAz ? first : first * 15.0;
        star.axis2 = second;
    } else if (altAz) {
        const ObserverLocation& site = observer.site;
        const double lst = LocalSiderealTime(observer, now);
        star.axis1 = ComputeAzimuth(lst, star.ra / 15.0, star.dec, site.latitude);
        star.axis2 = ComputeAltitude(lst, star.ra / 15.0, star.dec, site.latitude);
    } else {
        star.axis1 = star.ra;
        star.axis2 = star.dec;
    }
    return 1;
}

void ReadTwoStarFields(const char* timeText, const TwoStarFieldTexts& first, const TwoStarFieldTexts& second) {
    std::snprintf(twoStar.timeText, sizeof twoStar.timeText, "%s", timeText ? timeText : "");
    // The fields count whenever there is a time.
    if (!twoStar.timeText[0]) return;
    const TwoStarFieldTexts* texts[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        AlignStar& star = Working(k);
        const TwoStarFieldTexts& t = *texts[k];
        FillStarRecord(&star, t.time, t.ra, t.dec, t.axis1, t.axis2, nullptr);
        // The field shows hours on equatorial mounts.
        if (!IsAltAzMount() && ReadAngleText(t.axis1, AngleKind::Hours, nullptr)) star.axis1 *= 15.0;
    }
}

int ComputeTwoStarAlignment(const Observer& observer) {
    if (!SolveTwoStarMatrix(twoStar.timeText, twoStar.first, twoStar.second)) {
        ShowMessage("Fail to compute align matrix", "Please verify inputs.");
        return 0;
    }
    StoreSavedAlignment(DeviceClockInstant(observer).jdUt, twoStar.first, twoStar.second);
    AfterSettingsHook();
    return 1;
}

void ClearTwoStarAlignment() {
    ClearEncoderOffsets();
    DeviceTimeText(twoStar.timeText, sizeof twoStar.timeText);
    ClearAlignment();
    for (AlignStar* star : {&twoStar.first, &twoStar.second}) {
        star->time = star->ra = star->dec = star->axis1 = star->axis2 = 0.0;
        star->objectNumber = -1;
    }
}

int RecomputeAlignMatrix() {
    LoadSavedAlignment(&twoStar.first, &twoStar.second);
    SetEncoderOffsets(preferences.word[pref::encoderOffsetAlt], preferences.word[pref::encoderOffsetAz]);
    // The saved time is an angle of the day; a damaged one (not a number, out of any turn)
    // reads as 0 rather than overflowing the clock text's integers.
    double t = twoStar.first.time;
    t = std::isfinite(t) ? std::fmod(t, 360.0) : 0.0;
    if (t < 0.0) t += 360.0;
    std::snprintf(twoStar.timeText, sizeof twoStar.timeText, "%02d:%02d:%02d", static_cast<int>(t / 15.0) % 100,
                  static_cast<int>(std::fmod(t * 4.0, 60.0)), static_cast<int>(std::fmod(t * 240.0, 60.0)));
    const int solved = SolveTwoStarMatrix(twoStar.timeText, twoStar.first, twoStar.second);
    if (!solved) {
        ShowMessage("Fail to compute align matrix", "Please redo 2 star alignment.");
        ClearEncoderOffsets();
    }
    return solved;
}

int OfferLastAlignment(const Observer& observer) {
    if (offerMade || IsAligned()) return 0;
    AlignStar a, b;
    const double saved = LoadSavedAlignment(&a, &b);
    // Not a number, or a star of the saved pair that is not whole, is no alignment to offer.
    if (!(saved > 0.0) || !(DeviceClockInstant(observer).jdUt - saved < 0.5) || !FiniteStar(a) || !FiniteStar(b)) return 0;
    offerMade = true;
    if (AskYesNo("Would you want to restore your last alignment?", "") == 0) {
        RecomputeAlignMatrix();
    } else {
        SetPreferenceDouble(pref::savedAlignment, 0.0);
        SetPreferenceWord(pref::encoderOffsetAlt, 0);
        SetPreferenceWord(pref::encoderOffsetAz, 0);
        ClearEncoderOffsets();
    }
    return 1;
}

void ResetLastAlignmentOffer() { offerMade = false; }

int KeepAlignmentCandidates(const Observer& observer, double lowAlt, double highAlt, const double* referenceAzimuth,
                            int leaveOut) {
    if (!selectionList.records || selectionList.recordCount <= 0) return 0;
    const double lst = LocalSiderealTime(observer, DeviceClockInstant(observer));
    const double lat = observer.site.latitude;
    for (int pos = selectionList.recordCount - 1; pos >= 0; --pos) {
        const SelectionRecord& r = selectionList.records[pos];
        bool keep = pos != leaveOut;
        if (keep && r.typeCode == kTypeStar) {
            const double alt = ComputeAltitude(lst, r.rightAscension, r.declination, lat);
            keep = alt >= lowAlt && alt <= highAlt;
            if (keep && referenceAzimuth) {
                const double az = ComputeAzimuth(lst, r.rightAscension, r.declination, lat);
                // The angle between the two directions, either way round (across north too).
                const double apart = std::fabs(std::remainder(az - *referenceAzimuth, 360.0));
                keep = apart >= 60.0 && apart <= 120.0;
            }
        }
        if (!keep) RemoveSelectionRecord(pos);
    }
    return selectionList.recordCount;
}
