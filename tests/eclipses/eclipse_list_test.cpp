// The eclipse list against NASA's tables, the durations of the lunar rows, and the greatest
// lunar eclipse against NASA and python3-ephem (tests/data/eclipses/events_ephem.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <tuple>
#include <vector>

#include "astro/lunar_phases.h"
#include "core/calendar.h"
#include "eclipses/eclipse_list.h"
#include "eclipses/eclipse_state.h"
#include "eclipses/lunar_eclipse_pages.h"
#include "published_eclipses.h"
#include "support/fixture_files.h"
#include "support/observing_state.h"

namespace {

class EclipseList : public ::testing::Test {
protected:
    void TearDown() override { FreeEclipseList(&list); }
    SavedObservingState saved;
    EclipseEntry* list = nullptr;
};

double RowJD(const EclipseEntry& e) { return DateTimeToJD(e.year, e.month, e.day, e.hour, e.minute, e.second, 0); }

void ExpectRows(const EclipseEntry* rows, int count, std::span<const PublishedEclipseTime> expected) {
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    for (int i = 0; i < count; ++i) {
        const PublishedEclipseTime& p = expected[i];
        SCOPED_TRACE(testing::Message() << p.year << "-" << p.month << "-" << p.day);
        EXPECT_EQ(rows[i].kind, p.kind);
        EXPECT_EQ(rows[i].type, p.type);
        EXPECT_EQ(rows[i].refined, -1);
        EXPECT_NEAR(RowJD(rows[i]), DateTimeToJD(p.year, p.month, p.day, p.hour, p.minute, 0, 0), 3.0 / 1440.0);
        if (p.kind == 1) {
            EXPECT_EQ(rows[i].duration, 0);
        }
    }
}

// A form builds its observer once; settings that move on afterwards change nothing a search
// given that observer finds, and an observer built from them moves the UT instants by the
// change in Delta T (TT stays where the Moon puts it).
TEST_F(EclipseList, ThePhaseSearchAndTheShadowPassTakeTheObserversDeltaT) {
    const auto fullMoon = [](const Observer& observer) {
        int day = 3, month = 1, year = 2000, k = 0;
        double type = kEclipseNone, greatest = 0.0;
        return GetMoonPhaseTime(observer, kPhaseFullMoon, 1, &type, &greatest, &k, 1, &day, &month, &year, 0, 0,
                                nullptr);
    };
    PinDeltaT(2000, 64.0);
    const Observer observer = CurrentObserver();
    const double jd = fullMoon(observer);
    LunarShadowPass pass{};
    ASSERT_TRUE(FindLunarShadowPass(observer, jd, &pass));

    PinDeltaT(2000, 94.0);
    EXPECT_EQ(fullMoon(observer), jd);
    LunarShadowPass same{};
    ASSERT_TRUE(FindLunarShadowPass(observer, jd, &same));
    EXPECT_EQ(same.greatest, pass.greatest);

    const Observer later = CurrentObserver();
    EXPECT_NEAR((fullMoon(later) - jd) * 86400.0, -30.0, 1e-3);
    LunarShadowPass shifted{};
    ASSERT_TRUE(FindLunarShadowPass(later, jd, &shifted));
    EXPECT_NEAR((shifted.greatest - pass.greatest) * 86400.0, -30.0, 2.0);
}

TEST_F(EclipseList, SixRowsFromADateMatchNasa) {
    struct Case {
        int year, month, day;
        std::span<const PublishedEclipseTime> expected;
    };
    const Case cases[] = {{2024, 1, 1, kEclipsesFrom2024}, {2006, 1, 1, kEclipsesFrom2006}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const int count = BuildEclipseList(CurrentObserver(), UtAt(c.year, c.month, c.day), &list, 6);
        ExpectRows(list, count, c.expected);
        // Nothing past the rows counted.
        EXPECT_EQ(list[count].kind, 0);
        EXPECT_EQ(list[count].year, 0);
    }
}

TEST_F(EclipseList, TheLunationThatReachesTheCountKeepsBothItsRows) {
    // From 2022 April 1 the first eclipse lunation has a solar and then a lunar eclipse.
    const int count = BuildEclipseList(CurrentObserver(), UtAt(2022, 4, 1), &list, 1);
    ExpectRows(list, count, kEclipsesOf2022May);
    // A rebuild replaces the block; a count past what the block holds is cut to it.
    const int many = BuildEclipseList(CurrentObserver(), UtAt(2024, 1, 1), &list, 99);
    EXPECT_GE(many, kEclipseListMaxCount);
    EXPECT_LE(many, kEclipseListRows);
}

TEST_F(EclipseList, LunarDurationsAreThoseOfTheDeepestPhase) {
    // Totality against NASA.
    for (const PublishedTotality& p : {kTotalLunar2019, kTotalLunar2022}) {
        SCOPED_TRACE(p.year);
        const int count = BuildEclipseList(CurrentObserver(), UtAt(p.year, p.month, 1), &list, 2);
        int found = 0;
        for (int i = 0; i < count; ++i) {
            if (list[i].kind != 0 || list[i].month != p.month) continue;
            ++found;
            EXPECT_EQ(list[i].type, kEclipseTotal);
            EXPECT_NEAR(list[i].duration, p.totalitySeconds, 180);
        }
        EXPECT_EQ(found, 1);
    }
    // A penumbral row spans the penumbral contacts and a partial one the umbral contacts of
    // the Moon's refined pass: the contacts that do not occur take no part.
    struct Case {
        int year, month;
        double type;
        int start, end;
    };
    const Case cases[] = {{2024, 3, kEclipsePenumbral, kLunarP1, kLunarP4}, {2024, 9, kEclipsePartial, kLunarU1, kLunarU4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        ASSERT_GE(BuildEclipseList(CurrentObserver(), UtAt(c.year, c.month, 1), &list, 1), 1);
        ASSERT_EQ(list[0].type, c.type);
        double q[kLunarCircumstanceCount];
        ASSERT_EQ(LunarEclipseQuantities(CurrentObserver(), list[0], q), 1);
        EXPECT_TRUE(std::isnan(q[kLunarU2]));
        EXPECT_NEAR(list[0].duration, (q[c.end] - q[c.start]) * 86400.0, 1.0);
        EXPECT_GT(list[0].duration, 3000);
    }
}

TEST_F(EclipseList, GreatestLunarEclipseMatchesNasaAndEphem) {
    const auto ephem = ReadTaggedFixtureRows("eclipses/events_ephem.txt", "greatest");
    ASSERT_EQ(ephem.size(), 2u);
    const PublishedTotality published[] = {kTotalLunar2019, kTotalLunar2022};
    for (int i = 0; i < 2; ++i) {
        const PublishedTotality& p = published[i];
        SCOPED_TRACE(p.year);
        ASSERT_GE(BuildEclipseList(CurrentObserver(), UtAt(p.year, p.month, 1), &list, 2), 1);
        const EclipseEntry* row = list[0].kind == 0 ? &list[0] : &list[1];
        SelectPositionSource(1);
        double separation = -1.0;
        const double greatest = GreatestLunarEclipse(EclipseInstant(CurrentObserver(), *row), &separation);
        EXPECT_EQ(positionSource, 0);
        EXPECT_NEAR(greatest, DateTimeToJD(p.year, p.month, p.day, p.hour, p.minute, p.second, 0), 30.0 / 86400.0);
        EXPECT_NEAR(greatest, ephem[i][3], 30.0 / 86400.0);
        EXPECT_NEAR(separation, ephem[i][4], 30.0);
        // In the window of the three samples, 4 hours up to the listed instant.
        const double listed = RowJD(*row);
        EXPECT_GT(greatest, listed - 4.0 / 24.0);
        EXPECT_LT(greatest, listed + 2.0 / 1440.0);
    }
}

TEST(EclipseTypeNames, NamesByType) {
    EXPECT_STREQ(EclipseTypeName(0), "");
    EXPECT_STREQ(EclipseTypeName(kEclipsePenumbral), "Penumbral");
    EXPECT_STREQ(EclipseTypeName(kEclipsePartial), "Partial");
    EXPECT_STREQ(EclipseTypeName(kEclipseAnnular), "Annular");
    EXPECT_STREQ(EclipseTypeName(kEclipseTotal), "Total");
    EXPECT_STREQ(EclipseTypeName(-1), "");
    EXPECT_STREQ(EclipseTypeName(7), "");
    EXPECT_STREQ(EclipseTypeName(std::nan("")), "");
}

}  // namespace

namespace {

// Every lunar eclipse from 1990 to 2041, listed list after list, against astronomy-engine
// (tests/data/eclipses/events_reference.txt) and the published canon for the grazing
// penumbral eclipse of 2016-08-18 (magnitude 0.017), which the reference's shadow leaves out:
// each of its type, 2015-04-04 (umbral magnitude 1.005) total.
TEST_F(EclipseList, EveryLunarEclipseFrom1990OnAndNoOther) {
    auto expected = ReadTaggedFixtureRows("eclipses/events_reference.txt", "lunar");
    ASSERT_GT(expected.size(), 100u);
    expected.push_back({1.0, 2457618.904});
    const int source = positionSource;
    std::vector<EclipseEntry> lunar;
    int year = 1990, month = 1, day = 1;
    while (year < 2042) {
        const int count = BuildEclipseList(CurrentObserver(), UtAt(year, month, day), &list, kEclipseListMaxCount);
        ASSERT_GT(count, 0);
        for (int i = 0; i < count; ++i)
            if (list[i].kind == 0 && list[i].year < 2042) lunar.push_back(list[i]);
        year = list[count - 1].year, month = list[count - 1].month, day = list[count - 1].day;
        AddDays(&year, &month, &day, 1);
    }
    EXPECT_EQ(positionSource, source);
    EXPECT_EQ(lunar.size(), expected.size());
    for (const auto& e : expected) {
        const EclipseEntry* match = nullptr;
        for (const EclipseEntry& row : lunar)
            if (std::fabs(RowJD(row) - e[1]) < 20.0 / 1440.0) match = &row;
        ASSERT_NE(match, nullptr) << "eclipse at JD " << std::fixed << e[1];
        EXPECT_GT(match->duration, 0);
        EXPECT_EQ(match->type, e[0]) << std::fixed << e[1];
    }
    for (const auto& [y, m, d] : {std::tuple{2016, 8, 18}, std::tuple{2027, 7, 18}}) {
        int found = 0;
        for (const EclipseEntry& row : lunar) found += row.year == y && row.month == m && row.day == d;
        EXPECT_EQ(found, 1) << y << "-" << m << "-" << d;
    }
}

}  // namespace

namespace {

// One row of the published canon (tests/data/eclipses/lunar_canon.txt).
struct CanonEclipse {
    int year, month, day, hour, minute;
    double type;  // kEclipse... of the type letter
    double gamma, penumbral, umbral;
    double partialMinutes, totalMinutes;  // semi-durations, -1 for none
};

std::vector<CanonEclipse> ReadCanon() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto minutes = [](const std::string& w) { return w == "-" ? -1.0 : std::stod(w); };
    std::vector<CanonEclipse> rows;
    for (const std::vector<std::string>& w : ReadFixtureWords("eclipses/lunar_canon.txt")) {
        EXPECT_GE(w.size(), 10u);
        if (w.size() < 10) continue;
        CanonEclipse c{};
        c.year = std::stoi(w[0]);
        for (int i = 0; i < 12; ++i)
            if (w[1] == kMonths[i]) c.month = i + 1;
        c.day = std::stoi(w[2]);
        c.hour = std::stoi(w[3].substr(0, 2));
        c.minute = std::stoi(w[3].substr(3, 2));
        c.type = w[4][0] == 'T' ? kEclipseTotal : w[4][0] == 'P' ? kEclipsePartial : kEclipsePenumbral;
        c.gamma = std::stod(w[6]);
        c.penumbral = std::stod(w[7]);
        c.umbral = std::stod(w[8]);
        c.partialMinutes = minutes(w[9]);
        c.totalMinutes = minutes(w[10]);
        rows.push_back(c);
    }
    return rows;
}

// The figures the pages show, from the Moon's refined pass, against the canon's three
// decimals and whole minutes: magnitudes and gamma within 0.002, semi-durations within a
// minute, and every type as published (2015-04-04 total by 0.005). The instants agree
// within 3 minutes up to 2040; past it the canon's Delta T, an extrapolation like ours,
// parts from ours by up to two minutes more.
TEST(LunarEclipseCanon, TypesMagnitudesAndDurationsFrom1990To2100) {
    SavedObservingState saved;
    const std::vector<CanonEclipse> canon = ReadCanon();
    ASSERT_EQ(canon.size(), 255u);
    for (const CanonEclipse& c : canon) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EclipseEntry entry{0, c.type, c.year, c.month, c.day, c.hour, c.minute, 0, 0, -1};
        double q[kLunarCircumstanceCount];
        ASSERT_EQ(LunarEclipseQuantities(CurrentObserver(), entry, q), 1);
        EXPECT_NEAR(q[kLunarUmbralMagnitude], c.umbral, 0.002);
        EXPECT_NEAR(q[kLunarPenumbralMagnitude], c.penumbral, 0.002);
        EXPECT_NEAR(q[kLunarGamma], c.gamma, 0.002);
        EXPECT_NEAR(q[kLunarGreatest], DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0, 0),
                    (c.year <= 2040 ? 3.0 : 5.0) / 1440.0);
        const double partial = LunarContactOccurs(q, kLunarU1) ? (q[kLunarU4] - q[kLunarU1]) * 720.0 : -1.0;
        const double total = LunarContactOccurs(q, kLunarU2) ? (q[kLunarU3] - q[kLunarU2]) * 720.0 : -1.0;
        EXPECT_NEAR(partial, c.partialMinutes, 1.0);
        EXPECT_NEAR(total, c.totalMinutes, 1.0);

