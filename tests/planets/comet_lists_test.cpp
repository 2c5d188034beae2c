// The Brightest and Best Dates rankings over small comet databases: the magnitude cut, the
// order of equal keys, the records left out, the reference dates, and the least Earth
// distance against a scan of every minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "astro/minor_body_magnitude.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "planets/orbit_fixture.h"
#include "sky/observing/comet_position.h"

namespace {

int YearOf(double jd) {
    int year = 0;
    JDToDate(jd, &year, nullptr, nullptr, nullptr, nullptr, nullptr);
    return year;
}

double Delta(const CometRecord& r, double jd) {
    CometPosition p;
    ComputeCometPosition(MakeCometElements(r), jd, YearOf(jd), &p);
    return p.earthDistance;
}

// The magnitude the Brightest list computes for the record at jd.
double Magnitude(const CometRecord& r, double jd, int year) {
    CometPosition p;
    ComputeCometPosition(MakeCometElements(r), jd, year, &p);
    return CometMagnitude(static_cast<int>(r.kind), r.magnitude1, r.magnitude2, p.sunDistance, p.earthDistance,
                          p.phaseAngle);
}

// The record with g chosen so that its magnitude at jd, stored as a float, is `target`.
CometRecord WithMagnitude(CometRecord r, double jd, int year, float target) {
    r.magnitude2 = 0.0f;
    r.magnitude1 = static_cast<float>(target - (Magnitude(r, jd, year) - r.magnitude1));
    for (int i = 0; i < 8 && static_cast<float>(Magnitude(r, jd, year)) != target; ++i)
        r.magnitude1 = std::nextafter(r.magnitude1, static_cast<float>(Magnitude(r, jd, year)) > target ? -100.0f : 100.0f);
    return r;
}

std::vector<int> Records(const std::vector<CometListEntry>& entries) {
    std::vector<int> out;
    for (const auto& e : entries) out.push_back(e.record);
    return out;
}

TEST_F(OrbitFormTest, BrightestCutsAt19AndKeepsRecordOrderForEqualHundredths) {
    const double jd = DateTimeToJD(2023, 10, 1, 0, 0, 0, 0);
    const CometRecord base = EnckeLike();
    CometRecord unsolvable = base;
    unsolvable.perihelionDistance = 0.0f;
    const CometRecord at19 = WithMagnitude(EnckeLike("P/One"), jd, 2023, 19.0f);
    ASSERT_EQ(static_cast<float>(Magnitude(at19, jd, 2023)), 19.0f);
    WriteComets({at19, WithMagnitude(EnckeLike("P/Two"), jd, 2023, 19.01f),
                 WithMagnitude(EnckeLike("P/Three"), jd, 2023, 10.004f),
                 WithMagnitude(EnckeLike("P/Four"), jd, 2023, 10.001f), unsolvable,
                 WithMagnitude(EnckeLike("P/Six"), jd, 2023, 12.0f)});
    std::vector<CometListEntry> entries;
    Call([&] { entries = ComputeBrightestEntries(MakeInstant(CurrentObserver(), 2023, 10, 1)); });
    // 10.004 and 10.001 share the key 1000: record order, not the magnitude, decides.
    EXPECT_EQ(Records(entries), (std::vector<int>{2, 3, 5, 0}));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].magnitude, 19.0f);
    EXPECT_EQ(entries[0].year, 2023);
    EXPECT_EQ(entries[0].day, 1);
}

TEST_F(OrbitFormTest, EmptyListMakesTheFirstRecordCurrent) {
    const double jd = DateTimeToJD(2023, 10, 1, 0, 0, 0, 0);
    WriteComets({WithMagnitude(EnckeLike("P/One"), jd, 2023, 25.0f), WithMagnitude(EnckeLike("P/Two"), jd, 2023, 24.0f)});
    S().year = 2023, S().month = 10, S().day = 1, S().hour = 0, S().minute = 0;
    S().currentComet = 1;
    Call([] { BuildBrightestList(); });
    EXPECT_TRUE(cometMagList.empty());
    EXPECT_EQ(S().currentComet, 0);
}

TEST_F(OrbitFormTest, BestDatesKeepReferenceDatesUpTo30DaysPast) {
    CometRecord days30 = EnckeLike("30 days");
    days30.year = 2023, days30.month = 9, days30.perihelionDay = 1.0f;
    CometRecord days31 = EnckeLike("31 days");
    days31.year = 2023, days31.month = 8, days31.perihelionDay = 31.0f;
    CometRecord faint = EnckeLike("faint");
    faint.magnitude1 = 40.0f;
    WriteComets({days31, days30, faint});
    std::vector<CometListEntry> entries;
    Call([&] { entries = ComputeBestDatesEntries(MakeInstant(CurrentObserver(), 2023, 10, 1)); });
    EXPECT_EQ(Records(entries), (std::vector<int>{1}));
}

