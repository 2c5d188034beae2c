#pragma once
// The astronomical constants more than one file works with, each named once here; the angle
// and time unit factors are in core/angle_units.h.
#include "core/angle_units.h"

// The mean obliquity of J2000.0 (IAU 1976): the tilt of the ecliptic of the catalog frame.
// A new file uses this one; the mean obliquity of a date is GetMeanObliquity
// (astro/time_scales.h).
inline constexpr double kObliquityJ2000Arcsec = 84381.448;
inline constexpr double kObliquityJ2000 = kObliquityJ2000Arcsec * kArcsecToRad;
// The same rounded to 23.43929 degrees, 2e-8 rad below kObliquityJ2000: GetObliquity()
// returns it, and the quick Keplerian places of the planets views and the orbit view
// (PlanetOrbitPosition) are turned to the equator with it; kept so that those places stay as
// they were drawn and tested.
inline constexpr double kObliquityJ2000Rounded = 0.4090927848297818;

// The Gaussian gravitational constant (AU^1.5 per day).
inline constexpr double kGaussK = 0.01720209895;
