// Angle and number text: the readers take any text the user types or an import file holds,
// and what they give (and the fuzzer's raw doubles and fixed-point values) goes through
// every formatter in every display format.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "astro/angle_text.h"
#include "core/number_text.h"

namespace {

void FormatAll(double hours, double degrees, std::int32_t fixed) {
    char buffer[64];
    for (int format = -1; format <= 5; ++format) {
        HMSToStrIn(buffer, sizeof buffer, hours, format);
        DMSToStrIn(buffer, sizeof buffer, degrees, format);
        HmsFixToStrIn(buffer, sizeof buffer, fixed, format);
        DmsFixToStrIn(buffer, sizeof buffer, fixed, format);
        DegToHmsText(buffer, sizeof buffer, degrees);
        // The small buffers the forms use must hold or cut every value.
        HMSToStrIn(buffer, 4, hours, format);
        DMSToStrIn(buffer, 4, degrees, format);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();
    int a = 0, b = 0, s = 0;
    ParseSexagesimal(c, ':', &a, &b, &s);
    double angle = 0.0;
    // What reads is a number: an overlong one is refused, never infinite.
    for (const AngleKind kind : {AngleKind::Hours, AngleKind::Degrees})
        if (ReadAngleText(c, kind, &angle) && !std::isfinite(angle)) __builtin_trap();
    const double hours = angle, degrees = angle;
    StrToInt(c);
    double typed = 0.0;
    ReadTypedNumber(text, &typed);
    int whole = 0;
    ReadTypedInteger(text, &whole);
    const double number = StrToDouble(c);
    int h = 0, m = 0, sec = 0;
    HoursToHMS(number, &h, &m, &sec);
    char fixedText[512];
    for (int decimals = 0; decimals <= 6; ++decimals) FormatFixed(fixedText, number, decimals);

    std::int32_t fixed = 0;
    double raw = 0.0;
    if (size >= sizeof raw + sizeof fixed) {
        std::memcpy(&raw, data, sizeof raw);
        std::memcpy(&fixed, data + sizeof raw, sizeof fixed);
    }
    FormatAll(hours, degrees, fixed);
    FormatAll(raw, raw, fixed);
    return 0;
}
