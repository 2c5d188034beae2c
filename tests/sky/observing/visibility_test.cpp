// The contrast tables, the magnification choice and the visibility estimate, the grades
// and the months of the best-period bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "sky/observing/sky_brightness.h"
#include "sky/observing/visibility.h"
#include "sky/observing/visibility_tables.h"

TEST(VisibilityTables, CountsAndSpotChecks) {
    EXPECT_EQ(sizeof optimumAngleTable / sizeof optimumAngleTable[0], 18u);
    EXPECT_EQ(sizeof thresholdContrastTable / sizeof thresholdContrastTable[0], 24u);
    EXPECT_EQ(sizeof thresholdContrastTable[0] / sizeof thresholdContrastTable[0][0], 7u);
    EXPECT_EQ(optimumAngleTable[0].skyBrightness, 4);
    EXPECT_EQ(optimumAngleTable[0].logAngle, 0.97);
    EXPECT_EQ(optimumAngleTable[9].skyBrightness, 19);
    EXPECT_EQ(optimumAngleTable[9].logAngle, 1.49);
    EXPECT_EQ(optimumAngleTable[17].logAngle, 2.07);
    EXPECT_EQ(thresholdAngleColumns[0], -0.2255);
    EXPECT_EQ(thresholdAngleColumns[6], 2.5563);
    EXPECT_EQ(thresholdContrastTable[0][0], -0.376911);     // S 4
    EXPECT_EQ(thresholdContrastTable[9][3], -2.053094);     // S 13
    EXPECT_EQ(thresholdContrastTable[16][2], 0.206);        // S 20
    EXPECT_EQ(thresholdContrastTable[21][4], 0.0172);       // S 25
    EXPECT_EQ(thresholdContrastTable[23][6], -0.121);       // S 27
    // Each row falls as the angle grows; each column rises as the sky darkens from S 8.
    for (int r = 0; r < kThresholdRows; ++r)
        for (int c = 1; c < kThresholdColumns; ++c)
            EXPECT_LT(thresholdContrastTable[r][c], thresholdContrastTable[r][c - 1] + 0.002) << r << " " << c;
    for (int r = 5; r < kThresholdRows; ++r)
        for (int c = 0; c < kThresholdColumns; ++c)
            EXPECT_GT(thresholdContrastTable[r][c], thresholdContrastTable[r - 1][c]) << r << " " << c;
}

TEST(VisibilityTables, InterpolationAtTheNodesAndBeyond) {
    for (const OptimumAngleEntry& e : optimumAngleTable)
        EXPECT_NEAR(OptimumAngle(e.skyBrightness), std::pow(10.0, e.logAngle), 1e-9) << e.skyBrightness;
    EXPECT_NEAR(OptimumAngle(2.0), std::pow(10.0, 0.97), 1e-12);
    EXPECT_NEAR(OptimumAngle(10.0), std::pow(10.0, 1.025), 1e-9);
    EXPECT_NEAR(OptimumAngle(28.0), std::pow(10.0, 2.18), 1e-9);   // the last line extended
    EXPECT_EQ(OptimumAngle(60.0), 360.0);

    // Where the table rises by more than 0.4 a magnitude of darker sky (the least brightness
    // the eye sees would grow as the sky darkens) a node is held 0.4 above the one before.
    struct Held {
        int row, column;
        double value;
    };
    const Held held[] = {{15, 0, 1.855923 + 0.4}, {16, 0, 1.855923 + 0.8}, {23, 1, 2.632 + 0.4},
                         {23, 2, 1.699 + 0.4},    {23, 3, 1.132 + 0.4}};
    for (int r = 0; r < kThresholdRows; ++r)
        for (int c = 0; c < kThresholdColumns; ++c) {
            double expected = thresholdContrastTable[r][c];
            for (const Held& h : held)
                if (h.row == r && h.column == c) expected = h.value;
            EXPECT_NEAR(std::log10(ThresholdContrast(std::pow(10.0, thresholdAngleColumns[c]), 4.0 + r)), expected, 1e-9)
                << r << " " << c;
        }
    // Below the smallest angle and the brightest sky the edge holds; past the largest angle
    // and the faintest sky the last two entries are extended.
    EXPECT_NEAR(std::log10(ThresholdContrast(0.01, 2.0)), -0.376911, 1e-9);
    EXPECT_NEAR(std::log10(ThresholdContrast(std::pow(10.0, 3.0), 20.0)),
                -1.362 + (-1.362 + 1.137) * (3.0 - 2.5563) / (2.5563 - 2.0828), 1e-9);
    EXPECT_NEAR(std::log10(ThresholdContrast(std::pow(10.0, 0.5563), 28.0)), 2.632 + 0.8, 1e-9);
    EXPECT_NEAR(std::log10(ThresholdContrast(std::pow(10.0, 2.5563), 28.0)), -0.121 + (-0.121 + 0.408), 1e-9);
    EXPECT_NEAR(std::log10(ThresholdContrast(std::pow(10.0, 0.5563), 20.5)), (1.088 + 1.206474) / 2, 1e-9);
}