// The same elements `orbits` periods later (earlier when negative), under another name: the
// comet stands where it stood, so an old set would rank it as bright as the current one.
CometRecord Apparition(const char* name, double orbits, CometRecord r = EnckeLike()) {
    const double a = r.perihelionDistance / (1.0 - static_cast<double>(r.eccentricity));
    const double period = 2.0 * kPi / 0.01720209895 * a * std::sqrt(a);
    const double t = MakeCometElements(r).perihelionJd + orbits * period;
    int year = 0, month = 0;
    JDToDate(t, &year, &month, nullptr, nullptr, nullptr, nullptr);
    r.year = static_cast<std::int16_t>(year), r.month = static_cast<std::int16_t>(month);
    r.perihelionDay = static_cast<float>(t - DateTimeToJD(year, month, 0, 0, 0, 0, 0));
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
}

TEST(CometIdentity, PeriodicApparitionsShareOneName) {
    const std::pair<const char*, const char*> cases[] = {
        {"P/Encke (1786I)", "P/ENCKE"},       {"P/Encke (1960i=1961I)", "P/ENCKE"}, {"2P/Encke", "P/ENCKE"},
        {" 5D/Brorsen", "P/BRORSEN"},         {"P/Brorsen (1879I)", "P/BRORSEN"},   {"1P/Halley (2061)", "P/HALLEY"},
        {"P/Tempel 2 (1894)", "P/TEMPEL 2"},  {"P/2010 V1 (Ikeya-Murakami)", "P/2010 V1"},
        // Every other name stands for one comet: C/ comets of one discoverer differ.
        {"C/Pons (1818)", "C/PONS (1818)"},   {"C/1995 O1 (Hale-Bopp)", "C/1995 O1 (HALE-BOPP)"},
        {"Ceres", "CERES"}};
    for (const auto& [name, identity] : cases) EXPECT_EQ(CometIdentity(name), identity) << name;
}

// Brightest ranks each comet once, from the set of the apparition nearest the date, and no
// set whose perihelion lies more than three orbits away or more than twenty years past,
// however bright it would place the comet (old sets of the real database carry slopes that
// brighten a comet far out); an asteroid's elements, which are not an apparition's, always
// count. Best Dates takes the same sets.
TEST_F(OrbitFormTest, ListsRankEachCometOnceFromACurrentApparition) {
    CometRecord asteroid = Apparition("Vestalike", -10.0, MakeComet("Vestalike", 2023, 10, 1.0, 2.15, 0.09, 150,
                                                                     104, 7.1, 3.2, 0.32, 18));
    asteroid.epochJd = static_cast<float>(MakeCometElements(asteroid).perihelionJd);
    WriteComets({Apparition("P/Encke (1786I)", -72.0), Apparition("P/Encke (2020)", -1.0), EnckeLike("2P/Encke"),
                 Apparition("P/Encke (2027)", 1.0), Apparition("P/Brorsen (1879)", -40.0),
                 Apparition("P/Wolf (2013)", -3.2), Apparition("P/Faye (2014)", -2.9), asteroid,
                 // A 70-year orbit and two parabolas, with a slope that brightens them far out.
                 MakeComet("P/Olbers (1998)", 1998, 6, 1.0, 1.18, 0.93, 64.6, 86.1, 44.6, 4.2, -2.0),
                 MakeComet("C/Old (2000)", 2000, 6, 1.0, 1.0, 1.0, 30.0, 40.0, 50.0, 4.2, -2.0),
                 MakeComet("C/Recent (2021)", 2021, 6, 1.0, 1.0, 1.0, 30.0, 40.0, 50.0, 4.2, -2.0)});
    std::vector<CometListEntry> brightest, best;
    Call([&] {
        brightest = ComputeBrightestEntries(MakeInstant(CurrentObserver(), 2023, 10, 1));
        best = ComputeBestDatesEntries(MakeInstant(CurrentObserver(), 2023, 10, 1));
    });
    std::vector<int> ranked = Records(brightest);
    std::sort(ranked.begin(), ranked.end());
    EXPECT_EQ(ranked, (std::vector<int>{2, 6, 7, 10}));
    // Best Dates: the perihelion of October 2023, once; the asteroid's date lies long past.
    EXPECT_EQ(Records(best), (std::vector<int>{2}));
    // Four years on, the set of 2027 is the nearest.
    Call([&] { brightest = ComputeBrightestEntries(MakeInstant(CurrentObserver(), 2027, 6, 1)); });
    ranked = Records(brightest);
    EXPECT_NE(std::find(ranked.begin(), ranked.end(), 3), ranked.end());
    EXPECT_EQ(std::find(ranked.begin(), ranked.end(), 2), ranked.end());
}

