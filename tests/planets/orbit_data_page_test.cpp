// The orbit assistant's Data page: a new record saved, values refused, a record deleted,
// and the imports of the Center's lines from a file and from the two addresses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "catalog/mpc_lines.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "planets/orbit_data_page.h"
#include "planets/orbit_fixture.h"
#include "support/file_size_limit.h"
#include "support/http_test_server.h"
#include "shell/text_input.h"
#include "shell/utilities.h"

using namespace orbit_form;

namespace {

class OrbitDataPage : public OrbitFormTest {
protected:
    void OpenData() {
        WriteComets({EnckeLike("A"), EnckeLike("B"), EnckeLike("C")});
        S().page = kData;
        Open();
    }
    std::string LastReport() { return RecordedReports().empty() ? "" : ReportText(RecordedReports().size() - 1); }
    void WriteImport(const std::string& name, const std::string& text) {
        std::ofstream(root / "home" / "import" / name, std::ios::binary) << text;
    }
    // Runs Import and answers its file name.
    void Import(const std::string& name) {
        Command(kImport);
        ASSERT_EQ(platform::ModalStack().size(), 1u);
        const platform::Window modal = platform::ModalStack()[0];
        Type(name);
        TapWindow(platform::GetDialogItem(modal, platform::kIdOk));
        RunUntilIdle();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const CometRecord& r : ReadComets()) names.push_back(r.name);
        return names;
    }
};

TEST_F(OrbitDataPage, NewThenSaveAppendsARecordThatReadsBack) {
    OpenData();
    Command(kNew);
    EXPECT_EQ(S().currentComet, -1);
    EXPECT_EQ(Label(kCometPopup), "<New>");
    EXPECT_TRUE(Visible(kName));
    EXPECT_EQ(Text(kName), "New comet");
    EXPECT_EQ(Text(kYear), "2005");
    EXPECT_EQ(Text(kDistance), "1.00000");
    SetText(kName, "C/2024 Z9");
    SetText(kDay, "12.2500");
    SetText(kDistance, "0.75");
    SetText(kInclination, "120.5");
    Command(kSave);
    const std::vector<CometRecord> comets = ReadComets();
    ASSERT_EQ(comets.size(), 4u);
    const CometRecord& r = comets[3];
    EXPECT_STREQ(r.name, "C/2024 Z9");
    EXPECT_EQ(r.kind, 13u);
    EXPECT_EQ(r.year, 2005);
    EXPECT_EQ(r.month, 1);
    EXPECT_FLOAT_EQ(r.perihelionDay, 12.25f);
    EXPECT_FLOAT_EQ(r.perihelionDistance, 0.75f);
    EXPECT_FLOAT_EQ(r.eccentricity, 1.0f);
    EXPECT_FLOAT_EQ(r.inclination, 120.5f);
    EXPECT_EQ(S().currentComet, 3);
    EXPECT_EQ(Label(kCometPopup), "C/2024 Z9");
    // Saving a record in place keeps the count.
    SetText(kEccentricity, "0.5");
    Command(kSave);
    ASSERT_EQ(ReadComets().size(), 4u);
    EXPECT_FLOAT_EQ(ReadComets()[3].eccentricity, 0.5f);
}

