// Form 1300 on the headless screen: Read without a drive, Align with empty scope fields,
// a good Align, the picks from the chart's candidate stars, an encoder box, the platform
// buttons and the layout on a larger screen.
#include "astro/time_scales_internal.h"
#include "scope/two_star_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "assistant_form_fixture.h"
#include "astro/horizontal.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "catalog/object_selection.h"
#include "catalog/selection_list.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "scope/alignment_model.h"
#include "scope/assistant_links.h"
#include "scope/encoder_boxes.h"
#include "scope/saved_alignment.h"
#include "scope/serial_port.h"
#include "scope/two_star_alignment.h"
#include "scope/two_star_state.h"
#include "serial_equipment.h"
#include "shell/utilities.h"

namespace {

constexpr int kChart = FormNumber(FormId::Chart);

struct Search {
    int typeClass, kind, type;
};
std::vector<Search> searches;
// The records offered on the chart as a pick's candidate.
std::vector<int> offered;

// Stands in for the catalog's search: a grid of named stars over the whole sky, added
// after what the list holds.
void GridOfStars(int typeClass, int kind, int type) {
    searches.push_back({typeClass, kind, type});
    selectionList.indexCount = std::max(selectionList.recordCount, 0);
    for (int i = 0; i < 144; ++i) {
        ObjectRef star;
        star.catalog = 54;
        star.number = static_cast<std::uint32_t>(i);
        star.type = 30;
        star.ra = static_cast<float>((i % 12) * 2.0 + 0.5);
        star.dec = static_cast<float>(-65.0 + (i / 12) * 12.0);
        std::snprintf(star.name, sizeof star.name, "Grid star %03d", i);
        if (AddObjectToSelection(i, 11, selectionList.records, star)) ++selectionList.indexCount;
    }
    selectionList.recordCount = selectionList.indexCount;
}

// The altitude and azimuth of a catalog place now, at the site.
void HorizonNow(double ra, double dec, double* alt, double* az) {
    const Instant now = DeviceClockInstant(CurrentObserver());
    const double lst = SiderealTimeOfClock(now.year, now.month, now.day, now.hour, now.minute, now.second,
                                           observerLocation.longitude, observerLocation.zoneMinutes);
    *alt = ComputeAltitude(lst, ra, dec, observerLocation.latitude);
    *az = ComputeAzimuth(lst, ra, dec, observerLocation.latitude);
}

class TwoStarFormTest : public AssistantFormTest {
protected:
    TwoStarFormTest() : AssistantFormTest(FormNumber(FormId::TwoStarAlignment), &TwoStarAlignment) {}
    void SetUp() override {
        AssistantFormTest::SetUp();
        twoStar = TwoStarState{};
        alignmentModel = AlignmentModel{};
        ResetLastAlignmentOffer();
        preferences.word[pref::scopeDrive] = 0;
        preferences.word[pref::mountType] = 0;
        preferences.word[pref::alignMethod] = 0;
        observerLocation.latitude = 48.0f;
        observerLocation.longitude = -11.0f;
        observerLocation.zoneMinutes = 60;
        SetFormDialogProc(kChart, &StandInFormProc<kChart>);
        ASSERT_EQ(AllocSelectionList(), 1);
        objectSelection = ObjectSelection{};
        searches.clear();
        offered.clear();
        AssistantLinks links;
        links.runObjectSelectionQuiet = &GridOfStars;
        links.offerChartRecord = [](int record) { offered.push_back(record); };
        savedLinks = SetAssistantLinks(links);
    }
    void TearDown() override {
        AssistantFormTest::TearDown();
        SetFormDialogProc(kChart, nullptr);
        SetAssistantLinks(savedLinks);
        FreeSelectionList();
        twoStar = TwoStarState{};
        alignmentModel = AlignmentModel{};
        encoderState = EncoderState{};
        SetPlatformMode(0);
    }
    // The chart as the user leaves it: the listed star at `position` tapped (or the
    // position left as it was), then back to the form.
    void ChooseOnChart(int position) {
        ASSERT_EQ(GetCurrentFormId(), kChart);
        Call([position] {
            if (position >= 0) selectionList.currentPosition = position;
            GoBackForm();
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::TwoStarAlignment));
    }
    // The first listed star whose record passes `wanted`; -1 when none does.
    template <typename Wanted>
    static int FirstListed(Wanted wanted) {
        for (int k = 0; k < selectionList.recordCount; ++k)
            if (wanted(selectionList.records[k])) return k;
        return -1;
    }
    AssistantLinks savedLinks;
    bool Visible(int id) {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(platform::FindChild(formWindow, static_cast<std::uint16_t>(id))); });
        return shown;
    }
};

