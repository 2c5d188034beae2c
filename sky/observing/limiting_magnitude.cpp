#include "sky/observing/limiting_magnitude.h"

#include <algorithm>
#include <cmath>

#include "astro/time_scales.h"

namespace {

constexpr float kNakedEyeCeiling = 7.0f;

}  // namespace

float TelescopeLimitingMagnitude(int apertureMm) {
    const int centimetres = std::max(apertureMm / 10, 1);
    return static_cast<float>(std::floor((7.5 + 5.0 * std::log10(static_cast<double>(centimetres))) * 10.0) / 10.0);
}

MagnitudeLimits ComputeLimitingMagnitude(const Observer& observer, const Instant& when, const SkyObserver& eye,
                                         int apertureMm, SkyModel* model) {
    model->localSiderealTime = static_cast<float>(LocalSiderealTime(observer, ToMinute(observer, when)));
    ComputeSkyBrightness(observer, when, eye, model);
    MagnitudeLimits limits;
    limits.nakedEye = std::min(static_cast<float>(model->limitingMagnitude), kNakedEyeCeiling);
    limits.sunlight = static_cast<float>(model->sunlightMagnitude);
    limits.moonlight = static_cast<float>(model->moonlightMagnitude);
    limits.telescope = TelescopeLimitingMagnitude(apertureMm);
    return limits;
}