TEST_F(OrbitDataPage, SaveRefusesBadValuesAndWritesNothing) {
    OpenData();
    const auto path = root / "home" / "usercatalogs" / "data" / kCometFile;
    const auto before = std::filesystem::file_size(path);
    struct Case {
        int field;
        const char* text;
        const char* message;
    } const cases[] = {{kDistance, "0", "q must be above 0."},     {kDay, "40", "The date is not valid."},
                       {kMonth, "13", "The date is not valid."},   {kInclination, "181", "inclination"},
                       {kNode, "-1", "ascending node"},            {kEccentricity, "x", "e is not a number."},
                       {kInclination, "0x10", "Inclination is not a number."},
                       {kArgPerihelion, "1e1", "Argmt. of Perihelion is not a number."},
                       {kEccentricity, "0.5 0.6", "e is not a number."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Command(kCometList, 0);
        Call([] { RefreshOrbitForm(0); });
        SetText(c.field, c.text);
        ClearRecordedReports();
        Command(kSave);
        EXPECT_NE(LastReport().find("The comet was not saved."), std::string::npos);
        EXPECT_NE(LastReport().find(c.message), std::string::npos) << LastReport();
        EXPECT_FLOAT_EQ(ReadComets()[0].perihelionDistance, EnckeLike().perihelionDistance);
    }
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_EQ(ReadComets().size(), 3u);
}

// New fills the page with a placeholder record; saving it as it stands, or with only its
// name or only its elements typed, would store a body that does not exist.
TEST_F(OrbitDataPage, SaveRefusesANewRecordLeftAsNewMadeIt) {
    OpenData();
    const struct {
        const char* what;
        const char* name;
        const char* day;
        const char* message;
    } cases[] = {
        {"unedited", nullptr, nullptr, "Type its name and its elements first"},
        {"name only", "C/2024 Z9", nullptr, "Type its elements first"},
        {"elements only", nullptr, "12.2500", "Type its name first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Command(kNew);
        if (c.name) SetText(kName, c.name);
        if (c.day) SetText(kDay, c.day);
        ClearRecordedReports();
        Command(kSave);
        ASSERT_EQ(RecordedReports().size(), 1u);
        EXPECT_EQ(RecordedReports()[0].heading, "The comet was not saved.");
        EXPECT_EQ(RecordedReports()[0].detail.rfind(c.message, 0), 0u) << RecordedReports()[0].detail;
        EXPECT_EQ(ReadComets().size(), 3u);
        EXPECT_EQ(S().currentComet, -1) << "the new record stays on the page to be edited";
    }
}

int AnswerNo(const char*, const char*) { return 1; }

TEST_F(OrbitDataPage, DeleteAsksAndRemovesOnlyAfterYes) {
    OpenData();
    Press(platform::kKeyDown);
    ASSERT_EQ(S().currentComet, 1);
    const ReportHooks saved = SetReportHooks(ReportHooks{nullptr, &AnswerNo, nullptr, nullptr, nullptr});
    Command(kDelete);
    SetReportHooks(saved);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    ClearRecordedReports();
    Command(kDelete);
    EXPECT_EQ(LastReport(), "Delete B?\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(S().currentComet, 1);
    EXPECT_EQ(Label(kCometPopup), "C");
}

TEST_F(OrbitDataPage, ImportAddsThenRenewsAndCountsRefusedLines) {
    OpenData();
    WriteImport("elements.txt", CometLine("C/2023 A3") + "\n" + AsteroidLine() + "\r\nbroken line\n\n");
    ClearRecordedReports();
    Import("elements");
    EXPECT_NE(LastReport().find("2 lines added, 0 renewed, 1 refused, 0 left out."), std::string::npos)
        << LastReport();
    std::vector<CometRecord> comets = ReadComets();
    ASSERT_EQ(comets.size(), 5u);
    EXPECT_STREQ(comets[3].name, "C/2023 A3");
    EXPECT_FLOAT_EQ(comets[3].magnitude2, 10.0f);  // k = 2.5 x 4.0
    EXPECT_STREQ(comets[4].name, "(1) Ceres");
    EXPECT_EQ(comets[4].kind, 18u);
    EXPECT_EQ(comets[4].year, 2009);  // 113 degrees of mean anomaly before July 2010
    // Again: the same names are renewed, never doubled.
    WriteImport("elements.txt", CometLine("C/2023 A3") + "\n" + AsteroidLine() + "\nbroken line\n");
    Import("elements.txt");
    EXPECT_NE(LastReport().find("0 lines added, 2 renewed, 1 refused"), std::string::npos) << LastReport();
    EXPECT_EQ(ReadComets().size(), 5u);
}

// Only whole lines of either format are stored: a BOM before the first line is passed
// over, and a line one column short, one with a hexadecimal value, an asteroid line cut
// inside its designation and a last line cut inside its name are refused and counted, so
// no body gets a second record under a cut name.
TEST_F(OrbitDataPage, ImportStoresOnlyWholeLinesAndCountsTheRest) {
    OpenData();
    std::string hex = CometLine("C/2024 H1");
    Put(hex, 31, "   0x1A.0");
    WriteImport("cut.txt", "\xEF\xBB\xBF" + CometLine("C/2026 T1 (Example)") + "\r\n" + AsteroidLine("(3) Testroid3") +
                               "\r\n" + CometLine("C/2025 S1").substr(1) + "\n" + hex + "\n" +
                               AsteroidLine("(3) Testroid3").substr(0, 172) + "\n" +
                               CometLine("C/2026 T1 (Example)").substr(0, 110));
    ClearRecordedReports();
    Import("cut");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "C/2026 T1 (Example)", "(3) Testroid3"}));
    ASSERT_EQ(RecordedReports().size(), 1u);
    EXPECT_EQ(ReportText(0), "Comets and asteroids imported.\n2 lines added, 0 renewed, 4 refused, 0 left out.");
}

