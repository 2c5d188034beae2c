#include "core/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(Numbers, FormatFixedRoundsHalfUp) {
    struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.25, 1, "2.3"},          {-0.004, 2, "-0.00"},        {9.999, 2, "10.00"},
        {3.7, 0, "4"},             {0.0, 2, "0.00"},            {0.05, 1, "0.1"},
        {-12.345, -1, "-12.345000"}, {1.5, 7, "1.50000000"},    {123456.789, 2, "123456.79"},
        {-0.5, 0, "-1"},           {99.95, 1, "100.0"},         {1e20, 0, "999999999999999"},
        {std::nan(""), 2, "0.00"},
    };
    for (const auto& c : cases) {
        char buffer[32] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
        const int n = FormatFixed(buffer, c.value, c.decimals);
        EXPECT_STREQ(buffer, c.text) << c.value << " " << c.decimals;
        EXPECT_EQ(n, static_cast<int>(std::string(c.text).size()));
    }
}

// A magnitude is rounded once, the same way, whether it is shown or kept in tenths: the
// single-precision 3.8 (3.79999995) and 11.4 (11.3999996) are 38 and 114 tenths, not 37 and
// 113 cut short; halves go away from zero.
TEST(Numbers, MagnitudesRoundToTenthsOneWay) {
    struct {
        double magnitude;
        int tenths;
        const char* text;
    } cases[] = {
        {static_cast<double>(3.8f), 38, "3.8"}, {static_cast<double>(11.4f), 114, "11.4"}, {3.75, 38, "3.8"},
        {3.74, 37, "3.7"}, {-1.46, -15, "-1.5"}, {-0.04, 0, "0.0"}, {0.0, 0, "0.0"}, {std::nan(""), 0, "0.0"},
    };
    for (const auto& c : cases) {
        char text[16] = "xxxxxxxxxxxxxxx";
        EXPECT_EQ(MagnitudeTenths(c.magnitude), c.tenths) << c.magnitude;
        EXPECT_STREQ(FormatMagnitude(text, sizeof text, c.magnitude), c.text) << c.magnitude;
        // The tenths kept and shown again read the same.
        EXPECT_STREQ(FormatMagnitude(text, sizeof text, c.tenths * 0.1), c.text) << c.magnitude;
    }
}

TEST(Numbers, StrToIntSaturatesLongDigitStrings) {
    struct {
        const char* text;
        int value;
    } cases[] = {
        {"-+7", -7},  {"+7", 7},   {"12abc", 12},     {" 5", 0},   {"-", 0},   {"+-3", 0},  {"007", 7},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX}, {"-99999999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(StrToInt(nullptr), 0);
}

TEST(Numbers, StrToDoubleReadsPointOrComma) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"12,5", 12.5},   {" 12.5", 12.5},  {"-.5", -0.5},     {"7x", 7.0},    {"+3.25", 3.25},
        {"\t-2,75", -2.75}, {"abc", 0.0},   {"-", 0.0},        {"5.", 5.0},    {"1.1234567891234", 1.123456789},
        {"123456789012.5", 123456789012.5}, {"99999999999999999999999", 1e18},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToDouble(c.text), c.value) << c.text;
    EXPECT_EQ(StrToDouble(nullptr), 0.0);
}

// The readers of typed and imported numbers take a number and nothing else: what C or the
// forgiving readers would make something of is refused, and a refusal leaves the value.
TEST(Numbers, TypedNumbersReadWholeOrNotAtAll) {
    struct {
        const char* text;
        bool reads;
        double value;
    } decimals[] = {
        {"6.5", true, 6.5},  {"6,5", true, 6.5},   {" -2.75\t", true, -2.75}, {"+3", true, 3},  {".5", true, 0.5},
        {"5.", true, 5},     {"abc", false, 0},    {"6.5xyz", false, 0},      {"0x10", false, 0}, {"1e1", false, 0},
        {"6.5.1", false, 0}, {"6,5.1", false, 0},  {"6 5", false, 0},         {"--5", false, 0},  {"-", false, 0},
        {".", false, 0},     {"", false, 0},       {"  ", false, 0},          {"inf", false, 0},  {"5%", false, 0},
    };
    for (const auto& c : decimals) {
        double value = 999;
        EXPECT_EQ(ReadTypedNumber(c.text, &value), c.reads) << c.text;
        EXPECT_DOUBLE_EQ(value, c.reads ? c.value : 999) << c.text;
    }
    struct {
        const char* text;
        bool reads;
        int value;
    } wholes[] = {
        {"30", true, 30},           {" -12 ", true, -12},        {"+7", true, 7},          {"0", true, 0},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN}, {"2147483648", false, 0}, {"99999999999", false, 0},
        {"12.0", false, 0},         {"12,5", false, 0},          {"abc", false, 0},        {"12abc", false, 0},
        {"0x10", false, 0},         {"1e1", false, 0},           {"-+7", false, 0},        {"-", false, 0},
        {"", false, 0},             {"1 2", false, 0},
    };
    for (const auto& c : wholes) {
        int value = 999;
        EXPECT_EQ(ReadTypedInteger(c.text, &value), c.reads) << c.text;
        EXPECT_EQ(value, c.reads ? c.value : 999) << c.text;
    }
}

TEST(Numbers, HoursToHMSRoundsByHalfASecond) {
    struct {
        double hours;
        int h, m, s;
    } cases[] = {{1.99999, 2, 0, 0}, {12.5, 12, 30, 0}, {0.0, 0, 0, 0}, {23.999, 23, 59, 56}};
    for (const auto& c : cases) {
        int h = -1, m = -1, s = -1;
        HoursToHMS(c.hours, &h, &m, &s);
        EXPECT_EQ(h, c.h) << c.hours;
        EXPECT_EQ(m, c.m) << c.hours;
        EXPECT_EQ(s, c.s) << c.hours;
    }
    int h = 0;
    HoursToHMS(std::nan(""), &h, nullptr, nullptr);
    EXPECT_EQ(h, 0);
}

}  // namespace
