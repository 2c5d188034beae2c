#pragma once
// The chart form's popup lists, and the ways a user closes one without a choice, for the
// tests that open each of them over the chart.
#include <string>

#include "sky/engine/chart_popups.h"

namespace chart_popups {

struct Popup {
    const char* name;
    int trigger, list;
};
inline constexpr Popup kAll[] = {{"chart menu", chartctl::kMenuTrigger, chartctl::kMenuList},
                                 {"zoom", chartctl::kZoomTrigger, chartctl::kZoomList},
                                 {"scope", chartctl::kScopeTrigger, chartctl::kScopeList},
                                 {"filter", chartctl::kFilterTrigger, chartctl::kFilterList},
                                 {"objects", chartctl::kObjectsTrigger, chartctl::kObjectsList},
                                 {"view", chartctl::kViewTrigger, chartctl::kViewList},
                                 {"direction", chartctl::kDirectionTrigger, chartctl::kDirectionList}};

enum class Close { Escape, TapOutside, Trigger };
inline constexpr Close kCloses[] = {Close::Escape, Close::TapOutside, Close::Trigger};

inline std::string Closed(const Popup& popup, Close close) {
    return std::string(popup.name) + (close == Close::Escape       ? " closed by Escape"
                                      : close == Close::TapOutside ? " closed by a tap outside it"
                                                                   : " closed by its trigger");
}

}  // namespace chart_popups
