// The Minor Planet Center's comet and MPCORB lines as comet records.
#include "catalog/minor_body_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalog/mpc_lines.h"
#include "core/calendar.h"

namespace {

TEST(MinorBodyLines, CometLineGivesItsFieldsAndKFromTheSlope) {
    CometRecord r;
    ASSERT_EQ(ParseMinorBodyLine(CometLine(), &r), 1);
    EXPECT_EQ(r.kind, 13u);
    EXPECT_STREQ(r.name, "2P/Encke");
    EXPECT_EQ(r.year, 2023);
    EXPECT_EQ(r.month, 10);
    EXPECT_FLOAT_EQ(r.perihelionDay, 22.5064f);
    EXPECT_FLOAT_EQ(r.perihelionDistance, 0.339495f);
    EXPECT_FLOAT_EQ(r.eccentricity, 0.847133f);
    EXPECT_FLOAT_EQ(r.argPerihelion, 186.5466f);
    EXPECT_FLOAT_EQ(r.ascendingNode, 334.1942f);
    EXPECT_FLOAT_EQ(r.inclination, 11.3492f);
    EXPECT_FLOAT_EQ(r.magnitude1, 11.5f);
    EXPECT_FLOAT_EQ(r.magnitude2, 10.0f);
    EXPECT_FLOAT_EQ(r.epochJd, static_cast<float>(DateTimeToJD(2023, 10, 17, 0, 0, 0, 0)));
    // Unperturbed elements, without an epoch, state none (not their perihelion date).
    std::string unperturbed = CometLine();
    Put(unperturbed, 82, "        ");
    ASSERT_EQ(ParseMinorBodyLine(unperturbed, &r), 1);
    EXPECT_EQ(r.epochJd, 0.0f);
    EXPECT_EQ(OsculationEpoch(r), 0.0);
}

TEST(MinorBodyLines, MpcorbLineTakesThePerihelionNearestItsEpoch) {
    CometRecord r;
    ASSERT_EQ(ParseMinorBodyLine(AsteroidLine(), &r), 2);
    EXPECT_EQ(r.kind, 18u);
    EXPECT_STREQ(r.name, "(1) Ceres");
    const double epoch = DateTimeToJD(2010, 7, 23, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(UnpackMpcDate("K107N"), epoch);
    EXPECT_FLOAT_EQ(r.epochJd, static_cast<float>(epoch));
    EXPECT_FLOAT_EQ(r.meanAnomaly, 113.41085f);
    EXPECT_NEAR(r.perihelionDistance, 2.7653485 * (1 - 0.0789125), 1e-6);
    EXPECT_FLOAT_EQ(r.magnitude1, 3.34f);
    EXPECT_FLOAT_EQ(r.magnitude2, 0.15f);
    // M = 113.4 degrees at n = k / a^1.5: the perihelion lies M / n days before the epoch.
    const double n = 0.01720209895 / std::pow(2.7653485, 1.5) * 57.29577951308232;
    const double perihelion = epoch - 113.41085 / n;
    const double stored = DateTimeToJD(r.year, r.month, 0, 0, 0, 0, 0) + r.perihelionDay;
    EXPECT_NEAR(stored, perihelion, 1e-3);
    // Past M = 180 the next passage is nearer.
    std::string late = AsteroidLine();
    Put(late, 27, "300.00000");
    ASSERT_EQ(ParseMinorBodyLine(late, &r), 2);
    EXPECT_NEAR(DateTimeToJD(r.year, r.month, 0, 0, 0, 0, 0) + r.perihelionDay, epoch + 60.0 / n, 1e-3);
}

TEST(MinorBodyLines, RefusesLinesOfNeitherFormat) {
    CometRecord r;
    for (const std::string& line :
         {std::string("not an orbit"), CometLine().substr(0, 60), std::string(120, ' '),
          [] { std::string l = CometLine(); Put(l, 31, " 0.3x9495"); return l; }(),
          [] { std::string l = AsteroidLine(); Put(l, 21, "K10ZN"); return l; }()})
        EXPECT_EQ(ParseMinorBodyLine(line, &r), 0) << line;
    EXPECT_EQ(UnpackMpcDate("K10D1"), 0.0);
}

// A number in exponent or hexadecimal form, or any value out of its field's range, refuses
// the line rather than overflowing the record's integers or the calendar (the sanitizer
// stops on those) or storing a value the format cannot write.
TEST(MinorBodyLines, RefusesValuesOutOfTheirFieldsRangeOrForm) {
    const auto comet = [](std::size_t column, const std::string& text) {
        std::string l = CometLine();
        Put(l, column, text);
        return l;
    };
    const auto asteroid = [](std::size_t column, const std::string& text) {
        std::string l = AsteroidLine();
        Put(l, column, text);
        return l;
    };
    CometRecord r;
    for (const std::string& line :
         {comet(15, "2e21"), comet(15, "1e4 "), comet(20, "13"), comet(23, "   1e99"), comet(23, " 32.5  "),
          comet(23, "30.5000").replace(19, 2, "02"), comet(31, "     1e38"), comet(31, " 0.000000"),
          comet(31, "   0x1A.0"), comet(31, "      inf"), comet(42, "     nan"), comet(52, "-10.0000"),
          comet(72, "181.0000"), comet(82, "5e66"), comet(86, "13"), comet(88, "32"), comet(82, "20230230"),
          comet(92, "1e99"), comet(92, "0x10"), comet(5, " "), comet(1, "00x2"),
          asteroid(93, "50000.0000"), asteroid(93, "  1.0e+99 "), asteroid(93, "0x2.C3D4E5"),
          asteroid(71, "1.0000000"), asteroid(27, "1.0e+300 "), asteroid(27, "400.00000"), asteroid(60, "1.0e+40  "),
          asteroid(9, "1e300"), asteroid(81, "-0.2140481"), asteroid(21, "K10D1"), asteroid(162, "00G0"),
          asteroid(118, " 6O63"), asteroid(195, "20101311")})
        EXPECT_EQ(ParseMinorBodyLine(line, &r), 0) << line;
    // A wide orbit whose perihelion still falls within the years a record holds is kept.
    EXPECT_EQ(ParseMinorBodyLine(asteroid(93, " 150.00000"), &r), 2);
}

// Lines as the Center's files print them: an H of one decimal leaves its field's last
// column blank, a comet's reference runs past column 168, a numbered designation stands a
// few columns in.
TEST(MinorBodyLines, TakesTheLinesOfThePublishedFiles) {
    const struct {
        const char* line;
        int kind;
        const char* name;
        float inclination;
    } cases[] = {
        {"99942   19.2   0.15 K107N 202.49545  126.41859  204.43202    3.33173  0.1911104  1.11267324   0.9223398  1 "
         "MPO164109  1397   2 2004-2008 0.40 M-v 3Eh MPCAPO     C802  (99942) Apophis            20080109",
         2, "(99942) Apophis", 3.33173f},
        {"00001    3.34  0.12 K118R 199.31747   72.44742   80.37910   10.58595  0.0785634  0.21418897   2.7665466  0 "
         "MPO110568  6063  94 1802-2006 0.61 M-v 30h MPCW       0000      (1) Ceres              20061025",
         2, "(1) Ceres", 10.58595f},
        {"    CK23A030  2024 09 27.7405  0.391423  1.000093  308.4925   21.5596  139.1109  20240702   8.0  3.2  "
         "C/2023 A3 (Tsuchinshan-ATLAS)                            MPEC 2024-MB8",
         1, "C/2023 A3 (Tsuchinshan-ATLAS)", 139.1109f},
    };
    for (const auto& c : cases) {
        CometRecord r;
        ASSERT_EQ(ParseMinorBodyLine(c.line, &r), c.kind) << c.line;
        EXPECT_STREQ(r.name, c.name);
        EXPECT_FLOAT_EQ(r.inclination, c.inclination);
    }
}

// A line cut anywhere before the end of its name (a download that ended in it, a file cut
// short) is not taken: its name or its readable designation would be a cut ("C/2026 T",
// "(3) Te"), stored as a second body beside the whole one. Nor is a line moved by a column,
// whose fields would be read from their neighbours' columns, or two MPCORB lines run
// together.
TEST(MinorBodyLines, TakesOnlyWholeLinesInTheirColumns) {
    CometRecord r;
    const std::string comet = CometLine("C/2026 T1 (Example)"), asteroid = AsteroidLine("(3) Testroid3");
    for (std::size_t n = 0; n < comet.size(); ++n) {
        // Past the name only the reference is cut, which no record keeps.
        ASSERT_EQ(ParseMinorBodyLine(comet.substr(0, n), &r), n < 158 ? 0 : 1) << n;
        if (n >= 158) {
            EXPECT_STREQ(r.name, "C/2026 T1 (Example)");
        }
    }
    // Files older than the date of the last observation end with the designation's columns.
    for (std::size_t n = 0; n < asteroid.size(); ++n)
        EXPECT_EQ(ParseMinorBodyLine(asteroid.substr(0, n), &r), n == 194 ? 2 : 0) << n;
    ASSERT_EQ(ParseMinorBodyLine(asteroid, &r), 2);
    EXPECT_STREQ(r.name, "(3) Testroid3");
    EXPECT_EQ(ParseMinorBodyLine(comet + "   ", &r), 1) << "blanks after the last column";
    EXPECT_EQ(ParseMinorBodyLine(asteroid + "   ", &r), 2) << "blanks after the last column";

    for (const std::string& line : {comet.substr(1), " " + comet, std::string(comet).erase(40, 1),
                                    std::string(comet).insert(62, " "), std::string(comet).replace(158, 1, "X"),
                                    asteroid.substr(1), " " + asteroid, std::string(asteroid).erase(60, 1),
                                    asteroid + asteroid, std::string(comet).replace(120, 1, "\t"),
                                    std::string(comet).replace(120, 1, "\xE9")})
        EXPECT_EQ(ParseMinorBodyLine(line, &r), 0) << line;
}

// Two published comet rows whose line end was lost: the second row stands where the first
// one's reference goes. Each row alone is whole; the two run together are refused, or the
// second comet would be lost without a word.
TEST(MinorBodyLines, CometRowsRunTogetherAreNoLine) {
    CometRecord r;
    const std::string haleBopp = kHaleBoppRow, atlas = kTsuchinshanAtlasRow;
    ASSERT_EQ(ParseMinorBodyLine(haleBopp, &r), 1);
    EXPECT_STREQ(r.name, "C/1995 O1 (Hale-Bopp)");
    ASSERT_EQ(ParseMinorBodyLine(atlas, &r), 1);
    EXPECT_STREQ(r.name, "C/2023 A3 (Tsuchinshan-ATLAS)");
    for (const std::string& joined : {haleBopp + atlas, haleBopp + " " + atlas, atlas + haleBopp,
                                      haleBopp.substr(0, 158) + " " + atlas})
        EXPECT_EQ(ParseMinorBodyLine(joined, &r), 0) << joined;
}

TEST(MinorBodyLines, TheNumberOfANumberedMinorPlanet) {
    const struct {
        const char* name;
        long number;
        const char* bare;
    } cases[] = {
        {"(1) Ceres", 1, "Ceres"},           {"(433) Eros", 433, "Eros"},
        {"(307261) 2002 MS4", 307261, "2002 MS4"}, {"Ceres", 0, "Ceres"},
        {"2002 MS4", 0, "2002 MS4"},         {"C/1995 O1 (Hale-Bopp)", 0, "C/1995 O1 (Hale-Bopp)"},
        {"(1)", 0, "(1)"},                   {"(x) Ceres", 0, "(x) Ceres"},
        {"(0) Nothing", 0, "(0) Nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view bare;
        EXPECT_EQ(MinorPlanetNumber(c.name, &bare), c.number);
        EXPECT_EQ(bare, c.bare);
    }
}

// A numbered periodic comet is known by its number through its apparitions; no other name
// gives one, a fragment's and an interstellar object's included.
TEST(MinorBodyLines, TheNumberOfANumberedPeriodicComet) {
    const std::pair<const char*, long> cases[] = {
        {"1P/Halley", 1},          {"1P/Halley (2061)", 1}, {" 2P/Encke", 2},     {"5D/Brorsen", 5},
        {"P/Halley (1986)", 0},    {"73P-B/Schwassmann-Wachmann", 0},           {"2I/Borisov", 0},
        {"C/1995 O1 (Hale-Bopp)", 0}, {"(1) Ceres", 0},    {"0P/Nothing", 0},   {"1234567P/Long", 0},
        {"12P", 0},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(PeriodicCometNumber(name), number) << name;
}

}  // namespace
