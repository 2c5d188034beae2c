/*
 * Round-trips the user's settings through the settings file and checks how the reader treats files
 * it cannot use and values it does not accept. Each test starts from SetDefaultSettings, changes
 * the global preferences and observerLocation, writes with WriteSettingsFile and reads back with
 * ReadSettingsFile, whose result is Missing, Read or Refused. FileBytes and WriteBytes work on the
 * file's raw bytes, so a case can damage the file between a write and a read. The last tests drive
 * AfterSettingsHook, which saves only through the store installed with SetSettingsStore and
 * reports a failing save once until a save works again.
 */
#include "catalog/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "catalog_fixture.h"
#include "core/settings.h"
#include "support/file_size_limit.h"
#include "support/recorded_reports.h"

namespace {

class SettingsFileTest : public CatalogTest {
protected:
    // Defaults are set after the base SetUp, so every test starts from the same settings whatever
    // a previous test left in the globals.
    void SetUp() override {
        CatalogTest::SetUp();
        SetDefaultSettings();
    }
    // Both structures are globals; they are emptied so none of this test's values remain once it
    // ends.
    void TearDown() override {
        preferences = {};
        observerLocation = {};
        CatalogTest::TearDown();
    }

    // A user's settings: a site, a stored site, a drive with its port, chart options.
    static void ChangeEverythingAUserCan() {
        std::strcpy(observerLocation.name, "Lyon");
        SetSiteLatitude(45.75f);
        observerLocation.longitude = -4.85f;
        observerLocation.zoneMinutes = 60;
        observerLocation.height = 170;
        observerLocation.humidity = 70;
        observerLocation.daylight = 1;
        // Slot 1 rather than 0, so the round trip covers a stored site other than the first.
        StoredSite& s = observerLocation.storedSites[1];
        std::strcpy(s.name, "Cabin");
        s.latitude = -33.5f;
        s.longitude = 150.25f;
        s.height = 1200;
        preferences.word[pref::scopeDrive] = 10;
        preferences.word[pref::scopePort] = 3;
        preferences.word[pref::gpsPort] = 2;
        preferences.word[pref::cameraPort] = 4;
        // A word inside the run that begins at starLimitChoice; the extremes test treats
        // starLimitChoice to objectLimitChoice + 10 as one run of choices from 0 to 7, and 6 lies
        // within it.
        preferences.word[pref::starLimitChoice + 5] = 6;
        preferences.word[pref::showConstNames] = 0;
        SetPreferenceFloat(pref::grsLongitude, 44.5f);
        SetPreferenceDouble(pref::savedAlignment, 2461000.25);
        std::strcpy(preferences.dataUrl, "https://example.org/data/");
        preferences.distanceUnit = 1;
    }

