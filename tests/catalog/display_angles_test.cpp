// The readouts' hour and degree texts follow the display format words of the preference
// pages, each word its own kind of value, and a changed word counts from the next text on.
#include "catalog/display_angles.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "astro/fixed_trig.h"
#include "core/settings.h"
#include "support/recorded_reports.h"

namespace {

// Saves the global preferences before each test and restores them after, clearing recorded reports
// both times, so a format word set here never leaks into another test.
class DisplayAngles : public ::testing::Test {
protected:
    void SetUp() override {
        saved = preferences;
        ClearRecordedReports();
    }
    void TearDown() override {
        preferences = saved;
        ClearRecordedReports();
    }
    Preferences saved{};
};

TEST_F(DisplayAngles, HoursFollowTheHourWordAndDegreesTheDegreeWord) {
    // The 0.05 part is 3 minutes of an hour or of a degree, hence the expected "05h03m00" and
    // "05:03:00".
    const std::int32_t fiveOhThree = 5 * kFixUnitsPerDegree + 14641;  // 5.05 h or degrees
    // Each row pairs one hour word with one degree word; hour words 2, 1 and 0 give letters,
    // colons and decimal hours.
    struct Case {
        int hourFormat, degreeFormat;
        const char *hours, *degrees, *fixedHours, *fixedDegrees;
    } cases[] = {
        {2, 1, "05h30m00", "-70:45:00", "05h03m00", "05:03:00"},
        {1, 3, "05:30:00", "-70\xB0" "45.0", "05:03:00", "05\xB0" "03.0"},
        {0, 2, "5.5000", "-70\xB0" "45'00", "05.050", "05\xB0" "03'00"},
    };
    char buffer[16];
    for (const Case& c : cases) {
        preferences.word[pref::hourFormat] = c.hourFormat;
        preferences.word[pref::degreeFormat] = c.degreeFormat;
        // 5.5 h reads as 5 h 30 min, and -70.75 degrees as -70 degrees 45 minutes.
        EXPECT_STREQ(HMSToStr(buffer, sizeof buffer, 5.5), c.hours) << c.hourFormat;
        EXPECT_STREQ(DMSToStr(buffer, sizeof buffer, -70.75), c.degrees) << c.degreeFormat;
        EXPECT_STREQ(HmsFixToStr(buffer, sizeof buffer, fiveOhThree), c.fixedHours) << c.hourFormat;
        EXPECT_STREQ(DmsFixToStr(buffer, sizeof buffer, fiveOhThree), c.fixedDegrees) << c.degreeFormat;
    }
    // Known words must format without raising any report.
    EXPECT_TRUE(RecordedReports().empty());
}

TEST_F(DisplayAngles, AnUnknownHourWordIsReportedAndShownWithLetters) {
    char buffer[16];
    // Word 7 is not a known hour format: the text falls back to the letters form, and exactly one
    // report is recorded.
    preferences.word[pref::hourFormat] = 7;
    EXPECT_STREQ(HMSToStr(buffer, sizeof buffer, 5.5), "05h30m00");
    ASSERT_EQ(RecordedReports().size(), 1u);
    EXPECT_EQ(ReportText(0), "HMSToStr Unknown hour format\n");
}

}  // namespace