TEST_F(TwoStarFormTest, ReadWithoutADriveShowsTheStarsOwnPositionAndAlignWithEmptyScopeFieldsFails) {
    Open();
    SetText(1307, "02:30:00");
    SetText(1309, "20:00:00");
    SetText(1308, "10:00:00");
    SetText(1310, "50:00:00");
    Command(1321);
    EXPECT_EQ(Headings().front(), "Please, fill all values");
    EXPECT_EQ(Headings().back(), "Fail to compute align matrix");
    EXPECT_EQ(IsAligned(), 0);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::TwoStarAlignment));
    // The typed stars reached the working stars; Read takes their own position.
    EXPECT_NEAR(twoStar.first.ra, 37.5, 1e-9);
    Command(1311);
    Command(1312);
    EXPECT_NEAR(twoStar.first.axis1, 37.5, 1e-9);
    EXPECT_NEAR(twoStar.second.axis2, 50.0, 1e-9);
    char hours[32];
    EXPECT_EQ(Text(1315), HMSToStr(hours, sizeof hours, 2.5));
    // Two stars read on an equatorial mount without a drive align and keep the alignment.
    ClearRecordedReports();
    Command(1321);
    EXPECT_EQ(IsAligned(), 1) << (Headings().empty() ? "" : Headings().back());
    AlignStar a, b;
    EXPECT_GT(LoadSavedAlignment(&a, &b), 0.0);
}

TEST_F(TwoStarFormTest, ClearEmptiesTheStarsAndNStarNeedsAnAlignment) {
    Open();
    SetText(1307, "02:30:00");
    SetText(1315, "02:30:00");
    Command(1322);
    EXPECT_EQ(Headings().back(), "Please do 2 stars alignment before going to do N stars one.");
    Command(1320);
    EXPECT_EQ(Text(1307), "");
    EXPECT_EQ(Text(1315), "");
    EXPECT_EQ(twoStar.first.objectNumber, -1);
}

TEST_F(TwoStarFormTest, PlatformButtonsShowOnlyForAzimuthOnAPlatform) {
    Open();
    EXPECT_FALSE(Visible(1344));
    EXPECT_FALSE(Visible(1345));
    EXPECT_FALSE(Visible(1346));
    Stop();
    AssistantFormTest::TearDown();
    AssistantFormTest::SetUp();
    preferences.word[pref::mountType] = 2;
    Open();
    EXPECT_TRUE(Visible(1345));
    EXPECT_FALSE(Visible(1344));
    Command(1345);
    EXPECT_EQ(GetPlatformMode(), 1);
    EXPECT_TRUE(Visible(1344));
    EXPECT_TRUE(Visible(1346));
    EXPECT_FALSE(Visible(1345));
}

}  // namespace