    // Reads the whole settings file as raw bytes; a file that cannot be opened yields no bytes.
    static std::vector<char> FileBytes() {
        std::ifstream in(SettingsFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Truncates first, so a shorter case fully replaces the earlier file, and an empty vector
    // leaves an empty file rather than no file.
    static void WriteBytes(const std::vector<char>& bytes) {
        std::ofstream out(SettingsFilePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(SettingsFileTest, WhatIsWrittenComesBackOverTheDefaults) {
    // No file exists yet when the test starts, so the first read reports Missing.
    EXPECT_EQ(ReadSettingsFile(), SettingsRead::Missing);
    ChangeEverythingAUserCan();
    ASSERT_TRUE(WriteSettingsFile());
    // Copies are taken before the defaults come back, to compare against after the read.
    const Preferences written = preferences;
    const ObserverLocation site = observerLocation;

    // Resetting to defaults before the read means every matching value below must have come from
    // the file.
    SetDefaultSettings();
    ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);
    // A byte-for-byte comparison: every byte of the preferences structure must read back exactly
    // as it was written.
    EXPECT_EQ(std::memcmp(&preferences, &written, sizeof preferences), 0);
    EXPECT_STREQ(observerLocation.name, "Lyon");
    EXPECT_EQ(observerLocation.latitude, 45.75f);
    // The sine is compared only to within 1e-7, so the read need not reproduce it bit for bit.
    EXPECT_NEAR(observerLocation.sinLatitude, site.sinLatitude, 1e-7);
    EXPECT_EQ(observerLocation.longitude, -4.85f);
    EXPECT_EQ(observerLocation.zoneMinutes, 60);
    EXPECT_EQ(observerLocation.height, 170);
    EXPECT_EQ(observerLocation.humidity, 70);
    EXPECT_EQ(observerLocation.daylight, 1);
    EXPECT_STREQ(observerLocation.storedSites[1].name, "Cabin");
    EXPECT_EQ(observerLocation.storedSites[1].longitude, 150.25f);
    EXPECT_EQ(observerLocation.storedSites[1].height, 1200);
    EXPECT_EQ(PreferenceDouble(pref::savedAlignment), 2461000.25);
}

TEST_F(SettingsFileTest, AnUnusableFileIsRefusedWholeAndLeftAsItIs) {
    ChangeEverythingAUserCan();
    ASSERT_TRUE(WriteSettingsFile());
    // The good file is captured once, and each damaged case below is derived from it.
    const std::vector<char> good = FileBytes();
    struct Case {
        const char* what;
        std::vector<char> bytes;
        const char* reason;
    };
    // The first half of a valid file must be refused as cut short.
    std::vector<char> torn(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<char> otherVersion = good;
    // Byte 6 set to 2 must be refused with a reason that names version 2.
    otherVersion[6] = 2;
    std::vector<char> changed = good;
    // One flipped bit at offset 100 keeps the file's size and leading bytes, but it must fail the
    // file's check.
    changed[100] ^= 0x10;
    std::vector<char> foreign = good;
    // A wrong first byte must mark the file as not a settings file, in the same way as an empty
    // file.
    foreign[0] = 'X';
    const Case cases[] = {
        {"torn", torn, "cut short"},
        {"another version", otherVersion, "version 2"},
        {"changed", changed, "check"},
        {"not ours", foreign, "not a settings file"},
        {"empty", {}, "not a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its bytes over the file and then reads into freshly reset defaults.
        WriteBytes(c.bytes);
        SetDefaultSettings();
        std::string why;
        // why receives the refusal reason, and the expected fragment shows which check in the
        // reader caught the case.
        EXPECT_EQ(ReadSettingsFile(&why), SettingsRead::Refused);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // "None" and drive 5 are the default values, so a refused read must change no setting, not
        // even partly.
        EXPECT_STREQ(observerLocation.name, "None");
        EXPECT_EQ(preferences.word[pref::scopeDrive], 5);
        // The reader must neither rewrite nor delete the file it refused.
        EXPECT_EQ(FileBytes(), c.bytes);
    }
}

TEST_F(SettingsFileTest, ValuesOutOfRangeAreBroughtBack) {
    // Each value is out of range when it is written. After the read, latitude 123 becomes 51,
    // pressure 5 becomes 1013, and the zone minutes and the four words become 0.
    SetSiteLatitude(123.0f);
    observerLocation.pressure = 5;
    observerLocation.storedSites[2].zoneMinutes = 5000;
    preferences.word[pref::scopeDrive] = 99;
    preferences.word[pref::scopePort] = 12;
    preferences.word[pref::nightMode] = 7;
    preferences.word[pref::chartFlip + 2] = 9;
    ASSERT_TRUE(WriteSettingsFile());
    SetDefaultSettings();
    ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);
    EXPECT_EQ(observerLocation.latitude, 51.0f);
    EXPECT_EQ(observerLocation.pressure, 1013);
    EXPECT_EQ(observerLocation.storedSites[2].zoneMinutes, 0);
    EXPECT_EQ(preferences.word[pref::scopeDrive], 0);
    EXPECT_EQ(preferences.word[pref::scopePort], 0);
    EXPECT_EQ(preferences.word[pref::nightMode], 0);
    EXPECT_EQ(preferences.word[pref::chartFlip + 2], 0);
}

// Every word saved at an integer's limits (floats not numbers or infinite) comes back
// within what its readers accept: choice rows within their lists, flags 0 or 1, counts
// within what their pages take, floats finite.
TEST_F(SettingsFileTest, EveryWordAtItsLimitsComesBackWithinItsRange) {
    // Each row gives a run of word indices, first to last inclusive, and the lowest and highest
    // value any of them may hold after the read. A row whose low and high are both 0 requires that
    // word to come back as 0.
    static constexpr struct {
        int first, last;
        std::int32_t low, high;
    } kRanges[] = {
        {pref::scopeDrive, pref::scopeDrive, 0, 20},
        {pref::scopePort, pref::gpsPort, 0, 9},
        {pref::hourFormat, pref::degreeFormat, 0, 3},
        {7, 7, 0, 1},
        {pref::alignMethod, pref::alignMethod, 0, 1},
        {pref::mountType, pref::mountType, 0, 2},
        {pref::coordinateMode, pref::coordinateMode, 0, 3},
        {pref::encoderStepsAz, pref::encoderStepsAlt, -32127, 32127},
        {pref::apertureChoice, pref::apertureChoice, 0, 10000},
        {pref::focalRatioChoice, pref::focalRatioChoice, 0, 999},
        {17, 17, 0, 0},
        {pref::timeStepChoice, pref::timeStepChoice, 0, 17},
        {pref::observerExperience, pref::observerExperience, 0, 2},
        {pref::observerAge, pref::observerAge, 0, 8},
        {pref::observerVision, pref::observerVision, 0, 10},
        {pref::horizonChoice, pref::horizonChoice, 0, 6},
        {pref::timeUpdateMode, pref::timeUpdateMode, 0, 1},
        {pref::nightMode, pref::nightMode, 0, 3},
        {pref::starColorMode, pref::starColorMode, 0, 1},
        {pref::chartBackground, pref::chartBackground, 0, 2},
        {pref::lineColor, pref::starsShown, 0, 3},
        {29, 29, 0, 17},
        {pref::chartProjection, pref::chartProjection, 0, 1},
        {pref::chartTapAction, pref::chartTapAction, 0, 2},
        {pref::showObjNames, pref::showFovEyepiece, 0, 1},
        {pref::eyepieceChoice, pref::eyepieceChoice, 0, 400},
        {pref::showStarsLegend, pref::showStarsLegend, 0, 1},
        {pref::cameraPreset, pref::cameraPreset, 0, 14},
        {pref::sensorWidth, pref::sensorHeight, 0, 20000},
        {pref::pixelWidth, pref::pixelHeight, 0, 10000},
        {pref::starLimitChoice, pref::objectLimitChoice + 10, 0, 7},
        {pref::skyViewScrollFlip, pref::skyViewScrollFlip, 0, 2},
        {pref::stellarCatalogChoice, pref::stellarCatalogChoice, 0, 6},
        {pref::chartFontSize, pref::chartFontSize, 0, 2},
        {pref::chartMode, pref::chartMode, 0, 4},
        {pref::serialWriteDelay, pref::serialWriteDelay, 0, 15},
        {pref::extraDisplayFlag, pref::showEcliptic, 0, 1},
        {pref::telradRadius, pref::telradRadius + 2, 0, 999},
        {pref::showGrid, pref::starsAsPixel, 0, 1},
        {pref::cameraPort, pref::cameraPort, 0, 9},
        {pref::savedMonth, pref::savedMonth, 0, 12},
        {pref::savedDay, pref::savedDay, 0, 31},
        {pref::savedHour, pref::savedHour, 0, 23},
        {pref::savedMinute, pref::savedMinute, 0, 59},
        {pref::chartFlip, pref::chartFlip + 10, 0, 3},
        {pref::chartZoom, pref::chartZoom, 0, 13},
        {pref::encoderOffsetAlt, pref::encoderOffsetAz, -32127, 32127},
        {pref::hideToolBar, pref::objDrilldown, 0, 1},
        {pref::cursorMode, pref::cursorMode, 0, 2},
        {pref::hideInfoBar, pref::constellationLineSet, 0, 1},
        {pref::focalRatioCopy, pref::focalRatioCopy, 0, 999},
        {pref::maxSelectedChoice, pref::maxSelectedChoice, 0, 10},
        {pref::deltaTFormula, pref::deltaTFormula, 0, 1},
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::int32_t word;
        std::int16_t half;
        float real;
    } extremes[] = {{INT32_MIN, INT16_MIN, -inf}, {INT32_MAX, INT16_MAX, inf}, {INT32_MAX, INT16_MAX, nan}};
    for (const auto& e : extremes) {
        SetDefaultSettings();
        // Every word of preferences is set to the round's extreme, including words that no row
        // checks.
        for (std::int32_t& w : preferences.word) w = e.word;
        for (int f : {pref::grsLongitude, pref::reticleResolution, pref::deltaTUser}) SetPreferenceFloat(f, e.real);
        // The doubles take the float extreme widened to double, so they too are infinite or NaN.
        for (int d : {pref::savedAlignment, pref::elementFileDate}) SetPreferenceDouble(d, e.real);
        observerLocation.latitude = observerLocation.longitude = e.real;
        // The 16-bit fields take INT16_MIN in the first round and INT16_MAX in the others.
        observerLocation.temperature = observerLocation.pressure = observerLocation.humidity = e.half;
        preferences.eqPlatformDelay = e.half;
        ASSERT_TRUE(WriteSettingsFile());
        SetDefaultSettings();
        ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);

        // For each word index in each row, the value must lie within the row's range; a failure
        // message shows the word and the extreme it was written with.
        for (const auto& r : kRanges)
            for (int i = r.first; i <= r.last; ++i) {
                EXPECT_GE(preferences.word[i], r.low) << "word " << i << " from " << e.word;
                EXPECT_LE(preferences.word[i], r.high) << "word " << i << " from " << e.word;
            }
        // A float that is infinite or NaN is replaced by a fixed value: 157 for grsLongitude,
        // 66.184 for deltaTUser and 0 for the rest. The latitude becomes 51 and the longitude 0.
        EXPECT_EQ(PreferenceFloat(pref::grsLongitude), 157.0f) << e.real;
        EXPECT_EQ(PreferenceFloat(pref::reticleResolution), 0.0f) << e.real;
        EXPECT_EQ(PreferenceFloat(pref::deltaTUser), 66.184f) << e.real;
        EXPECT_EQ(PreferenceDouble(pref::savedAlignment), 0.0) << e.real;
        EXPECT_EQ(PreferenceDouble(pref::elementFileDate), 0.0) << e.real;
        EXPECT_EQ(observerLocation.latitude, 51.0f);
        EXPECT_EQ(observerLocation.longitude, 0.0f);
        // The 16-bit fields are checked only against their ranges, not for one particular value.
        EXPECT_TRUE(observerLocation.temperature >= -70 && observerLocation.temperature <= 59);
        EXPECT_TRUE(observerLocation.pressure >= 900 && observerLocation.pressure <= 1100);
        EXPECT_TRUE(observerLocation.humidity >= 0 && observerLocation.humidity <= 99);
        EXPECT_TRUE(preferences.eqPlatformDelay >= -999 && preferences.eqPlatformDelay <= 9999);
    }
}

TEST_F(SettingsFileTest, AfterSettingsHookStoresOnlyWhenAStoreIsInstalled) {
    // With no store installed, the hook must write nothing, so no settings file appears.
    AfterSettingsHook();
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));
    SetSettingsStore(&StoreSettings);
    AfterSettingsHook();
    // The store is uninstalled straight after use, so it does not stay installed for later tests.
    SetSettingsStore(nullptr);
    EXPECT_TRUE(std::filesystem::exists(SettingsFilePath()));
}

// A user folder that cannot take the settings (here past the file-size limit) is told
// once, with the file and the reason, however many pages store them; a save that works
// again ends it, and the next failure is told again.
TEST_F(SettingsFileTest, AStoreThatFailsIsToldOnceUntilASaveWorks) {
    // The told-once state outlives a test. Forgetting it first ensures an earlier failure cannot
    // hide this test's report.
    ForgetStoreSettingsFailure();
    SetSettingsStore(&StoreSettings);
    ClearRecordedReports();
    for (int round = 0; round < 2; ++round) {
        {
            // The limit holds only inside this block, so every save in it fails and the save after
            // the block succeeds.
            const FileSizeLimit limit(16);
            // Six hook calls stand for six pages that store the settings, and only one report may
            // come of them.
            for (int page = 0; page < 6; ++page) AfterSettingsHook();
        }
        EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));
        // On failure, the message shows the text of the second report, the one that should not
        // exist.
        ASSERT_EQ(RecordedReports().size(), 1u) << ReportText(1);
        EXPECT_EQ(ReportText(0), "The settings were not saved.\n" + SettingsFilePath().string() +
                                     ": File too large.\nThe settings file was not changed; the settings hold for "
                                     "this run only.");
        ClearRecordedReports();
        // The first save after the limit ends succeeds, writes the file and must report nothing.
        AfterSettingsHook();
        EXPECT_TRUE(RecordedReports().empty());
        // Removing the file makes the next round start as the first did, so the failure there must
        // be reported again.
        EXPECT_TRUE(std::filesystem::remove(SettingsFilePath()));
    }
    SetSettingsStore(nullptr);
    // Reset again, so the state this test leaves cannot silence another test's report.
    ForgetStoreSettingsFailure();
}

}  // namespace
