#include "shell/place_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/angle_text.h"
#include "core/settings.h"
#include "shell/fonts.h"

namespace {

// Degrees and tenths of a minute.
constexpr int kTenthsOfMinute = 3;

// An optional sign, then up to three numbers (degrees or hours, minutes, seconds) apart by
// the separators of the display formats; only the last may carry decimals, and minutes and
// seconds stay below 60. False for anything else, and for no number at all.
bool ReadSignedSexagesimal(const char* p, double* value) {
    int sign = 1;
    if (*p == '-' || *p == '+') {
        if (*p == '-') sign = -1;
        ++p;
    }
    double parts[3] = {0, 0, 0};
    int count = 0;
    bool fraction = false;
    while (*p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isdigit(c) || c == '.') {
            if (count == 3 || fraction) return false;
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            if (end == p) return false;
            fraction = std::memchr(p, '.', static_cast<std::size_t>(end - p)) != nullptr;
            parts[count++] = v;
            p = end;
            continue;
        }
        const bool separator = c == ' ' || c == '\t' || c == 0xB0 || c == 0xBA || c == '\'' || c == '"' ||
                               c == ':' || c == 'd' || c == 'h' || c == 'm' || c == 's' || c == '*';
        if (!separator) return false;
        ++p;
    }
    if (count == 0) return false;
    if (parts[1] >= 60 || parts[2] >= 60) return false;
    *value = sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0);
    return true;
}

}  // namespace

void FormatAngleMagnitude(char* out, std::size_t size, double angle) {
    DMSToStrIn(out, size, std::fabs(angle), kTenthsOfMinute);
}

void FormatAngleLetter(char* out, double angle, char positiveLetter, char negativeLetter) {
    char text[16];
    FormatAngleMagnitude(text, sizeof text, angle);
    std::snprintf(out, 20, "%s%c", text, angle < 0 ? negativeLetter : positiveLetter);
}

void DrawAngleLetter(double angle, char positiveLetter, char negativeLetter, int x, int y) {
    char text[20];
    FormatAngleLetter(text, angle, positiveLetter, negativeLetter);
    DrawString(text, static_cast<int>(std::strlen(text)), x, y);
}

void TrimBlanks(char* text) {
    char* start = text;
    while (*start == ' ' || *start == '\t') ++start;
    char* end = start + std::strlen(start);
    while (end > start && (end[-1] == ' ' || end[-1] == '\t')) --end;
    *end = '\0';
    if (start != text) std::memmove(text, start, static_cast<std::size_t>(end - start) + 1);
}

namespace {

// The text typed, without the blanks around it; false for no text.
bool TrimmedCopy(const char* text, char (&buffer)[64]) {
    if (!text) return false;
    std::snprintf(buffer, sizeof buffer, "%s", text);
    TrimBlanks(buffer);
    return true;
}

}  // namespace

bool ParseSiteCoordinate(const char* text, char positiveLetter, char negativeLetter, double limit, double* degrees) {
    char buffer[64];
    if (!TrimmedCopy(text, buffer)) return false;
    int sign = 1;
    std::size_t n = std::strlen(buffer);
    if (n > 0 && std::isalpha(static_cast<unsigned char>(buffer[n - 1]))) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[n - 1])));
        if (letter == negativeLetter) sign = -1;
        else if (letter != positiveLetter) return false;
        buffer[n - 1] = '\0';
        TrimBlanks(buffer);
        n = std::strlen(buffer);
        // A letter and a minus sign would contradict each other.
        if (n > 0 && buffer[0] == '-') return false;
    }
    double value = 0.0;
    if (!ReadSignedSexagesimal(buffer, &value)) return false;
    if (!(std::fabs(value) <= limit)) return false;
    *degrees = sign * value;
    return true;
}

bool ParseTypedAngle(const char* text, double lowest, double highest, bool highestIncluded, double* value) {
    char buffer[64];
    double v = 0.0;
    if (!TrimmedCopy(text, buffer) || !ReadSignedSexagesimal(buffer, &v)) return false;
    if (!(v >= lowest) || !(highestIncluded ? v <= highest : v < highest)) return false;
    *value = v;
    return true;
}
