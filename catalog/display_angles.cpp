#include "catalog/display_angles.h"

#include "astro/angle_text.h"
#include "core/settings.h"

char* HMSToStr(char* buffer, std::size_t size, double hours) {
    return HMSToStrIn(buffer, size, hours, preferences.word[pref::hourFormat]);
}

char* DMSToStr(char* buffer, std::size_t size, double degrees) {
    return DMSToStrIn(buffer, size, degrees, preferences.word[pref::degreeFormat]);
}

char* HmsFixToStr(char* buffer, std::size_t size, std::int32_t value) {
    return HmsFixToStrIn(buffer, size, value, preferences.word[pref::hourFormat]);
}

char* DmsFixToStr(char* buffer, std::size_t size, std::int32_t value) {
    return DmsFixToStrIn(buffer, size, value, preferences.word[pref::degreeFormat]);
}