namespace {

TEST_F(TwoStarFormTest, PicksTakeTheCandidateStarsTheChartOffersAndTheSecondListLeavesOutTheFirst) {
    Open();
    Command(1303);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].kind, 54);
    EXPECT_EQ(searches[0].typeClass, 0);
    EXPECT_EQ(preferences.word[pref::chartMode], 3);
    EXPECT_EQ(preferences.word[pref::chartPickFlag], 1);
    // The candidates of the first star, the first of them offered.
    ASSERT_GT(selectionList.recordCount, 2);
    EXPECT_LT(selectionList.recordCount, 144);
    EXPECT_EQ(selectionList.currentPosition, 0);
    EXPECT_EQ(objectSelection.object.ra, selectionList.records[0].rightAscension);

    // The user taps the third candidate: it becomes the first star, and the list keeps
    // for the second star those a quarter turn away in azimuth, the first star left out
    // (two readings of one star align nothing), and offers the first of them.
    const SelectionRecord picked = selectionList.records[2];
    ChooseOnChart(2);
    char name[10] = {};
    std::memcpy(name, picked.label, 9);
    EXPECT_STREQ(twoStar.first.name, name);
    Instant now;
    Call([&] { now = DeviceClockInstant(CurrentObserver()); });
    double ra = 0, dec = 0, alt = 0, az = 0;
    ComputeApparentPosition(CurrentObserver(), now, picked.rightAscension, picked.declination, kModeTopocentricRefracted,
                            &ra, &dec, &alt, &az);
    EXPECT_NEAR(twoStar.first.ra, ra * 15.0, 1e-3);
    EXPECT_NEAR(twoStar.first.dec, dec, 1e-3);
    ASSERT_GT(selectionList.recordCount, 1);
    EXPECT_EQ(selectionList.currentPosition, 0);
    EXPECT_EQ(offered, std::vector<int>{0}) << "the chart offers the first candidate, not the first star";
    double firstAlt, firstAz;
    HorizonNow(picked.rightAscension, picked.declination, &firstAlt, &firstAz);
    for (int k = 0; k < selectionList.recordCount; ++k) {
        const SelectionRecord& r = selectionList.records[k];
        EXPECT_NE(r.objectNumber, picked.objectNumber) << "the first star is offered again";
        double starAlt, starAz;
        HorizonNow(r.rightAscension, r.declination, &starAlt, &starAz);
        const double apart = std::fmod(std::fabs(starAz - firstAz) + 360.0, 360.0);
        EXPECT_TRUE(starAlt > 14.5 && starAlt < 65.5 && apart > 59.5 && apart < 120.5) << r.label;
    }

    // The second star: the chart starts from the list as it is; the user taps another star.
    const int other = 1;
    Command(1304);
    EXPECT_EQ(selectionList.currentPosition, 0);
    ChooseOnChart(other);
    EXPECT_EQ(twoStar.second.objectNumber, other);
    EXPECT_EQ(std::strncmp(twoStar.second.name, selectionList.records[other].label, 9), 0);
    EXPECT_STREQ(twoStar.first.name, name);

    // With a search by type class 5 the second star is offered again; while the list holds
    // objects Star 1 offers them without a new search.
    selectionCriteria.typeClass = 5;
    Command(1304);
    EXPECT_EQ(selectionList.currentPosition, other);
    ChooseOnChart(-1);
    Command(1303);
    EXPECT_EQ(searches.size(), 1u);
    selectionCriteria.typeClass = 0;
    ChooseOnChart(-1);  // the pick pending is taken: the next test opens the form afresh
}

// The default mount with no port is the emulated one: a pick points it at the star, so
// that Read takes the star's place and two picked stars align.
TEST_F(TwoStarFormTest, OnTheEmulatedMountReadTakesThePickedStarAndAlignSucceeds) {
    preferences.word[pref::scopeDrive] = 5;
    telescopeEmulation = 1;
    Open();
    Command(1303);
    ChooseOnChart(0);
    Command(1311);
    EXPECT_NEAR(twoStar.first.axis1, twoStar.first.ra, 1e-6);
    EXPECT_NEAR(twoStar.first.axis2, twoStar.first.dec, 1e-6);
    Command(1304);
    ChooseOnChart(0);
    Command(1312);
    EXPECT_NEAR(twoStar.second.axis1, twoStar.second.ra, 1e-6);
    EXPECT_NEAR(twoStar.second.axis2, twoStar.second.dec, 1e-6);
    ClearRecordedReports();
    Command(1321);
    EXPECT_EQ(IsAligned(), 1) << (Headings().empty() ? "" : Headings().back());
    telescopeEmulation = 0;
}

