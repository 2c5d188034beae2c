// The event search against astronomy-engine (tests/data/eclipses/events_reference.txt) and
// python3-ephem (tests/data/eclipses/events_ephem.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/calendar.h"
#include "core/report.h"
#include "eclipses/event_list.h"
#include "eclipses/event_search.h"
#include "support/fixture_files.h"
#include "support/observing_state.h"

namespace {

class EventSearch : public ::testing::Test {
protected:
    void SetUp() override { FreeEventList(); }
    void TearDown() override { FreeEventList(); }
    // The UT Julian day of a record's local date and time.
    static double RecordJD(const EventRecord& r, int zone) {
        return DateTimeToJD(r.year, r.month, r.day, r.hour, r.minute, 0, zone);
    }
    static std::vector<EventRecord> OfType(int type) {
        std::vector<EventRecord> out;
        for (int i = 0; i < eventList.count; ++i)
            if (eventList.records[i].type == type) out.push_back(eventList.records[i]);
        return out;
    }
    SavedObservingState saved;
};

// The reference rows of a kind whose column `column` lies in [from, to).
std::vector<std::vector<double>> Within(const std::vector<std::vector<double>>& rows, int column, double from,
                                        double to) {
    std::vector<std::vector<double>> out;
    for (const auto& r : rows)
        if (r[column] >= from && r[column] < to) out.push_back(r);
    return out;
}

// The published grazing penumbral eclipse of 2016-08-18 (magnitude 0.017, greatest 09:42
// UT), which the reference's shadow model leaves out.
constexpr double kGrazing2016 = 2457618.904;

// Every 370-day list from a January 1st, 2000 to 2040, against astronomy-engine
// (tests/data/eclipses/events_reference.txt): each event once, none extra.
TEST_F(EventSearch, FortyOneYearsOfListsHoldEveryEventOnce) {
    const std::string file = "eclipses/events_reference.txt";
    const auto phases = ReadTaggedFixtureRows(file, "phase"), aligned = ReadTaggedFixtureRows(file, "aligned"),
               closest = ReadTaggedFixtureRows(file, "closest"), lunar = ReadTaggedFixtureRows(file, "lunar"),
               solar = ReadTaggedFixtureRows(file, "solar");
    ASSERT_GT(phases.size(), 1000u);
    ASSERT_GT(closest.size(), 500u);
    // Lists in UT every year; lists in a zone five hours behind, whose periods and dates
    // are local, every fifth year.
    for (int zone : {0, -300})
    for (int year = 2000; year <= 2040; year += zone == 0 ? 1 : 5) {
        SCOPED_TRACE(testing::Message() << year << " zone " << zone);
        UseTestSite(48.85, -2.35, zone);
        FreeEventList();
        SearchEventPeriod(CurrentObserver(), MakeInstant(CurrentObserver(), year, 1, 1), 370);
        const double from = JulianDay0h(year, 1, 1) - zone / 1440.0, to = from + 370.0;

        // Lunar phases: every New and Full Moon of the period, at the reference instant.
        const auto moons = OfType(kEventMoonPhase);
        const auto expectedMoons = Within(phases, 1, from, to);
        EXPECT_EQ(moons.size(), expectedMoons.size());
        for (const auto& p : expectedMoons) {
            int found = 0;
            for (const EventRecord& r : moons)
                if ((r.value > 0.9f) == (p[0] == 1) && std::fabs(RecordJD(r, zone) - p[1]) < 5.0 / 1440.0) ++found;
            EXPECT_EQ(found, 1) << "phase " << p[0] << " at JD " << std::fixed << p[1];
        }

        // Eclipses on their lunations, of the reference's type.
        for (const auto& [type, rows] : {std::pair{kEventLunarEclipse, lunar}, std::pair{kEventSolarEclipse, solar}}) {
            auto expected = Within(rows, 1, from, to);
            if (type == kEventLunarEclipse && kGrazing2016 >= from && kGrazing2016 < to)
                expected.push_back({1.0, kGrazing2016});
            const auto listed = OfType(type);
            EXPECT_EQ(listed.size(), expected.size()) << "eclipses of type " << type;
            for (const auto& e : expected) {
                const EventRecord* match = nullptr;
                for (const EventRecord& r : listed)
                    if (std::fabs(RecordJD(r, zone) - e[1]) < 20.0 / 1440.0) match = &r;
                EXPECT_NE(match, nullptr) << "eclipse at JD " << std::fixed << e[1];
                // 2015-04-04 is total by under five minutes (umbral magnitude 1.001): the
                // phase routine's test calls it partial.
                if (match && type == kEventLunarEclipse && std::fabs(e[1] - 2457117.0) > 1.0) {
                    EXPECT_EQ(match->value, e[0]) << "at JD " << std::fixed << e[1];
                }
            }
        }

        // Oppositions and inferior conjunctions once each, on the reference day (the outer
        // planets' places differ by up to a minute of arc between the two ephemerides,
        // which moves the instant by up to half an hour).
        const auto opposite = OfType(kEventOpposition);
        const auto expectedAligned = Within(aligned, 1, from, to);
        EXPECT_EQ(opposite.size(), expectedAligned.size());
        for (const auto& a : expectedAligned) {
            int found = 0;
            for (const EventRecord& r : opposite) {
                if (r.firstBody != static_cast<int>(a[0]) || std::fabs(RecordJD(r, zone) - a[1]) > 3.0) continue;
                ++found;
                int y, m, d;
                JDToDate(a[1], &y, &m, &d, nullptr, nullptr, nullptr);
                EXPECT_NEAR(RecordJD(r, zone), a[1], 40.0 / 1440.0) << "body " << a[0];
                // On the reference's day, unless the instant lies within minutes of midnight.
                const double fraction = a[1] + 0.5 - std::floor(a[1] + 0.5);
                if (zone == 0 && fraction > 0.01 && fraction < 0.99) {
                    EXPECT_EQ(r.year * 10000 + r.month * 100 + r.day, y * 10000 + m * 100 + d) << "body " << a[0];
                }
            }
            EXPECT_EQ(found, 1) << "body " << a[0] << " at JD " << std::fixed << a[1];
        }

        // Two-body approaches: each record at a reference minimum within an hour and 0.05
        // degrees, no minimum twice, and none under 1.5 degrees left out. A slow pair's
        // instant moves by hours with the minute of arc by which the outer planets of the
        // two ephemerides differ: its instant is held to the time the pair takes to move
        // 0.02 degrees.
        const auto pairs = OfType(kEventConjunction);
        std::vector<int> matched(closest.size(), 0);
        for (const EventRecord& r : pairs) {
            int best = -1;
            for (std::size_t i = 0; i < closest.size(); ++i) {
                const auto& c = closest[i];
                const double flat = 0.02 / std::fmax(c[4], 1e-3);
                if (c[0] == r.firstBody && c[1] == r.secondBody &&
                    std::fabs(RecordJD(r, zone) - c[2]) < std::fmax(1.0 / 24.0, flat))
                    best = static_cast<int>(i);
            }
            EXPECT_GE(best, 0) << "no approach of " << r.firstBody << "-" << r.secondBody << " at " << r.year << "-"
                               << r.month << "-" << r.day << " " << r.hour << ":" << r.minute << " (" << r.value << ")";
            if (best < 0) continue;
            EXPECT_NEAR(r.value, closest[best][3], 0.05) << r.firstBody << "-" << r.secondBody;
            ++matched[best];
        }
        for (std::size_t i = 0; i < closest.size(); ++i) {
            const auto& c = closest[i];
            if (c[2] < from || c[2] >= to) continue;
            EXPECT_LE(matched[i], 1) << "doubled " << c[0] << "-" << c[1] << " at JD " << std::fixed << c[2];
            if (c[3] < 1.5) {
                EXPECT_EQ(matched[i], 1) << "lost " << c[0] << "-" << c[1] << " at JD " << std::fixed << c[2] << " ("
                                         << c[3] << ")";
            }
        }
    }
}

// Lists of every length from mid-month dates of 2004, when the phase routine's lunation
// from a date is the one after: the phases inside each period and no other.
TEST_F(EventSearch, EveryPeriodHoldsItsOwnLunarPhases) {
    const auto phases = ReadTaggedFixtureRows("eclipses/events_reference.txt", "phase");
    UseTestSite(48.85, -2.35, 60);
    for (int month = 1; month <= 12; ++month) {
        for (int days : kEventPeriodDays) {
            SCOPED_TRACE(testing::Message() << "2004-" << month << "-15, " << days << " days");
            FreeEventList();
            SearchEventPeriod(CurrentObserver(), MakeInstant(CurrentObserver(), 2004, month, 15), days);
            const double from = JulianDay0h(2004, month, 15) - 60 / 1440.0;
            auto expected = Within(phases, 1, from, from + days);
            std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
            const auto listed = OfType(kEventMoonPhase);
            ASSERT_EQ(listed.size(), expected.size());
            for (std::size_t i = 0; i < listed.size(); ++i) {
                EXPECT_EQ(listed[i].value > 0.9f, expected[i][0] == 1);
                EXPECT_NEAR(RecordJD(listed[i], 60), expected[i][1], 5.0 / 1440.0);
            }
        }
    }
}

TEST_F(EventSearch, EveryInferiorConjunctionOfMercuryIsFound) {
    // Mercury moves 2 to 5 degrees a day against the Earth's direction: many of its passages
    // fall between two days on which it is more than 1 degree away.
    const auto passages = ReadTaggedFixtureRows("eclipses/events_ephem.txt", "mercury");
    ASSERT_GE(passages.size(), 25u);
    UseTestSite(40.0, 75.0, 0);
    std::vector<double> found;
    for (int year = 2020; year <= 2028; ++year) {
        FreeEventList();
        SearchEventPeriod(CurrentObserver(), MakeInstant(CurrentObserver(), year, 1, 1), 370);
        for (const EventRecord& r : OfType(kEventOpposition))
            if (r.firstBody == 2) found.push_back(RecordJD(r, 0));
    }
    for (const auto& p : passages) {
        if (p[0] >= JulianDay0h(2029, 1, 5)) continue;
        double nearest = 1e9;
        for (double jd : found) nearest = std::fmin(nearest, std::fabs(jd - p[0]));
        EXPECT_LT(nearest, 0.75) << "passage at JD " << p[0];
    }
}

TEST_F(EventSearch, AMonthHasOneFullAndOneNewMoonAndASecondCallSearchesNothing) {
    UseTestSite(51.5, 0.0, 60);
    const int count = SearchEventPeriod(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 6, 1), 30);
    int full = 0, fresh = 0;
    for (const EventRecord& r : OfType(kEventMoonPhase)) (r.value > 0.9f ? full : fresh)++;
    EXPECT_EQ(full, 1);
    EXPECT_EQ(fresh, 1);
    EXPECT_FALSE(IsBusyShown());
    const int steps = BusySteps();
    EXPECT_EQ(SearchEventPeriod(CurrentObserver(), MakeInstant(CurrentObserver(), 2020, 1, 1), 370), count);
    EXPECT_EQ(BusySteps(), steps);
}

TEST_F(EventSearch, APairTooFarApartIsRemovedAndTheNextStillRefined) {
    UseTestSite(40.0, 75.0, 0);
    // Mercury and Saturn are far apart in June; Mars and Jupiter 0.3 degrees apart on
    // August 14 (ephem).
    AddEvent(0, 2, 0, 6, kEventConjunction, 1.9f, 2024, 6, 1, 0, 0, 1, 0);
    AddEvent(0, 4, 0, 5, kEventConjunction, 1.9f, 2024, 8, 14, 0, 0, 1, 0);
    AddEvent(0, 0, 0, 0, kEventMoonPhase, 100.0f, 2024, 8, 19, 18, 26, 1, 0);
    RefineConjunctions(CurrentObserver());
    ASSERT_EQ(eventList.count, 2);
    const EventRecord& r = eventList.records[0];
    EXPECT_EQ(r.day, 14);
    EXPECT_NEAR(r.hour + r.minute / 60.0, 14.9, 2.0);
    EXPECT_NEAR(r.value, 0.306, 0.05);
    EXPECT_EQ(eventList.records[1].type, kEventMoonPhase);
    EXPECT_EQ(eventList.records[1].hour, 18);
}

}  // namespace