// A database that cannot be written (here past the file-size limit, as on a full quota)
// gives one message naming the file and the reason, and changes nothing: no count is
// told as if the import had worked.
TEST_F(OrbitDataPage, AnImportThatCannotBeWrittenSaysSoOnceAndChangesNothing) {
    OpenData();
    WriteImport("elements.txt", CometLine("C/2023 A3") + "\n" + AsteroidLine() + "\n");
    HttpTestServer server([&](const std::string& target) {
        return HttpTestReply{200, target.find("cmt") != std::string::npos ? CometLine("C/2023 A3") + "\n"
                                                                          : AsteroidLine() + "\n"};
    });
    std::snprintf(preferences.cometUrl, sizeof preferences.cometUrl, "%s", server.Url("/cmt.txt").c_str());
    std::snprintf(preferences.asteroidUrl, sizeof preferences.asteroidUrl, "%s", server.Url("/ast.txt").c_str());
    const auto before = std::filesystem::file_size(cometDb->path);
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "Sync" : "Import");
        ClearRecordedReports();
        {
            const FileSizeLimit limit(before);
            if (sync)
                Command(kSync);
            else
                Import("elements");
        }
        EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
        ASSERT_EQ(RecordedReports().size(), 1u) << ReportText(1);
        EXPECT_EQ(RecordedReports()[0].heading, "The comets and asteroids were not imported.");
        EXPECT_EQ(RecordedReports()[0].detail,
                  cometDb->path.string() + ": File too large.\nThe comet database was not changed.");
    }
}