TEST(Visibility, EyepiecesAndMagnificationsOfTheTelescope) {
    struct Case {
        double D, F;
        int age, seeing;
        EyepieceRange expected;
    };
    const Case cases[] = {
        {200, 1000, 30, 2, {30, 33, 5, 200}},
        {200, 1000, 30, 3, {30, 33, 5, 200}},
        {200, 1000, 30, 1, {30, 33, 7, 142}},
        {100, 1500, 60, 2, {50, 30, 15, 100}},    // 4 mm pupil: 60 mm cut to 50
        {100, 1000, 40, 2, {50, 20, 10, 100}},
        {200, 100, 30, 2, {3, 33, 1, 100}},       // f/0.5: no eyepiece below 1 mm
        {200, 0, 30, 2, {0, 0, 0, 0}},
        {0, 1000, 30, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const EyepieceRange r = ComputeEyepieceRange(c.D, c.F, c.age, c.seeing);
        EXPECT_EQ(r.longest, c.expected.longest) << c.D << " " << c.F << " " << c.age;
        EXPECT_EQ(r.lowest, c.expected.lowest) << c.D << " " << c.F << " " << c.age;
        EXPECT_EQ(r.shortest, c.expected.shortest) << c.D << " " << c.F << " " << c.seeing;
        EXPECT_EQ(r.highest, c.expected.highest) << c.D << " " << c.F << " " << c.seeing;
    }
}

TEST(Visibility, EstimatesAndTheirEdges) {
    struct Case {
        double D, F, S, m, a, b;
        int expectedMagnification;   // -1: only checked to lie within the telescope's range
        double minMargin, maxMargin;
    };
    const Case cases[] = {
        {200, 1000, 22, 16.0, 3.0, 2.0, 0, 0.0, 0.0},       // beyond the 15.2 limit
        {200, 1000, 22, 16.0, 0.0, 0.0, 0, 0.0, 0.0},       // a point beyond it
        {200, 0, 22, 9.0, 3.0, 2.0, 0, 0.0, 0.0},           // no focal length
        {0, 1000, 22, 9.0, 3.0, 2.0, 0, 0.0, 0.0},          // no aperture
        {200, 1000, 22, 3.4, 190.0, 60.0, -1, 1.0, 10.0},   // M31: large and faint in surface
        {200, 1000, 22, 13.5, 6.0, 4.0, -1, -10.0, 0.5},    // a faint galaxy: too faint
        {200, 100, 22, 9.0, 3.0, 2.0, -1, -10.0, 10.0},     // f/0.5 divides by nothing
    };
    for (const Case& c : cases) {
        int magnification = -7;
        double margin = -7;
        EstimateVisibilityFor(c.D, c.F, c.S, c.m, c.a, c.b, 30, 2, &magnification, &margin);
        if (c.expectedMagnification >= 0) {
            EXPECT_EQ(magnification, c.expectedMagnification) << c.m << " " << c.a;
        } else {
            const EyepieceRange range = ComputeEyepieceRange(c.D, c.F, 30, 2);
            EXPECT_GE(magnification, range.lowest) << c.m << " " << c.a;
            EXPECT_LE(magnification, range.highest) << c.m << " " << c.a;
        }
        EXPECT_TRUE(std::isfinite(margin));
        EXPECT_GE(margin, c.minMargin) << c.m << " " << c.a;
        EXPECT_LE(margin, c.maxMargin) << c.m << " " << c.a;
    }
    // A size of 0 takes the other: a round object of 4' is graded as such.
    int m1, m2;
    double g1, g2;
    EstimateVisibilityFor(200, 1000, 22, 10.0, 4.0, 4.0, 30, 2, &m2, &g2);
    for (const auto& [a, b] : {std::pair{4.0, 0.0}, std::pair{0.0, 4.0}, std::pair{-3.0, 4.0}}) {
        EstimateVisibilityFor(200, 1000, 22, 10.0, a, b, 30, 2, &m1, &g1);
        EXPECT_EQ(m1, m2) << a << " x " << b;
        EXPECT_EQ(g1, g2) << a << " x " << b;
    }
    // A darker sky helps.
    EstimateVisibilityFor(200, 1000, 19, 10.0, 4.0, 4.0, 30, 2, &m1, &g1);
    EXPECT_LT(g1, g2);
}

// The sky values of the five site classes, from "Bright town" to "Desert/Mountain".
std::vector<double> ClassSkies() {
    std::vector<double> skies;
    for (int siteClass = 0; siteClass < 5; ++siteClass) {
        ObserverLocation site{};
        site.siteClass = static_cast<std::int16_t>(siteClass);
        skies.push_back(SiteSkyBrightnessOf(site));
    }
    return skies;
}

// A small bright planetary nebula and a large faint galaxy in a 166 mm f/10 telescope, by
// sky class. C22 went Difficult, Easy, Too faint, Too faint, Too faint: past the highest
// useful magnification (110x) the threshold was looked up in the eyepiece sky of the last
// magnification tried (about 1,100x, several magnitudes darker), and beyond the table's
// darkest row the eye's threshold grew faster than the object's contrast.
TEST(Visibility, ADarkerSkyNeverGivesAWorseGrade) {
    const std::vector<double> skies = ClassSkies();
    ASSERT_EQ(skies, (std::vector<double>{14, 19, 22, 24, 29}));
    struct Case {
        const char* name;
        double magnitude, sizeA, sizeB;
        int grades[5];
    } const cases[] = {
        {"C22 (NGC 7662)", 8.3, 17.0 / 60, 17.0 / 60, {2, 4, 4, 4, 4}},
        {"M33", 5.7, 73.0, 45.0, {0, 0, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 5; ++k) {
            int magnification = 0;
            double margin = 0;
            EstimateVisibilityFor(166, 1660, skies[k], c.magnitude, c.sizeA, c.sizeB, 30, 0, &magnification, &margin);
            EXPECT_EQ(VisibilityGrade(margin), c.grades[k]) << c.name << " sky " << skies[k] << " margin " << margin;
        }
    }
    // The threshold is read in the eyepiece sky of the magnification kept.
    const EyepieceRange range = ComputeEyepieceRange(166, 1660, 30, 0);
    const MagnificationChoice kept = ChooseMagnification(22, 17.0 / 60, 166, range.lowest, range.highest, 22);
    EXPECT_EQ(kept.magnification, range.highest);
    EXPECT_NEAR(kept.eyepieceSky, 22 + 5 * std::log10(kept.magnification / (166 * 0.11155460629921259)), 1e-9);

    // Over telescopes from 60 to 508 mm and objects from a star-like knot to a wide glow,
    // neither the margin nor the grade falls from one sky class to the next darker one.
    int checked = 0;
    for (double D : {60.0, 102.0, 166.0, 254.0, 406.0, 508.0})
        for (double ratio : {4.0, 6.0, 10.0, 15.0})
            for (int age : {30, 40, 60})
                for (double m = 0.0; m <= 15.0; m += 0.5)
                    for (double a = 0.1; a <= 150.0; a *= 1.6)
                        for (double flattening : {1.0, 0.2}) {
                            double previous = -1e9;
                            for (double S : skies) {
                                int magnification = 0;
                                double margin = 0;
                                EstimateVisibilityFor(D, D * ratio, S, m, a, a * flattening, age, 0, &magnification,
                                                      &margin);
                                ASSERT_GE(margin, previous - 1e-12)
                                    << D << "mm f/" << ratio << " age " << age << " m " << m << " " << a << "x"
                                    << a * flattening << " sky " << S;
                                previous = margin;
                            }
                            ++checked;
                        }
    EXPECT_GT(checked, 40000);
}

// A record without a size (M40, a double star of 8.0; NGC 1990 and IC 1318, whose entries
// give their star's magnitude) is a point of light, graded as a star by its magnitude
// against what the telescope shows: as every star is, at the size the chart gives a star.
// Without a size every one of them was graded "Too faint" with no magnification.
TEST(Visibility, AnObjectWithoutASizeIsGradedAsAStarByItsMagnitude) {
    const std::vector<double> skies = ClassSkies();
    for (double S : skies) {
        for (double m = -1.0; m <= 16.0; m += 0.5) {
            SCOPED_TRACE(std::to_string(S) + " sky, magnitude " + std::to_string(m));
            int star = 0, point = 0;
            double starMargin = 0, pointMargin = 0;
            EstimateVisibilityFor(166, 1660, S, m, kPointObjectSize, kPointObjectSize, 30, 0, &star, &starMargin);
            for (const auto& [a, b] : {std::pair{0.0, 0.0}, std::pair{-1.0, 0.0}, std::pair{0.0, std::nan("")}}) {
                EstimateVisibilityFor(166, 1660, S, m, a, b, 30, 0, &point, &pointMargin);
                EXPECT_EQ(point, star);
                EXPECT_EQ(pointMargin, starMargin);
            }
            // Past the telescope's 14.8 nothing is shown; short of it a point is seen at the
            // highest magnification, and each magnitude brighter is 0.4 more contrast.
            if (m > TelescopeLimits(166).limitingMagnitude) {
                EXPECT_EQ(point, 0);
                EXPECT_EQ(pointMargin, 0.0);
                continue;
            }
            EXPECT_EQ(point, ComputeEyepieceRange(166, 1660, 30, 0).highest);
            double brighter = 0;
            EstimateVisibilityFor(166, 1660, S, m - 1.0, 0.0, 0.0, 30, 0, &point, &brighter);
            EXPECT_NEAR(brighter - pointMargin, 0.4, 1e-9);
        }
    }
    // M40 in a 166 mm f/10 telescope, from "Bright town" to "Desert/Mountain".
    const char* const grades[] = {"Easy", "Very easy", "Very easy", "Very easy", "Very easy"};
    for (std::size_t k = 0; k < skies.size(); ++k) {
        int magnification = 0;
        double margin = 0;
        EstimateVisibilityFor(166, 1660, skies[k], 8.0, 0.0, 0.0, 30, 0, &magnification, &margin);
        EXPECT_STREQ(VisibilityGradeWord(VisibilityGrade(margin)), grades[k]) << skies[k] << " " << margin;
    }
}

TEST(Visibility, TheMagnificationSettlesEverywhere) {
    for (double size = 0.1; size <= 120.0; size *= 1.6) {
        for (int S = 14; S <= 29; ++S) {
            for (double D : {50.0, 100.0, 200.0, 400.0, 800.0}) {
                const EyepieceRange range = ComputeEyepieceRange(D, 5 * D, 30, 2);
                const MagnificationChoice c = ChooseMagnification(S, size, D, range.lowest, range.highest, S);
                EXPECT_TRUE(c.settled) << size << " " << S << " " << D;
                EXPECT_LT(c.iterations, 50) << size << " " << S << " " << D;
                EXPECT_GE(c.magnification, range.lowest);
                EXPECT_LE(c.magnification, range.highest);
                EXPECT_TRUE(std::isfinite(c.logThreshold));
            }
        }
    }
}

TEST(Visibility, GradesAndTheirPictures) {
    struct Case {
        double margin;
        int grade;
        const char* word;
    };
    const Case cases[] = {{-3.0, 0, "Too faint"}, {0.0, 0, "Too faint"},        {0.5, 0, "Too faint"},
                          {0.51, 1, "Very difficult"}, {1.0, 1, "Very difficult"}, {1.5, 2, "Difficult"},
                          {2.0, 3, "Easy"},        {2.01, 4, "Very easy"},       {9.0, 4, "Very easy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VisibilityGrade(c.margin), c.grade) << c.margin;
        EXPECT_STREQ(VisibilityGradeWord(VisibilityGrade(c.margin)), c.word) << c.margin;
        EXPECT_EQ(VisibilityGradeBitmap(c.grade, false), 5000 + c.grade);
        EXPECT_EQ(VisibilityGradeBitmap(c.grade, true), 5005 + c.grade);
    }
}

TEST(BestPeriod, CellsFromTheTransitAgainstDuskAndDawn) {
    EXPECT_TRUE(BestPeriodCellFilled(1, 14.0, 22.0, 6.0));
    EXPECT_FALSE(BestPeriodCellFilled(6, 8.0, 12.0, 16.0));
    EXPECT_TRUE(BestPeriodCellFilled(6, 20.0, 4.9, 12.0));
    EXPECT_FALSE(BestPeriodCellFilled(6, 20.0, 5.0, 12.0));    // dawn at 5 h is not night
    EXPECT_FALSE(BestPeriodCellFilled(12, 0.0, 0.0, 0.0));     // never rises
    EXPECT_TRUE(BestPeriodCellFilled(12, 0.0, 23.0, 23.99));   // never sets

    const ObserverLocation site = MakeSite(50.0f, 0.0f, 0, 0);
    for (int month = 1; month <= 12; ++month) {
        const bool filled = BestPeriodMonthFilled(site, 2024, month, 6.0, 20.0, 0.0);
        if (month == 12 || month == 1) {
            EXPECT_TRUE(filled) << month;
        }
        if (month == 6 || month == 7) {
            EXPECT_FALSE(filled) << month;
        }
        EXPECT_FALSE(BestPeriodMonthFilled(site, 2024, month, 6.0, -60.0, 0.0)) << month;
    }
}
