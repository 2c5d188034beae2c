#include "shell/place_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "astro/angle_text.h"
#include "core/settings.h"
#include "shell/fields.h"
#include "shell/fonts.h"

namespace {

// Degrees and tenths of a minute.
constexpr int kTenthsOfMinute = 3;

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

bool ParseSiteCoordinate(const char* text, char positiveLetter, char negativeLetter, double limit, double* degrees) {
    if (!text) return false;
    std::string typed(text);
    auto trim = [&typed] {
        const std::size_t first = typed.find_first_not_of(" \t");
        const std::size_t last = typed.find_last_not_of(" \t");
        typed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    };
    trim();
    int sign = 1;
    if (!typed.empty() && std::isalpha(static_cast<unsigned char>(typed.back()))) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(typed.back())));
        if (letter == negativeLetter) sign = -1;
        else if (letter != positiveLetter) return false;
        typed.pop_back();
        trim();
        // A letter and a minus sign would contradict each other.
        if (!typed.empty() && typed[0] == '-') return false;
    }
    double value = 0.0;
    if (!ReadAngleText(typed.c_str(), AngleKind::Degrees, &value)) return false;
    if (!(std::fabs(value) <= limit)) return false;
    *degrees = sign * value;
    return true;
}

bool ParseTypedAngle(const char* text, AngleKind kind, double lowest, double highest, bool highestIncluded,
                     double* value) {
    double v = 0.0;
    if (!ReadAngleText(text, kind, &v)) return false;
    if (!(v >= lowest) || !(highestIncluded ? v <= highest : v < highest)) return false;
    *value = v;
    return true;
}

bool ReadAngleField(const AngleField& field, const char* text, double* value) {
    return ParseTypedAngle(text, field.kind, field.lowest, field.highest, field.highestIncluded, value);
}

bool TakeAngleField(const AngleField& field, const char* label, const char* text, double* value) {
    if (ReadAngleField(field, text, value)) return true;
    const std::string expected =
        std::string("the ") + field.what + " from " + field.range + " in " + label + ", as " + field.example;
    RefuseField(label, expected.c_str(), text ? text : "");
    return false;
}