// The bright asteroids of the published file are the shipped records "Ceres", "Vesta" and
// "Eros" under the Center's numbered names: Sync renews them, keeping their names, and
// adds only the bodies not held; a second Sync doubles nothing.
TEST_F(OrbitDataPage, SyncOfThePublishedFilesRenewsTheShippedBrightAsteroids) {
    auto shipped = [](const char* name) {
        CometRecord r = MakeComet(name, 2016, 3, 1.0, 2.5, 0.1, 70.0, 80.0, 10.0, 3.3, 0.15, 18);
        r.epochJd = 2457400.5f;
        return r;
    };
    WriteComets({EnckeLike("2P/Encke"), shipped("Ceres"), shipped("Eros"), shipped("Vesta")});
    S().page = kData;
    Open();
    HttpTestServer server([&](const std::string& target) {
        if (target.find("cmt") != std::string::npos)
            return HttpTestReply{200, std::string(kHaleBoppRow) + "\n" + kTsuchinshanAtlasRow + "\n"};
        return HttpTestReply{200, std::string(kCeresRow2024) + "\n" + kPallasRow2024 + "\n" + kVestaRow2024 + "\n" +
                                      kErosRow2025 + "\n"};
    });
    std::snprintf(preferences.cometUrl, sizeof preferences.cometUrl, "%s", server.Url("/cmt.txt").c_str());
    std::snprintf(preferences.asteroidUrl, sizeof preferences.asteroidUrl, "%s", server.Url("/ast.txt").c_str());
    const std::vector<std::string> names{"2P/Encke", "Ceres", "Eros", "Vesta", "C/1995 O1 (Hale-Bopp)",
                                         "C/2023 A3 (Tsuchinshan-ATLAS)", "(2) Pallas"};
    for (const char* round : {"first", "second"}) {
        SCOPED_TRACE(round);
        ClearRecordedReports();
        Command(kSync);
        EXPECT_EQ(Names(), names);
        ASSERT_EQ(RecordedReports().size(), 1u);
        EXPECT_EQ(RecordedReports()[0].detail, std::string(round) == "first"
                                                   ? "3 lines added, 3 renewed, 0 refused, 0 left out."
                                                   : "0 lines added, 6 renewed, 0 refused, 0 left out.");
    }
    const std::vector<CometRecord> comets = ReadComets();
    EXPECT_FLOAT_EQ(comets[1].inclination, 10.5876f);
    EXPECT_FLOAT_EQ(comets[1].epochJd, static_cast<float>(DateTimeToJD(2024, 3, 31, 0, 0, 0, 0)));
    EXPECT_FLOAT_EQ(comets[2].inclination, 10.82847f);
    EXPECT_FLOAT_EQ(comets[3].eccentricity, 0.0898971f);
}

