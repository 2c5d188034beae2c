#pragma once
// The two magnitude limits of the observing plans: the faintest star the telescope shows and
// the faintest the naked eye sees near the zenith at the site and the observing time.
#include "astro/observer.h"
#include "sky/observing/sky_brightness.h"

// 7.5 + 5 log10 of the aperture in whole centimetres (truncated), truncated to tenths; an
// aperture below 1 cm counts as 1 cm.
float TelescopeLimitingMagnitude(int apertureMm);

// The limits of the observing plans at one instant, as the search criteria keep them.
struct MagnitudeLimits {
    float nakedEye = 0.0f;  // at most 7.0
    float sunlight = 0.0f;  // the sky model's sunlight and moonlight magnitudes
    float moonlight = 0.0f;
    float telescope = 0.0f;
};

// Runs the sky model for the instant (to the minute) at the observer's site for the eye,
// the local sidereal time first, into `model`, and returns the naked-eye limit (at most
// 7.0), the sunlight and moonlight magnitudes and the limit of a telescope of the aperture.
MagnitudeLimits ComputeLimitingMagnitude(const Observer& observer, const Instant& when, const SkyObserver& eye,
                                         int apertureMm, SkyModel* model);
