// The two-star alignment's steps: Read, the typed fields, Align, Clear and the offer to
// restore the last alignment.
#include "astro/time_scales_internal.h"
#include "alignment_fixture.h"

#include <cstring>
#include <limits>

#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "core/calendar.h"
#include "catalog/selection_list.h"
#include "scope/saved_alignment.h"
#include "scope/two_star_alignment.h"
#include "scope/two_star_state.h"
#include "shell/utilities_internal.h"
#include "serial_equipment.h"

namespace {

class TwoStarAlignmentTest : public AlignmentTest {
protected:
    void SetUp() override {
        AlignmentTest::SetUp();
        preferences.word[pref::scopeDrive] = 0;
        SetLocalClockSource([this] { return clock; });
        twoStar = TwoStarState{};
        ResetLastAlignmentOffer();
    }
    void TearDown() override {
        SetLocalClockSource({});
        twoStar = TwoStarState{};
        ResetLastAlignmentOffer();
        AlignmentTest::TearDown();
    }
    LocalDateTimeFields clock{2026, 3, 14, 20, 0, 0};
};

TEST_F(TwoStarAlignmentTest, ReadWithoutADriveTakesTheStarsOwnPositionOrTheTypedAxes) {
    twoStar.first.ra = 90.0;
    twoStar.first.dec = 30.0;
    ASSERT_EQ(TwoStarRead(CurrentObserver(), 0, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(twoStar.first.time, 300.0);
    EXPECT_DOUBLE_EQ(twoStar.first.axis1, 90.0);
    EXPECT_DOUBLE_EQ(twoStar.first.axis2, 30.0);

    preferences.word[pref::mountType] = 1;
    ASSERT_EQ(TwoStarRead(CurrentObserver(), 0, "", ""), 1);
    const double lst = SiderealTimeOfClock(2026, 3, 14, 20, 0, 0, observerLocation.longitude, observerLocation.zoneMinutes);
    EXPECT_NEAR(twoStar.first.axis1, ComputeAzimuth(lst, 6.0, 30.0, observerLocation.latitude), 1e-12);
    EXPECT_NEAR(twoStar.first.axis2, ComputeAltitude(lst, 6.0, 30.0, observerLocation.latitude), 1e-12);

    // Typed axes: degrees on alt-azimuth mounts, the first in hours on equatorial ones.
    ASSERT_EQ(TwoStarRead(CurrentObserver(), 1, "120:30:00", "45:00:00"), 1);
    EXPECT_NEAR(twoStar.second.axis1, 120.5, 1e-9);
    preferences.word[pref::mountType] = 0;
    ASSERT_EQ(TwoStarRead(CurrentObserver(), 1, "06:30:00", "45:00:00"), 1);
    EXPECT_NEAR(twoStar.second.axis1, 97.5, 1e-9);
    EXPECT_NEAR(twoStar.second.axis2, 45.0, 1e-9);

    preferences.word[pref::mountType] = 3;
    EXPECT_EQ(TwoStarRead(CurrentObserver(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(ReportTexts().back(), "Please select scope output type (EQ, AZ, Encoder)\n");
}

// Read with a mount: its place becomes the star's axes; a read that brings none leaves the
// star as it was (its driver told the failure) and gives 0.
TEST_F(TwoStarAlignmentTest, ReadTakesTheMountsPlaceOrLeavesTheStar) {
    MountDoubleState at;
    at.ra = at.targetRa = 5.5;
    at.dec = at.targetDec = -30.25;
    Lx200OnDouble rig(at);
    ASSERT_EQ(TwoStarRead(CurrentObserver(), 0, nullptr, nullptr), 1);
    EXPECT_NEAR(twoStar.first.axis1, 5.5 * 15.0, 1e-9);
    EXPECT_NEAR(twoStar.first.axis2, -30.25, 1e-9);

    rig.mount.Script(MountScript::Garbled);
    EXPECT_EQ(TwoStarRead(CurrentObserver(), 0, nullptr, nullptr), 0);
    EXPECT_NEAR(twoStar.first.axis1, 5.5 * 15.0, 1e-9);
    EXPECT_NEAR(twoStar.first.axis2, -30.25, 1e-9);
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{"Failed to get Meade RA and Dec.\n"});
}

TEST_F(TwoStarAlignmentTest, TypedStarsReachTheModelAndAGoodAlignIsSaved) {
    MakeRotation(0.4, 0.1, -0.3, rotation);
    const AlignStar a = Star(37.5, 20.0, 300.0), b = Star(150.0, 50.0, 300.0);
    char ra1[32], ra2[32], ax11[32], ax12[32], ax21[32], ax22[32], d1[32], d2[32];
    std::snprintf(ra1, sizeof ra1, "%.10f", a.ra / 15);
    std::snprintf(ra2, sizeof ra2, "%.10f", b.ra / 15);
    std::snprintf(d1, sizeof d1, "%.10f", a.dec);
    std::snprintf(d2, sizeof d2, "%.10f", b.dec);
    std::snprintf(ax11, sizeof ax11, "%.10f", a.axis1 / 15);  // equatorial: the field shows hours
    std::snprintf(ax12, sizeof ax12, "%.10f", a.axis2);
    std::snprintf(ax21, sizeof ax21, "%.10f", b.axis1 / 15);
    std::snprintf(ax22, sizeof ax22, "%.10f", b.axis2);
    ReadTwoStarFields("20:00:00", {"20:00:00", ra1, d1, ax11, ax12}, {"20:00:00", ra2, d2, ax21, ax22});
    static int announced;
    announced = 0;
    SetAfterSettingsListener([] { ++announced; });
    EXPECT_NEAR(twoStar.first.ra, 37.5, 1e-6);
    EXPECT_NEAR(twoStar.first.axis1, a.axis1, 1e-6);
    EXPECT_NEAR(twoStar.second.dec, 50.0, 1e-6);
    ASSERT_EQ(ComputeTwoStarAlignment(CurrentObserver()), 1);
    SetAfterSettingsListener(nullptr);
    EXPECT_EQ(announced, 1);  // the stored alignment is a change of settings
    EXPECT_EQ(IsAligned(), 1);
    AlignStar s1, s2;
    EXPECT_NEAR(LoadSavedAlignment(&s1, &s2), DateTimeToJD(2026, 3, 14, 20, 0, 0, observerLocation.zoneMinutes), 1e-9);
    EXPECT_NEAR(s2.axis2, b.axis2, 1e-6);
}

TEST_F(TwoStarAlignmentTest, AlignWithEmptyScopeFieldsFailsAndKeepsTheSavedAlignment) {
    SetPreferenceDouble(pref::savedAlignment, 123.0);
    ReadTwoStarFields("20:00:00", {"20:00:00", "02:30:00", "20:00:00", "", ""},
                      {"20:00:00", "10:00:00", "50:00:00", "", ""});
    static int announced;
    announced = 0;
    SetAfterSettingsListener([] { ++announced; });
    EXPECT_EQ(ComputeTwoStarAlignment(CurrentObserver()), 0);
    SetAfterSettingsListener(nullptr);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(IsAligned(), 0);
    const std::vector<std::string> texts = ReportTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Please, fill all values\n");
    EXPECT_EQ(texts.back(), "Fail to compute align matrix\nPlease verify inputs.");
    EXPECT_EQ(PreferenceDouble(pref::savedAlignment), 123.0);

    ClearTwoStarAlignment();
    EXPECT_STREQ(twoStar.timeText, "20:00:00");
    EXPECT_EQ(twoStar.first.objectNumber, -1);
    EXPECT_EQ(twoStar.second.ra, 0.0);
}

TEST_F(TwoStarAlignmentTest, TheRestoreQuestionComesOnlyUnderHalfADayAndOncePerRun) {
    MakeRotation(0.4, 0.1, -0.3, rotation);
    const AlignStar a = Star(37.5, 20.0, 300.0), b = Star(150.0, 50.0, 300.0);
    const double now = DateTimeToJD(2026, 3, 14, 20, 0, 0, observerLocation.zoneMinutes);
    StoreSavedAlignment(now - 0.5, a, b);
    EXPECT_EQ(OfferLastAlignment(CurrentObserver()), 0);  // half a day old: not offered

    // Yes (the recording default) restores the model, with the time rebuilt from the star.
    StoreSavedAlignment(now - 0.25, a, b);
    EXPECT_EQ(OfferLastAlignment(CurrentObserver()), 1);
    EXPECT_EQ(IsAligned(), 1);
    EXPECT_STREQ(twoStar.timeText, "20:00:00");
    ClearAlignment();
    EXPECT_EQ(OfferLastAlignment(CurrentObserver()), 0);  // once per run

    // No forgets the saved alignment and the encoder offsets.
    ResetLastAlignmentOffer();
    preferences.word[pref::encoderOffsetAlt] = 5;
    ReportHooks hooks;
    hooks.askYesNo = [](const char*, const char*) { return 1; };
    const ReportHooks before = SetReportHooks(hooks);
    EXPECT_EQ(OfferLastAlignment(CurrentObserver()), 1);
    SetReportHooks(before);
    EXPECT_EQ(IsAligned(), 0);
    EXPECT_EQ(PreferenceDouble(pref::savedAlignment), 0.0);
    EXPECT_EQ(preferences.word[pref::encoderOffsetAlt], 0);
}

// A settings file that passed its check may still hold numbers no alignment has: a saved
// date or a star's time that is not a number, or beyond any turn. Nothing is offered, and
// a recomputation from such a star still makes a clock text (from 0 for not a number).
TEST_F(TwoStarAlignmentTest, ASavedAlignmentThatIsNotANumberIsNotOffered) {
    MakeRotation(0.4, 0.1, -0.3, rotation);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double now = DateTimeToJD(2026, 3, 14, 20, 0, 0, observerLocation.zoneMinutes);
    AlignStar bad = Star(37.5, 20.0, 300.0);
    bad.time = nan;
    const AlignStar b = Star(150.0, 50.0, 300.0);
    StoreSavedAlignment(nan, Star(37.5, 20.0, 300.0), b);
    EXPECT_EQ(OfferLastAlignment(CurrentObserver()), 0);
    StoreSavedAlignment(now - 0.25, bad, b);
    EXPECT_EQ(OfferLastAlignment(CurrentObserver()), 0);
    for (double t : {nan, 1e300, -1e300}) {
        bad.time = t;
        StoreSavedAlignment(now - 0.25, bad, b);
        RecomputeAlignMatrix();
        EXPECT_EQ(std::strlen(twoStar.timeText), 8u) << t;
    }
    bad.time = nan;
    StoreSavedAlignment(now - 0.25, bad, b);
    RecomputeAlignMatrix();
    EXPECT_STREQ(twoStar.timeText, "00:00:00");
}

}  // namespace

namespace {

// A grid of stars over the sky, and one that is not a star, in the selection list; the first
// star near north, so that a quarter turn from it lies on both sides of north.
TEST_F(TwoStarAlignmentTest, CandidatesKeepTheAltitudeBandAndAQuarterTurnFromTheFirstStar) {
    ASSERT_GT(AllocSelectionList(), 0);
    const double lst = SiderealTimeOfClock(2026, 3, 14, 20, 0, 0, observerLocation.longitude, observerLocation.zoneMinutes);
    const double lat = observerLocation.latitude;
    struct Kept {
        double low, high;
        bool withAzimuth;
    };
    // Near north: a quarter turn east of it lies across north (azimuths 30-90).
    const double reference = 330.0;
    for (const Kept c : {Kept{20, 60, false}, Kept{15, 65, true}}) {
        selectionList.recordCount = 0;
        selectionList.indexCount = 0;
        int expected = 0;
        // The second star's list leaves out the first, a candidate as it would be.
        int firstStar = -1;
        for (int i = 0; i < 120; ++i) {
            SelectionRecord& r = selectionList.records[i];
            r = SelectionRecord{};
            r.objectNumber = i;
            r.typeCode = i == 7 ? 2 : 30;
            r.rightAscension = static_cast<float>(0.2 * i);
            r.declination = static_cast<float>(-60.0 + (i * 37) % 150);
            const double alt = ComputeAltitude(lst, r.rightAscension, r.declination, lat);
            double apart = std::fabs(ComputeAzimuth(lst, r.rightAscension, r.declination, lat) - reference);
            if (apart > 180.0) apart = 360.0 - apart;
            bool keep = r.typeCode != 30 ||
                        (alt >= c.low && alt <= c.high && (!c.withAzimuth || (apart >= 60 && apart <= 120)));
            if (c.withAzimuth && keep && r.typeCode == 30 && firstStar < 0) {
                firstStar = i;
                keep = false;
            }
            expected += keep;
            selectionList.index[i] = i;
            ++selectionList.recordCount;
            ++selectionList.indexCount;
        }
        ASSERT_GT(expected, 1);
        ASSERT_LT(expected, 60);
        ASSERT_EQ(firstStar >= 0, c.withAzimuth);
        EXPECT_EQ(KeepAlignmentCandidates(CurrentObserver(), c.low, c.high, c.withAzimuth ? &reference : nullptr,
                                          firstStar),
                  expected);
        bool nonStarKept = false, firstKept = false;
        for (int k = 0; k < selectionList.recordCount; ++k) {
            nonStarKept |= selectionList.records[k].objectNumber == 7;
            firstKept |= selectionList.records[k].objectNumber == firstStar;
        }
        EXPECT_TRUE(nonStarKept);
        EXPECT_FALSE(firstKept);
    }
    selectionList.recordCount = 0;
    FreeSelectionList();
}

}  // namespace