// The published comet file names a numbered periodic comet "1P/Halley"; the shipped
// database holds it as "1P/Halley (2061)", elements predicted for that return without an
// epoch of osculation (0, or its perihelion time in a database an older set-up wrote). By
// Import as by Sync the row renews the shipped record of its number, which keeps its name,
// and never stands beside it: elements without an epoch are older than the row's (and than
// any published row's). An apparition without the number ("P/Halley (1986)") stays as it is,
// and a fragment ("73P-B/...") is a body of its own.
TEST_F(OrbitDataPage, APublishedNumberedCometRenewsTheShippedRecordOfItsNumber) {
    const std::string published = std::string(kHalleyRow) + "\n" + CometLine("2P/Encke") + "\n" +
                                  kSchwassmannWachmannBRow + "\n" + kHaleBoppRow + "\n";
    HttpTestServer server([&](const std::string& target) {
        return HttpTestReply{200, target.find("cmt") != std::string::npos ? published : std::string(kCeresRow2024) + "\n"};
    });
    std::snprintf(preferences.cometUrl, sizeof preferences.cometUrl, "%s", server.Url("/cmt.txt").c_str());
    std::snprintf(preferences.asteroidUrl, sizeof preferences.asteroidUrl, "%s", server.Url("/ast.txt").c_str());
    // As the catalog builder makes it from its source, which gives the perihelion time of
    // 2061 June 1.0244 in place of an epoch.
    CometRecord halley2061 = MakeComet("1P/Halley (2061)", 2061, 6, 1.0244, 0.58597811, 0.96714291, 111.3325, 58.4201,
                                       162.2627, 4.3, 12.25);
    CometRecord halley1986 = MakeComet("P/Halley (1986)", 1986, 2, 9.46, 0.5871, 0.9673, 111.8657, 58.8601, 162.2422);
    CometRecord encke2017 = MakeComet("2P/Encke", 2017, 3, 10.1, 0.3359, 0.8483, 186.55, 334.57, 11.78);
    encke2017.epochJd = 2457800.5f;
    WriteImport("CometEls.txt", published);
    S().page = kData;
    Open();
    const float noEpoch[] = {0.0f, static_cast<float>(DateTimeToJD(2061, 6, 0, 0, 0, 0, 0) + 1.0244)};
    for (const float shippedEpoch : noEpoch) {
        for (const bool sync : {false, true}) {
            SCOPED_TRACE(std::string(sync ? "Sync" : "Import") + (shippedEpoch > 0.0f ? ", an older set-up's" : ""));
            // The shipped database again, without the user's copy the import before wrote.
            Call([] { CloseCatalogDatabases(); });
            std::filesystem::remove(root / "home" / "usercatalogs" / "data" / kCometFile);
            halley2061.epochJd = shippedEpoch;
            halley1986.epochJd = shippedEpoch > 0.0f ? 2446470.5f : 0.0f;
            WriteComets({halley2061, halley1986, encke2017});
            for (const char* round : {"first", "second"}) {
                SCOPED_TRACE(round);
                ClearRecordedReports();
                if (sync)
                    Command(kSync);
                else
                    Import("CometEls");
                const bool first = std::string(round) == "first";
                std::vector<std::string> names{"1P/Halley (2061)", "P/Halley (1986)", "2P/Encke",
                                               "73P-B/Schwassmann-Wachmann", "C/1995 O1 (Hale-Bopp)"};
                if (sync) names.push_back("(1) Ceres");
                EXPECT_EQ(Names(), names);
                ASSERT_EQ(RecordedReports().size(), 1u);
                const int added = (first ? 2 : 0) + (sync && first ? 1 : 0);
                const int renewed = (first ? 2 : 4) + (sync && !first ? 1 : 0);
                EXPECT_EQ(RecordedReports()[0].detail, std::to_string(added) + " lines added, " +
                                                           std::to_string(renewed) + " renewed, 0 refused, 0 left out.");
            }
            const std::vector<CometRecord> comets = ReadComets();
            EXPECT_STREQ(comets[0].name, "1P/Halley (2061)");
            EXPECT_EQ(comets[0].year, 1986);
            EXPECT_EQ(comets[0].month, 2);
            EXPECT_FLOAT_EQ(comets[0].perihelionDay, 9.4589f);
            EXPECT_FLOAT_EQ(comets[0].epochJd, static_cast<float>(DateTimeToJD(1994, 2, 17, 0, 0, 0, 0)));
            EXPECT_FLOAT_EQ(comets[0].perihelionDistance, 0.587104f);
            EXPECT_EQ(comets[1].year, 1986);
            EXPECT_FLOAT_EQ(comets[1].perihelionDistance, 0.5871f);
            EXPECT_EQ(comets[2].year, 2023);
            EXPECT_FLOAT_EQ(comets[2].epochJd, static_cast<float>(DateTimeToJD(2023, 10, 17, 0, 0, 0, 0)));
        }
    }
}

// A web page served or saved in place of the comet file (an error or login page, or the
// file shown in a page) is no data file: its rows are not taken nor its lines counted as
// refused ones. It is named as what it is, once, and nothing changes; an empty reply alike.
TEST_F(OrbitDataPage, AWebPageOrAnEmptyFileInPlaceOfTheCometFileChangesNothing) {
    OpenData();
    std::string page = "<!DOCTYPE html>\n<html><head><title>Comet elements</title></head><body><pre>\n";
    for (int n = 0; n < 40; ++n) page += CometLine("C/2026 W" + std::to_string(n)) + "\n";
    page += "</pre></body></html>\n";
    const struct {
        const char* name;
        std::string body;
        const char* reason;
    } cases[] = {
        {"web page", page, "The reply is a web page (it begins with '<'), not a data file."},
        {"empty", "", "The file is empty."},
    };
    for (const auto& c : cases) {
        for (const bool sync : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sync ? ", Sync" : ", Import"));
            HttpTestServer server([&](const std::string& target) {
                return HttpTestReply{200, target.find("cmt") != std::string::npos ? c.body : AsteroidLine() + "\n"};
            });
            std::snprintf(preferences.cometUrl, sizeof preferences.cometUrl, "%s", server.Url("/cmt.txt").c_str());
            std::snprintf(preferences.asteroidUrl, sizeof preferences.asteroidUrl, "%s",
                          server.Url("/ast.txt").c_str());
            WriteImport("CometEls.txt", c.body);
            ClearRecordedReports();
            if (sync)
                Command(kSync);
            else
                Import("CometEls");
            EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
            ASSERT_EQ(RecordedReports().size(), 1u);
            EXPECT_EQ(RecordedReports()[0].heading, "The comets and asteroids were not imported.");
            const std::string where =
                sync ? server.Url("/cmt.txt") : (root / "home" / "import" / "CometEls.txt").string();
            EXPECT_EQ(RecordedReports()[0].detail,
                      where + "\n" + c.reason + "\nThe comet database was not changed.");
        }
    }
}

