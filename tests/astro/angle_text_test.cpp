#include "astro/angle_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "astro/fixed_trig.h"
#include "support/recorded_reports.h"
#include "core/settings.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class AngleText : public ::testing::Test {
protected:
    void SetUp() override {
        savedHour = preferences.word[pref::hourFormat];
        savedDegree = preferences.word[pref::degreeFormat];
        ClearRecordedReports();
    }
    void TearDown() override {
        preferences.word[pref::hourFormat] = savedHour;
        preferences.word[pref::degreeFormat] = savedDegree;
        ClearRecordedReports();
    }
    static void Formats(int hour, int degree) {
        preferences.word[pref::hourFormat] = hour;
        preferences.word[pref::degreeFormat] = degree;
    }
    int savedHour = 0;
    int savedDegree = 0;
};

TEST_F(AngleText, ParseSexagesimalSplitsFields) {
    struct Case {
        const char* text;
        int result, first, second, third;
    } cases[] = {
        {"23:45:00", 1, 23, 45, 0},
        {"23h45m00", 1, 23, 45, 0},
        {"23 45 00", 1, 23, 45, 0},
        {"23h45.5", 1, 23, 45, 30},   // a tenth of a minute
        {"23h45.55", 1, 23, 45, 33},  // hundredths: 0.55 min, not 55 tenths
        {"23h45.5678", 1, 23, 45, 33},
        {"-70\xB0" "45'00", 1, -70, 45, 0},
        {"-0:30:00", 1, 0, 30, 0},
        {"+5:00:00", 1, 5, 0, 0},
        {"12:30:15.9", 1, 12, 30, 15},  // seconds' decimals dropped
        {"12", 1, 12, 0, 0},
        {"abc", 1, 0, 0, 0},
        {"23.75", 0, 23, 0, 0},  // decimal number: for StrToDouble
        {" \t23.75", 0, 23, 0, 0},  // leading blanks change nothing
        {"  -0:30:00", 1, 0, 30, 0},
        {"   ", 0, 0, 0, 0},
        {"-.5", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int f = 7, s = 7, t = 7;
        EXPECT_EQ(ParseSexagesimal(c.text, ':', &f, &s, &t), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(f, c.first) << c.text;
            EXPECT_EQ(s, c.second) << c.text;
            EXPECT_EQ(t, c.third) << c.text;
        }
    }
    int f = 7;
    EXPECT_EQ(ParseSexagesimal(nullptr, ':', &f, nullptr, nullptr), 0);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(ParseSexagesimal("1:2:3", ':', nullptr, nullptr, nullptr), 1);
}

// The one reader of angles and times: every display form and decimals, with a sign and
// blanks around, each mark only after its own number and of the text's kind; anything else
// refused, numbers C would read among them.
TEST_F(AngleText, ReadAngleTextTakesEveryDisplayFormAndNothingElse) {
    constexpr AngleKind H = AngleKind::Hours, D = AngleKind::Degrees;
    struct Case {
        const char* text;
        AngleKind kind;
        bool reads;
        double value;
    } cases[] = {
        {"23:45:00", H, true, 23.75},
        {"23:45:00", D, true, 23.75},
        {"23h45m00", H, true, 23.75},
        {"23h45m00s", H, true, 23.75},
        {"23h 45m 00s", H, true, 23.75},
        {"23 45 00", H, true, 23.75},
        {"23h45.5", H, true, 23 + 45.5 / 60},
        {"23h45.55", H, true, 23 + 45.55 / 60},
        {"23h45", H, true, 23.75},
        {"23h", H, true, 23},
        {"23.75h", H, true, 23.75},
        {"23.7500", H, true, 23.75},
        {" 23.75", D, true, 23.75},
        {"\t 23:45:00  ", H, true, 23.75},
        {"-70\xB0" "45'00", D, true, -70.75},
        {"-70\xB0" "45'00\"", D, true, -70.75},
        {"-70\xB0" "45.5", D, true, -(70 + 45.5 / 60)},
        {"-70\xBA" "45'", D, true, -70.75},
        // The same degree signs in UTF-8, as an editor writes them in a user's file; half
        // of one, or one in an hour, is no mark.
        {"+28\xC2\xB0" "22'30", D, true, 28.375},
        {"-70\xC2\xBA" "45'", D, true, -70.75},
        {"+28\xC2" "22'30", D, false, 0},
        {"+28\xB0\xB0" "22'30", D, false, 0},
        {"05\xC2\xB0" "35m", H, false, 0},
        {"41'08\xC2\xB0", D, false, 0},
        {"+12*30'00", D, true, 12.5},
        {"12d30'", D, true, 12.5},
        {"-11d 09m 41s", D, true, -(11 + 9 / 60.0 + 41 / 3600.0)},
        {"  -0:30:00", H, true, -0.5},
        {"-0:30:00", D, true, -0.5},
        {"+5:00:00", H, true, 5},
        {"-12.25", D, true, -12.25},
        {".5", H, true, 0.5},
        {"12:30:15.9", H, true, 12 + (30 + 15.9 / 60) / 60},
        // A decimal comma, as every typed number takes one.
        {"12,5", D, true, 12.5},
        {"-70\xB0" "45,5", D, true, -(70 + 45.5 / 60)},
        {"12:30:15,9", H, true, 12 + (30 + 15.9 / 60) / 60},
        // Marks out of their places or of the other kind.
        {"13m42h", H, false, 0},
        {"h13 42", H, false, 0},
        {"13h42h", H, false, 0},
        {"13 42h", H, false, 0},
        {"13h42s", H, false, 0},
        {"41h08m", D, false, 0},
        {"12d30s", D, false, 0},
        {"12d30m15d", D, false, 0},
        {"41h", D, false, 0},
        {"13\xB0" "42m", H, false, 0},
        {"13h42'", H, false, 0},
        {"41'08\xB0", D, false, 0},
        {"12h:30", H, false, 0},
        {"12:", H, false, 0},
        {"12::30", H, false, 0},
        {"'12", D, false, 0},
        // Out of range, or not numbers at all.
        {"12h75m00", H, false, 0},   // minutes from 60
        {"12:30:60", H, false, 0},   // seconds from 60
        {"99:99:99", H, false, 0},
        {"0x10", H, false, 0},       // hexadecimal, as C reads it
        {"1e1", D, false, 0},        // an exponent
        {"1E+1", D, false, 0},
        {"inf", D, false, 0},
        {"nan", D, false, 0},
        {"12,5,3", D, false, 0},
        {"12.5,3", D, false, 0},
        {"12abc", H, false, 0},
        {"12h30m00 N", H, false, 0},
        {"1 2 3 4", H, false, 0},    // four numbers
        {"12.5 30", D, false, 0},    // decimals only on the last number
        {"12.5.3", D, false, 0},
        {"5-3", D, false, 0},
        {"--5", D, false, 0},
        {"- 5", D, false, 0},
        {".", H, false, 0},
        {"-", H, false, 0},
        {"h", H, false, 0},
        {"   ", H, false, 0},
        {"", H, false, 0},
    };
    for (const Case& c : cases) {
        double value = 999;
        const char* kind = c.kind == H ? "hours" : "degrees";
        EXPECT_EQ(ReadAngleText(c.text, c.kind, &value), c.reads) << c.text << " as " << kind;
        if (c.reads) EXPECT_NEAR(value, c.value, 1e-12) << c.text;
        else EXPECT_EQ(value, 999) << c.text;
    }
    double value = 999;
    EXPECT_FALSE(ReadAngleText(nullptr, H, &value));
    EXPECT_TRUE(ReadAngleText("12:30", D, nullptr));
    // An overlong number is refused rather than read as infinity.
    EXPECT_FALSE(ReadAngleText(std::string(400, '9').c_str(), D, &value));
    EXPECT_EQ(value, 999);
}

TEST_F(AngleText, FormatsHoursAndDegreesInEveryFormat) {
    struct Case {
        int format;
        double value;
        const char* hours;    // HMSToStrIn
        const char* degrees;  // DMSToStrIn
    } cases[] = {
        {0, 23.75, "23.7500", "23.7500"},
        {0, -1.0, "23.0000", "-1.0000"},
        {0, -0.5, "23.5000", "-0.5000"},
        {0, 23.99999, "0.0000", "24.0000"},
        {1, 5.5, "05:30:00", "05:30:00"},
        {1, 23.99999, "00:00:00", "24:00:00"},
        {1, -1.0, "23:00:00", "-01:00:00"},
        {1, -0.5, "23:30:00", "-00:30:00"},
        {1, 400.0, "16:00:00", "40:00:00"},
        {2, 25.5, "01h30m00", "25\xB0" "30'00"},
        {2, -70.75, "01h15m00", "-70\xB0" "45'00"},
        {2, 0.0, "00h00m00", "00\xB0" "00'00"},
        // What reads as zero has no sign (a mount at 0h 0\xB0 read "-00\xB0" "00'00").
        {2, -1e-7, "00h00m00", "00\xB0" "00'00"},
        {1, -0.4 / 3600, "00:00:00", "00:00:00"},
        {2, -0.6 / 3600, "23h59m59", "-00\xB0" "00'01"},
        {3, -2.0 / 3600, "00h00.0", "00\xB0" "00.0"},
        {0, -0.00004, "0.0000", "0.0000"},
        {3, 1 + 1 / 3600.0, "01h00.1", "01\xB0" "00.0"},
        {3, 1 + 59 / 60.0 + 55 / 3600.0, "02h00.0", "01\xB0" "59.9"},
        {3, -70.75, "01h15.0", "-70\xB0" "45.0"},
        {3, 23.75, "23h45.0", "23\xB0" "45.0"},
    };
    char buffer[16];
    for (const Case& c : cases) {
        EXPECT_STREQ(HMSToStrIn(buffer, sizeof buffer, c.value, c.format), c.hours) << c.format << ' ' << c.value;
        EXPECT_STREQ(DMSToStrIn(buffer, sizeof buffer, c.value, c.format), c.degrees) << c.format << ' ' << c.value;
    }
    EXPECT_TRUE(RecordedReports().empty());
}

TEST_F(AngleText, FormatsFixedPointValuesInEveryFormat) {
    const std::int32_t fiveOhThree = 5 * kFixUnitsPerDegree + 14641;  // 5.05 h or degrees
    struct Case {
        int format;
        std::int32_t value;
        const char* hours;    // HmsFixToStrIn
        const char* degrees;  // DmsFixToStrIn
    } cases[] = {
        {0, fiveOhThree, "05.050", "05.050"},
        // Negative values keep their sign and their leading zero; hours are not
        // reduced into a day.
        {0, -fiveOhThree, "-05.050", "-05.050"},
        {0, 0, "00.000", "00.000"},
        {1, fiveOhThree, "05:03:00", "05:03:00"},
        {1, -fiveOhThree, "-05:03:00", "-05:03:00"},
        {1, -kFixUnitsPerDegree, "-01:00:00", "-01:00:00"},
        {3, -fiveOhThree, "-05h03.0", "-05\xB0" "03.0"},
        {2, fiveOhThree, "05h03m00", "05\xB0" "03'00"},
        {2, 359 * kFixUnitsPerDegree + 59 * kFixUnitsPerDegree / 60, "359h59m00", "359\xB0" "59'00"},
        {3, fiveOhThree, "05h03.0", "05\xB0" "03.0"},
        // 10 deg 0' 59": the degree form rounds up into the next minute, the hour form not.
        {3, 10 * kFixUnitsPerDegree + 59 * kFixUnitsPerDegree / 3600, "10h00.9", "10\xB0" "01.0"},
        // A full turn: degrees wrap to 0 in every format, the decimal one too; hours do not.
        {0, 360 * kFixUnitsPerDegree, "360.000", "00.000"},
        {1, 360 * kFixUnitsPerDegree, "360:00:00", "00:00:00"},
    };
    char buffer[16];
    for (const Case& c : cases) {
        EXPECT_STREQ(HmsFixToStrIn(buffer, sizeof buffer, c.value, c.format), c.hours) << c.format << ' ' << c.value;
        EXPECT_STREQ(DmsFixToStrIn(buffer, sizeof buffer, c.value, c.format), c.degrees) << c.format << ' ' << c.value;
    }
    // The extremes of the 32-bit range stay inside the buffer.
    for (int format = 0; format < 4; ++format) {
        for (const std::int32_t v : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
            EXPECT_LT(std::strlen(HmsFixToStrIn(buffer, sizeof buffer, v, format)), sizeof buffer);
            EXPECT_LT(std::strlen(DmsFixToStrIn(buffer, sizeof buffer, v, format)), sizeof buffer);
        }
    }
}

double Read(const char* text, AngleKind kind) {
    double value = kNaN;
    EXPECT_TRUE(ReadAngleText(text, kind, &value)) << text;
    return value;
}

TEST_F(AngleText, RoundTripsThroughEveryFormat) {
    // Worst difference after formatting and parsing, in hours or degrees: 0.00005 for
    // decimals, half a second for seconds, a tenth of a minute for tenths.
    const double resolution[4] = {0.5e-4 + 1e-9, 0.5 / 3600 + 1e-9, 0.5 / 3600 + 1e-9, 0.1 / 60 + 1e-9};
    char buffer[16];
    for (int format = 0; format < 4; ++format) {
        for (double v = -359.99; v < 360; v += 0.7331) {
            const double hours = std::fmod(std::fabs(v), 24.0);
            double back = Read(HMSToStrIn(buffer, sizeof buffer, hours, format), AngleKind::Hours);
            double diff = std::fabs(back - hours);
            EXPECT_LE(std::min(diff, 24 - diff), resolution[format]) << format << ' ' << buffer;

            back = Read(DMSToStrIn(buffer, sizeof buffer, v, format), AngleKind::Degrees);
            EXPECT_NEAR(back, v, resolution[format]) << format << ' ' << buffer;

            const auto fixed = static_cast<std::int32_t>(std::lround(v * kFixUnitsPerDegree));
            back = Read(DmsFixToStrIn(buffer, sizeof buffer, fixed, format), AngleKind::Degrees);
            // The fixed decimal form truncates to thousandths.
            const double fixedResolution = format == 0 ? 1e-3 : resolution[format] * 2;
            EXPECT_NEAR(back, fixed / double(kFixUnitsPerDegree), fixedResolution) << format << ' ' << buffer;

            const auto fixedHours = static_cast<std::int32_t>(std::lround((v < 0 ? -hours : hours) * kFixUnitsPerDegree));
            back = Read(HmsFixToStrIn(buffer, sizeof buffer, fixedHours, format), AngleKind::Hours);
            EXPECT_NEAR(back, fixedHours / double(kFixUnitsPerDegree), fixedResolution) << format << ' ' << buffer;
        }
    }
}

TEST_F(AngleText, UnknownFormatsFallBack) {
    char buffer[16];
    EXPECT_STREQ(HMSToStrIn(buffer, sizeof buffer, 5.5, 7), "05h30m00");
    ASSERT_EQ(RecordedReports().size(), 1u);
    EXPECT_EQ(ReportText(0), "HMSToStr Unknown hour format\n");
    EXPECT_STREQ(HmsFixToStrIn(buffer, sizeof buffer, 5 * kFixUnitsPerDegree, 7), "05h00m00");
    ASSERT_EQ(RecordedReports().size(), 2u);
    EXPECT_EQ(ReportText(1), "HmsFixToStr Unknown hour format.\n");
    // Degrees fall back to colons without a word.
    EXPECT_STREQ(DMSToStrIn(buffer, sizeof buffer, -5.5, 9), "-05:30:00");
    EXPECT_STREQ(DmsFixToStrIn(buffer, sizeof buffer, 5 * kFixUnitsPerDegree, 9), "05:00:00");
    EXPECT_STREQ(DMSToStrIn(buffer, sizeof buffer, 5.5, -1), "05:30:00");
    EXPECT_EQ(RecordedReports().size(), 2u);
}

TEST_F(AngleText, FormattersRespectTheBufferAndRefuseNonFiniteValues) {
    char buffer[16];
    for (int format = 0; format < 4; ++format) {
        for (const double v : {kNaN, kInf, -kInf}) {
            EXPECT_STREQ(HMSToStrIn(buffer, sizeof buffer, v, format), "--");
            EXPECT_STREQ(DMSToStrIn(buffer, sizeof buffer, v, format), "--");
            EXPECT_STREQ(DegToHmsText(buffer, sizeof buffer, v), "--");
        }
        // Far outside the usual ranges: cut to the buffer, never past it. Past 5e304 the
        // seconds of 3600 x would no longer be finite.
        for (const double v : {1e300, -1e300, 4e9, -123456789.0, 6e304, -1.7e308, std::numeric_limits<double>::max()}) {
            std::memset(buffer, 'x', sizeof buffer);
            DMSToStrIn(buffer, 8, v, format);
            EXPECT_LT(std::strlen(buffer), 8u) << format << ' ' << v;
            EXPECT_EQ(buffer[9], 'x');
            HMSToStrIn(buffer, sizeof buffer, v, format);
            EXPECT_LT(std::strlen(buffer), sizeof buffer);
        }
    }
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(HMSToStrIn(buffer, 5, 23.75, 1), "23:4");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_EQ(HMSToStrIn(buffer, 0, 23.75, 1), buffer);
    EXPECT_EQ(buffer[0], '2');
}

TEST_F(AngleText, HugeDegreesStillShowAnAngle) {
    // 60 x and 3600 x overflow past 3e306 and 5e304: the fields come from the value reduced
    // by whole turns, which also keeps every field in its range.
    char buffer[16];
    for (const double v : {6e304, -1.7e308, std::numeric_limits<double>::max(), 360.0 * 1e20 + 90.5}) {
        int d = -1, m = -1, s = -1;
        ASSERT_EQ(std::sscanf(DMSToStrIn(buffer, sizeof buffer, v, 1), "%d:%d:%d", &d, &m, &s), 3) << v << ' ' << buffer;
        EXPECT_LT(std::abs(d), 360) << buffer;
        EXPECT_TRUE(m >= 0 && m < 60 && s >= 0 && s < 60) << buffer;
        EXPECT_EQ(buffer[0] == '-', v < 0) << buffer;
    }
    // Below a turn nothing changes.
    EXPECT_STREQ(DMSToStrIn(buffer, sizeof buffer, 359.99999, 1), "00:00:00");
    EXPECT_STREQ(DMSToStrIn(buffer, sizeof buffer, 720.5, 1), "00:30:00");
}

// Degrees and arc minutes, whatever the format chosen: marked as such (not "8.15" for
// 8\xB015'), the minutes rounded and carried, and read back to the nearest minute.
TEST_F(AngleText, DegreesMinutesTextWritesMarkedRoundedMinutes) {
    Formats(0, 0);
    const struct {
        double degrees;
        const char* text;
    } cases[] = {{8.25, "8\xB0" "15'"},           {130.55, "130\xB0" "33'"}, {28.8667, "28\xB0" "52'"},
                 {8.05, "8\xB0" "03'"},           {8.9999, "9\xB0" "00'"},  {-0.5, "-0\xB0" "30'"},
                 {-12.75, "-12\xB0" "45'"},       {-0.004, "0\xB0" "00'"},  {0.0, "0\xB0" "00'"},
                 {89.99999, "90\xB0" "00'"}};
    char buffer[16];
    for (const auto& c : cases) {
        EXPECT_STREQ(DegreesMinutesText(buffer, sizeof buffer, c.degrees), c.text) << c.degrees;
        double back = 0.0;
        ASSERT_TRUE(ReadAngleText(buffer, AngleKind::Degrees, &back)) << buffer;
        EXPECT_NEAR(back, c.degrees, 0.5 / 60 + 1e-9) << buffer;
    }
    EXPECT_STREQ(DegreesMinutesText(buffer, sizeof buffer, std::nan("")), "--");
    EXPECT_STREQ(DegreesMinutesText(buffer, 5, 130.55), "130\xB0");
}

TEST_F(AngleText, DegToHmsTextIgnoresTheSettingsAndTruncates) {
    char buffer[16];
    Formats(0, 0);
    EXPECT_STREQ(DegToHmsText(buffer, sizeof buffer, 350.0), "23:20:00");
    EXPECT_STREQ(DegToHmsText(buffer, sizeof buffer, -15.0), "23:00:00");
    EXPECT_STREQ(DegToHmsText(buffer, sizeof buffer, 735.0), "01:00:00");
    // 01:00:59.9 is not rounded up to 01:01:00.
    EXPECT_STREQ(DegToHmsText(buffer, sizeof buffer, 15 * (1 + 59.9 / 3600)), "01:00:59");
}

}  // namespace
