#include "core/observing_time.h"

ObservingDateTime observingDateTime{};
SelectionCriteria selectionCriteria{};

namespace {
ObservingTimeHook observingTimeHook = nullptr;
}  // namespace

void CopyObservingDateToCriteria() {
    const ObservingDateTime& t = observingDateTime;
    selectionCriteria.year = static_cast<std::int16_t>(t.year);
    selectionCriteria.month = static_cast<std::int16_t>(t.month);
    selectionCriteria.day = static_cast<std::int16_t>(t.day);
    selectionCriteria.hour = static_cast<std::int16_t>(t.hour);
    selectionCriteria.minute = static_cast<std::int16_t>(t.minute);
}

void SetSelectionCriteria(const SelectionCriteria& criteria) { selectionCriteria = criteria; }

void SetCriteriaDate(int year, int month, int day, int hour, int minute) {
    selectionCriteria.year = static_cast<std::int16_t>(year);
    selectionCriteria.month = static_cast<std::int16_t>(month);
    selectionCriteria.day = static_cast<std::int16_t>(day);
    selectionCriteria.hour = static_cast<std::int16_t>(hour);
    selectionCriteria.minute = static_cast<std::int16_t>(minute);
}

void SetCriteriaLimits(float nakedEye, float sunlight, float moonlight, float telescope) {
    selectionCriteria.nakedEyeLimit = nakedEye;
    selectionCriteria.skyValue1 = sunlight;
    selectionCriteria.skyValue2 = moonlight;
    selectionCriteria.telescopeLimit = telescope;
}

void SetCriteriaEyepiece(std::int16_t eyepiece) { selectionCriteria.eyepiece = eyepiece; }

void SetCriteriaMagnitudeLimit(std::int16_t limit) { selectionCriteria.magnitudeLimit = limit; }

void SetCriteriaObjectType(std::int16_t objectType) { selectionCriteria.objectType = objectType; }

void SetCriteriaSearchKind(std::int16_t searchKind) { selectionCriteria.searchKind = searchKind; }

void SetObservingDateTime(int year, int month, int day, int hour, int minute, int second) {
    observingDateTime = {year, month, day, hour, minute, second};
    CopyObservingDateToCriteria();
}

void SetObservingInstant(const ObservingDateTime& instant) { observingDateTime = instant; }

void SetObservingTimeChangedHook(ObservingTimeHook hook) { observingTimeHook = hook; }

void ObservingTimeChanged() {
    if (observingTimeHook) observingTimeHook();
}