        // The list types it the same way.
        EclipseEntry* list = nullptr;
        int y = c.year, m = c.month, d = c.day;
        AddDays(&y, &m, &d, -20);
        const int count = BuildEclipseList(CurrentObserver(), UtAt(y, m, d), &list, 3);
        const double when = DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0, 0);
        int found = 0;
        for (int i = 0; i < count; ++i) {
            if (list[i].kind != 0 || std::fabs(RowJD(list[i]) - when) > 0.5) continue;
            ++found;
            EXPECT_EQ(list[i].type, c.type);
        }
        EXPECT_EQ(found, 1);
        FreeEclipseList(&list);
    }
}

}  // namespace

namespace {

// The list from the first of January of 2048, 2075 and 2094 begins with the lunar eclipse
// of its first days, which the nearest New Moon (mid-January) once put out of reach. Late
// in the century the canon's Delta T and ours part by a few minutes.
TEST_F(EclipseList, TheFirstDaysEclipseLeadsTheList) {
    const PublishedEclipseTime cases[] = {
        {0, 4, 2048, 1, 1, 6, 52}, {0, 1, 2075, 1, 2, 9, 52}, {0, 2, 2094, 1, 1, 16, 57}};
    for (const PublishedEclipseTime& c : cases) {
        SCOPED_TRACE(c.year);
        const int count = BuildEclipseList(CurrentObserver(), UtAt(c.year, 1, 1), &list, 6);
        ASSERT_GE(count, 6);
        EXPECT_EQ(list[0].kind, c.kind);
        EXPECT_EQ(list[0].type, c.type);
        EXPECT_NEAR(RowJD(list[0]), DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0, 0), 5.0 / 1440.0);
    }
}

