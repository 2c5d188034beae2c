#include "core/number_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Integer part of a double, saturated to the int range (NaN gives 0).
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int StrToInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (*p == '+') ++p;
    if (!(*p >= '0' && *p <= '9')) return 0;
    // 64 bits and a cap one past INT_MAX, so long digit strings saturate instead of
    // overflowing.
    constexpr long long kCap = 2147483648LL;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), kCap);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min(value, kCap - 1));
}

double StrToDouble(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    constexpr long long kCap = 1000000000000000000LL;  // saturates long integer parts
    long long integer = 0;
    for (; *p >= '0' && *p <= '9'; ++p) integer = integer >= kCap / 10 ? kCap : integer * 10 + (*p - '0');
    long long fraction = 0;
    double scale = 1.0;
    if (*p == '.' || *p == ',') {
        ++p;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
            if (digits < 9) {
                fraction = fraction * 10 + (*p - '0');
                scale *= 10.0;
            }
        }
    }
    const double value = static_cast<double>(integer) + static_cast<double>(fraction) / scale;
    return negative ? -value : value;
}

bool ReadTypedNumber(std::string_view text, double* value) {
    std::size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::size_t p = i;
    if (p < end && (text[p] == '-' || text[p] == '+')) ++p;
    int digits = 0, separators = 0;
    for (; p < end; ++p) {
        const char c = text[p];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.' || c == ',') ++separators;
        else return false;
    }
    if (digits == 0 || separators > 1) return false;
    *value = StrToDouble(std::string(text.substr(i, end - i)).c_str());
    return true;
}

bool ReadTypedInteger(std::string_view text, int* value) {
    std::size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    const bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == end) return false;
    long long v = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    *value = static_cast<int>(v);
    return true;
}

int FormatFixed(char* buffer, double value, int decimals) {
    if (!buffer) return 0;
    const bool negative = value < 0.0;
    double magnitude = std::isnan(value) ? 0.0 : std::fabs(value);
    magnitude = std::min(magnitude, 999999999999999.0);

    const int d = decimals < 0 ? 6 : decimals > 6 ? 8 : decimals;
    long long s = 10;
    for (int i = 0; i < d; ++i) s *= 10;

    long long ip = static_cast<long long>(magnitude);
    const double scaled = magnitude * static_cast<double>(s) - static_cast<double>(ip) * static_cast<double>(s);
    long long f = static_cast<long long>(std::clamp(scaled, 0.0, static_cast<double>(s - 1))) + 5;
    if (f >= s) ++ip;
    long long q = f / 10;

    char text[40];
    int pos = sizeof text - 1;
    text[pos] = '\0';
    for (int i = 0; i < d; ++i) {
        text[--pos] = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    if (d >= 1) text[--pos] = '.';
    do {
        text[--pos] = static_cast<char>('0' + ip % 10);
        ip /= 10;
    } while (ip > 0);
    if (negative) text[--pos] = '-';

    const int length = static_cast<int>(sizeof text - 1 - pos);
    std::memcpy(buffer, text + pos, static_cast<std::size_t>(length) + 1);
    return length;
}

void HoursToHMS(double hours, int* h, int* m, int* s) {
    const double x = hours + 1.0 / 7200.0;
    const int hh = TruncToInt(x);
    const double minutes = (x - hh) * 60.0;
    const int mm = TruncToInt(minutes);
    const int ss = TruncToInt((minutes - mm) * 60.0);
    if (h) *h = hh;
    if (m) *m = mm;
    if (s) *s = ss;
}

int MagnitudeTenths(double magnitude) {
    if (std::isnan(magnitude)) return 0;
    const double tenths = std::clamp(magnitude * 10.0, -1e6, 1e6);
    return static_cast<int>(tenths < 0.0 ? -std::floor(-tenths + 0.5) : std::floor(tenths + 0.5));
}

char* FormatMagnitude(char* buffer, std::size_t size, double magnitude) {
    const int tenths = MagnitudeTenths(magnitude);
    const int whole = std::abs(tenths);
    std::snprintf(buffer, size, "%s%d.%d", tenths < 0 ? "-" : "", whole / 10, whole % 10);
    return buffer;
}