TEST(CometReferenceDate, AsteroidMirrorsItsPerihelionDateAboutItsEpoch) {
    CometRecord r = MakeComet("asteroid", 2010, 6, 23.0, 2.5, 0.1, 10, 20, 5, 8.0, 0.15, 18);
    r.epochJd = static_cast<float>(DateTimeToJD(2010, 7, 23, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(CometReferenceDate(r), DateTimeToJD(2010, 8, 22, 0, 0, 0, 0));
    // Even with a fraction in the perihelion day, the asteroid's date is taken at 0 h.
    r.perihelionDay = 23.6f;
    EXPECT_DOUBLE_EQ(CometReferenceDate(r), DateTimeToJD(2010, 8, 22, 0, 0, 0, 0));
    CometRecord comet = EnckeLike();
    EXPECT_DOUBLE_EQ(CometReferenceDate(comet), MakeCometElements(comet).perihelionJd);
}

// The least distance inside the window by a scan of every minute.
double ScanLeast(const CometRecord& r, double first, double last, double* least) {
    double best = first;
    *least = Delta(r, first);
    for (double t = first; t <= last; t += 1.0 / 1440.0)
        if (const double d = Delta(r, t); d < *least) *least = d, best = t;
    return best;
}

TEST(FindLeastEarthDistance, MatchesAMinuteScanWhetherOrNotTheWindowBracketsTheMinimum) {
    const CometRecord r = EnckeLike();
    const double ref = MakeCometElements(r).perihelionJd;
    // Encke-like comets pass nearest the Earth a few days before this perihelion; the later
    // windows see the distance only rising.
    int atAnEnd = 0;
    for (double shift : {-10.0, 0.0, 40.0, 100.0}) {
        const double first = ref + shift - 30.0, last = ref + shift + 30.0;
        double jd = 0.0, distance = 0.0, least = 0.0;
        ASSERT_EQ(FindLeastEarthDistance(r, first, ref + shift, last, &jd, &distance), 1);
        const double scanned = ScanLeast(r, first, last, &least);
        EXPECT_NEAR(jd, scanned, 1.0 / 1440.0) << shift;
        EXPECT_LE(distance, least + 1e-12) << shift;
        EXPECT_GE(jd, first);
        EXPECT_LE(jd, last);
        if (std::fabs(jd - first) < 1e-3 || std::fabs(jd - last) < 1e-3) ++atAnEnd;
    }
    EXPECT_GE(atAnEnd, 1);
    CometRecord broken = r;
    broken.perihelionDistance = 0.0f;
    double jd = 0.0, distance = 0.0;
    EXPECT_EQ(FindLeastEarthDistance(broken, ref - 30.0, ref, ref + 30.0, &jd, &distance), 0);
}

TEST_F(OrbitFormTest, BestDateRowTakesTheLeastDistanceWithThePerihelionSunDistance) {
    const CometRecord r = EnckeLike();
    WriteComets({r});
    std::vector<CometListEntry> entries;
    Call([&] { entries = ComputeBestDatesEntries(MakeInstant(CurrentObserver(), 2023, 10, 1)); });
    ASSERT_EQ(entries.size(), 1u);
    const double ref = MakeCometElements(r).perihelionJd;
    double least = 0.0;
    const double best = ScanLeast(r, ref - 30.0, ref + 30.0, &least);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    JDToDate(best, &year, &month, &day, &hour, &minute, nullptr);
    const double found = DateTimeToJD(entries[0].year, entries[0].month, entries[0].day, entries[0].hour,
                                      entries[0].minute, 0, 0);
    EXPECT_NEAR(found, best, 2.0 / 1440.0);
    CometPosition atPerihelion;
    ComputeCometPosition(MakeCometElements(r), ref, 2023, &atPerihelion);
    const double expected = CometMagnitude(13, r.magnitude1, r.magnitude2, atPerihelion.sunDistance, least,
                                           atPerihelion.phaseAngle);
    EXPECT_NEAR(entries[0].magnitude, expected, 1e-4);
}

}  // namespace