// Elements of an earlier epoch (an old saved file imported after a Sync) do not replace
// newer ones, within one file or across two, and the report says they were kept out, with
// the epoch of each side: a line without an epoch is older than a record with one.
TEST_F(OrbitDataPage, AnOlderSetKeepsTheNewerElementsAndIsCounted) {
    OpenData();
    // Dates as the user's date order writes them.
    const auto date = [](int day, int month, int year) {
        char text[40];
        FormatDate(text, day, month, year);
        return std::string(text);
    };
    const std::string ceres = "(1) Ceres: epoch " + date(4, 11, 2013) + " in the line, epoch " + date(31, 3, 2024) +
                              " in the database.";
    const float epoch2024 = static_cast<float>(DateTimeToJD(2024, 3, 31, 0, 0, 0, 0));
    WriteImport("new.txt", std::string(kCeresRow2024) + "\n" + CometLine("C/2023 A3") + "\n");
    Import("new");
    std::string unperturbed = CometLine("C/2023 A3");
    Put(unperturbed, 82, "        ");
    WriteImport("old.txt", std::string(kCeresRow2013) + "\n" + kVestaRow2024 + "\n" + unperturbed + "\n");
    ClearRecordedReports();
    Import("old");
    EXPECT_EQ(LastReport(), "Comets and asteroids imported.\n1 lines added, 0 renewed, 0 refused, 0 left out.\n"
                            "2 lines hold older elements than the database: the newer ones were kept.\n" +
                                ceres + "\nC/2023 A3: no epoch in the line, epoch " + date(17, 10, 2023) +
                                " in the database.");
    WriteImport("both.txt", std::string(kCeresRow2024) + "\n" + kCeresRow2013 + "\n");
    Import("both");
    EXPECT_NE(LastReport().find("0 lines added, 1 renewed, 0 refused, 0 left out.\n1 line holds older"),
              std::string::npos)
        << LastReport();
    const std::vector<CometRecord> comets = ReadComets();
    ASSERT_EQ(comets.size(), 6u);
    EXPECT_STREQ(comets[3].name, "(1) Ceres");
    EXPECT_FLOAT_EQ(comets[3].epochJd, epoch2024);
    EXPECT_FLOAT_EQ(comets[3].inclination, 10.5876f);
    EXPECT_FLOAT_EQ(comets[4].epochJd, static_cast<float>(DateTimeToJD(2023, 10, 17, 0, 0, 0, 0)));

    // Many older lines: the first are named, the rest counted.
    std::string many;
    for (int n = 0; n < 5; ++n) many += std::string(kCeresRow2013) + "\n";
    WriteImport("many.txt", many);
    Import("many");
    EXPECT_NE(LastReport().find("5 lines hold older elements than the database: the newer ones were kept.\n" + ceres +
                                "\n" + ceres + "\n" + ceres + "\nand 2 more."),
              std::string::npos)
        << LastReport();
}

