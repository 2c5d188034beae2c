#pragma once
// The chart's reading of the settings record: its modes, backgrounds and line colours, and
// the reads of its words, each named once by its `pref::` constant (core/settings.h).
//
// Choice values are the rows of the preference pages' lists; check boxes are 0 or 1.
#include "core/settings.h"

// Chart modes (the "Chart Type" setting). 0 and 1 are the chart's own fixed-point plane;
// 2 to 4 are drawn as sky views through the sky matrix.
inline constexpr int kChartModeSkyMap = 0;
inline constexpr int kChartModeHorizon = 1;
inline constexpr int kChartModeWholeSky = 2;
inline constexpr int kChartModeVisibleSky = 3;
inline constexpr int kChartModeEquatorialSky = 4;

// Backgrounds and line colours (rows of their lists).
inline constexpr int kBackgroundBlack = 0;
inline constexpr int kBackgroundDarkBlue = 1;
inline constexpr int kBackgroundWhite = 2;
inline constexpr int kLineBlue = 0;
inline constexpr int kLineRed = 1;
inline constexpr int kLineGray = 2;
inline constexpr int kLineBlack = 3;

inline int ChartSetting(int word) { return preferences.word[word]; }
inline void SetChartSetting(int word, int value) { SetPreferenceWord(word, value); }
inline int ChartMode() { return preferences.word[pref::chartMode]; }
// The horizon view draws the plane as azimuth and altitude; the sky map stereographically.
inline bool IsHorizonView() { return ChartMode() == kChartModeHorizon; }