// A sweep over the published lunar canon (1990-2100) and astronomy-engine's solar eclipses
// (1990-2041): a list started on an eclipse's date begins with it, one started the next day
// does not hold it, and no row of either lies before its start. Eclipses within ten
// minutes of midnight are left out, where the list's and the canon's instants may fall on
// either side of it.
TEST_F(EclipseList, AListHoldsEveryEclipseFromItsStartOnAndNoneBefore) {
    struct Published {
        int kind;
        double jd;
    };
    std::vector<Published> published;
    for (const CanonEclipse& c : ReadCanon())
        published.push_back({0, DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0, 0)});
    for (const auto& row : ReadTaggedFixtureRows("eclipses/events_reference.txt", "solar"))
        if (row[1] < DateTimeToJD(2042, 1, 1, 0, 0, 0, 0)) published.push_back({1, row[1]});
    ASSERT_GT(published.size(), 350u);
    int swept = 0;
    for (const Published& p : published) {
        int year, month, day, hour, minute, second;
        JDToDate(p.jd, &year, &month, &day, &hour, &minute, &second);
        const double sinceMidnight = hour * 60 + minute;
        if (sinceMidnight < 10 || sinceMidnight > 1430) continue;
        SCOPED_TRACE(testing::Message() << (p.kind ? "solar " : "lunar ") << year << "-" << month << "-" << day);
        const double from = DateTimeToJD(year, month, day, 0, 0, 0, 0);
        int count = BuildEclipseList(CurrentObserver(), UtAt(year, month, day), &list, 1);
        ASSERT_GE(count, 1);
        EXPECT_EQ(list[0].kind, p.kind);
        EXPECT_NEAR(RowJD(list[0]), p.jd, 0.25);
        for (int i = 0; i < count; ++i) EXPECT_GE(RowJD(list[i]), from);

        AddDays(&year, &month, &day, 1);
        count = BuildEclipseList(CurrentObserver(), UtAt(year, month, day), &list, 1);
        ASSERT_GE(count, 1);
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(RowJD(list[i]), from + 1.0);
            EXPECT_GT(std::fabs(RowJD(list[i]) - p.jd), 1.0);
        }
        ++swept;
    }
    EXPECT_GT(swept, 340);
}

}  // namespace