// A lost line end runs two published comet rows together: the line is refused and counted,
// as two MPCORB rows run together are, and the rows around it are taken.
TEST_F(OrbitDataPage, CometRowsRunTogetherAreRefusedAndCounted) {
    OpenData();
    WriteImport("joined.txt", std::string(kHaleBoppRow) + kTsuchinshanAtlasRow + "\n" + kCeresRow2024 + kPallasRow2024 +
                                  "\n" + CometLine("C/2026 T1 (Example)") + "\n");
    ClearRecordedReports();
    Import("joined");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "C/2026 T1 (Example)"}));
    EXPECT_EQ(LastReport(), "Comets and asteroids imported.\n1 lines added, 0 renewed, 2 refused, 0 left out.");
}

TEST_F(OrbitDataPage, ImportReadsALargeFileWhole) {
    OpenData();
    std::string text;
    std::size_t lines = 0;
    for (; text.size() < 70000; ++lines) text += CometLine("C/2000 X" + std::to_string(lines)) + "\n";
    WriteImport("big.txt", text);
    Import("big");
    EXPECT_EQ(ReadComets().size(), 3 + lines);
    EXPECT_STREQ(ReadComets().back().name, ("C/2000 X" + std::to_string(lines - 1)).c_str());
    EXPECT_NE(LastReport().find("0 refused"), std::string::npos) << LastReport();
}

TEST_F(OrbitDataPage, SyncImportsBothAddressesOrChangesNothing) {
    OpenData();
    bool refuse = false;
    HttpTestServer server([&](const std::string& target) {
        HttpTestReply reply;
        if (refuse) {
            reply.status = 404;
            return reply;
        }
        reply.body = target.find("cmt") != std::string::npos ? CometLine("C/2023 A3") + "\n" : AsteroidLine() + "\n";
        return reply;
    });
    std::snprintf(preferences.cometUrl, sizeof preferences.cometUrl, "%s", server.Url("/cmt.txt").c_str());
    std::snprintf(preferences.asteroidUrl, sizeof preferences.asteroidUrl, "%s", server.Url("/ast.txt").c_str());
    Command(kSync);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "C/2023 A3", "(1) Ceres"}));
    refuse = true;
    ClearRecordedReports();
    Command(kSync);
    EXPECT_EQ(ReadComets().size(), 5u);
    EXPECT_NE(LastReport().find("127.0.0.1"), std::string::npos) << LastReport();
}

// A bad server's comet file changes nothing and says why: too large for the buffer (the
// import once took its first 8 MB), a NUL byte (the next line shifted a column), and a
// body cut inside a line, with its length told or without one (a record "C/2026 T").
TEST_F(OrbitDataPage, SyncRefusesACometFileThatIsNotWhole) {
    OpenData();
    const std::string line = CometLine("C/2026 T1 (Example)") + "\n";
    std::string large;
    while (large.size() <= (std::size_t{8} << 20)) large += line;
    const struct {
        const char* name;
        HttpTestReply reply;
        const char* message;
    } cases[] = {
        {"large", HttpTestReply{200, large}, "The file is larger than"},
        {"nul", HttpTestReply{200, line + std::string(1, '\0') + line}, "The file holds a NUL byte"},
        {"unended", HttpTestReply{200, line + line.substr(0, 110), HttpTestReply::NoLength},
         "The download was cut short; nothing was changed"},
        {"cut", HttpTestReply{200, line + line.substr(0, 110), HttpTestReply::Cut},
         "The download was cut short; nothing was changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server([&](const std::string& target) {
            return target.find("cmt") != std::string::npos ? c.reply : HttpTestReply{200, AsteroidLine() + "\n"};
        });
        std::snprintf(preferences.cometUrl, sizeof preferences.cometUrl, "%s", server.Url("/cmt.txt").c_str());
        std::snprintf(preferences.asteroidUrl, sizeof preferences.asteroidUrl, "%s", server.Url("/ast.txt").c_str());
        ClearRecordedReports();
        Command(kSync);
        EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
        ASSERT_EQ(RecordedReports().size(), 1u);
        EXPECT_EQ(ReportText(0).rfind(c.message, 0), 0u) << ReportText(0);
    }
}

}  // namespace