TEST_F(TwoStarFormTest, AnEncoderBoxGetsItsSetUpOnEntryAndCountsFromThePickedStar) {
    MountDoubleState counts;
    counts.azCount = 2048;  // 90 and 45 degrees at the resolutions below
    counts.altCount = 512;
    MountDouble box(MountDialect::BBox, counts);
    SerialBench bench({box.SlavePath()});
    encoderState = EncoderState{};
    preferences.word[pref::scopeDrive] = 3;
    preferences.word[pref::scopePort] = 1;
    preferences.word[pref::encoderStepsAz] = 8192;
    preferences.word[pref::encoderStepsAlt] = 4096;
    preferences.word[pref::mountType] = 1;
    Open();
    box.WaitForCommands(1);
    EXPECT_EQ(box.Commands(), std::vector<std::string>{"Z08192 04096\n"});
    // Drawn again after a command: no second set-up.
    Command(1302);
    EXPECT_EQ(box.Commands().size(), 1u);

    Command(1303);
    const SelectionRecord picked = selectionList.records[0];
    ChooseOnChart(-1);
    Instant now;
    Call([&] { now = DeviceClockInstant(CurrentObserver()); });
    double ra = 0, dec = 0, alt = 0, az = 0;
    ComputeApparentPosition(CurrentObserver(), now, picked.rightAscension, picked.declination, kModeTopocentricRefracted,
                            &ra, &dec, &alt, &az);
    // The offsets: the counts between the box's zero and the star (a second of sky motion
    // may lie between the two clocks).
    EXPECT_NEAR(preferences.word[pref::encoderOffsetAz], (90.0 - az) * 8192 / 360.0, 1.0);
    EXPECT_NEAR(preferences.word[pref::encoderOffsetAlt], (45.0 - alt) * 4096 / 360.0, 1.0);
    // The box, read at once, now shows the star where it stands (within a count).
    EXPECT_NEAR(twoStar.first.axis1, az, 360.0 / 8192);
    EXPECT_NEAR(twoStar.first.axis2, alt, 360.0 / 4096);
    EXPECT_TRUE(Headings().empty()) << testing::PrintToString(Headings());
}

// A screen wider and taller than the design by 80 pixels each way.
class TwoStarFormLargeScreen : public TwoStarFormTest {
protected:
    void SetUp() override {
        options.width = 320;
        options.height = 400;
        TwoStarFormTest::SetUp();
    }
    platform::Rect At(int id) {
        platform::Rect r{};
        Call([&] { r = platform::GetRectInParent(Item(id)); });
        return r;
    }
};

TEST_F(TwoStarFormLargeScreen, TheButtonsKeepToTheRightAndBottomEdgesWhenTheFormIsMadeAnew) {
    preferences.word[pref::mountType] = 2;
    Open();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(At(1323).left, 194 + 80);
        EXPECT_EQ(At(1319).left, 216 + 80);
        EXPECT_EQ(At(1323).top, 1);
        EXPECT_EQ(At(1321).left, 120 + 80);
        EXPECT_EQ(At(1321).top, 296 + 80);
        EXPECT_EQ(At(1320).left, 180 + 80);
        EXPECT_EQ(At(1320).top, 296 + 80);
        EXPECT_EQ(At(1322).left, 2);
        EXPECT_EQ(At(1322).top, 296 + 80);
        EXPECT_TRUE(Visible(1345));
        EXPECT_FALSE(Visible(1344));
        // A change of the display makes the form anew: laid out once more, not moved twice.
        Call([] { platform::SendMessage(formWindow, platform::kMsgSettingChange, platform::kSettingDisplayReset, 0); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::TwoStarAlignment));
    }
}

}  // namespace
