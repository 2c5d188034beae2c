#include "scope/chart_align_star.h"

#include <cstring>

#include "astro/horizontal.h"
#include "catalog/pointing_place.h"
#include "core/report.h"
#include "core/settings.h"
#include "scope/mount_dispatcher.h"
#include "scope/nstar_table.h"
#include "scope/pointing_model.h"
#include "scope/saved_alignment.h"
#include "scope/two_star_state.h"
#include "shell/utilities.h"

AlignStar ChartObjectAlignStar(const Observer& observer, const ObjectRef& object, bool* mountRead) {
    const Instant now = DeviceClockInstant(observer);
    double ra = 0, dec = 0, alt = 0, az = 0;
    ComputePointingPlace(observer, now, object, &ra, &dec, &alt, &az);

    AlignStar record;
    record.objectNumber = static_cast<std::int32_t>(object.number);
    std::memcpy(record.name, object.name, 10);
    record.name[10] = 0;
    record.catalogCode = static_cast<std::int32_t>(object.catalog);
    record.time = (now.second / 3600.0 + now.minute / 60.0 + now.hour) * 15.0;
    record.ra = ra * 15.0;
    record.dec = dec;

    double first = 0, second = 0;
    if (mountRead) *mountRead = true;
    if (preferences.word[pref::scopeDrive] != 0) {
        const bool read = ScopeReadPositionOnce(observer, &first, &second) != 0;
        if (mountRead) *mountRead = read;
        if (!IsAltAzMount()) first *= 15.0;
    } else if (IsAltAzMount()) {
        first = az;
        second = alt;
    } else {
        first = record.ra;
        second = record.dec;
    }
    if (preferences.word[pref::alignMethod] == 0) {
        if (IsAligned()) {
            SkyToMount(record);
            record.modelAxis1 *= kRadToDeg;
            record.modelAxis2 *= kRadToDeg;
        }
    } else {
        record.modelAxis1 = first;
        record.modelAxis2 = second;
    }
    record.axis1 = record.correctedAxis1 = record.measuredAxis1 = first;
    record.axis2 = record.correctedAxis2 = record.measuredAxis2 = second;
    return record;
}

int AddChartObjectAsAlignStar(const Observer& observer, const ObjectRef* object) {
    if (!object) return ShowMessage("No Object or Star selected.", "");
    bool read = false;
    const AlignStar record = ChartObjectAlignStar(observer, *object, &read);
    // A failed read was told by the mount's driver: no star at a place the mount never gave.
    if (!read) return 0;
    if (!SelectNStarFromChart(observer, record, record.measuredAxis1, record.measuredAxis2)) return 0;
    AlignStar table[kNStarTableSize];
    const int count = LoadNStarTable(table);
    const int fitted = ComputePointingCorrection(1, table, count, twoStar.timeText, twoStar.first, twoStar.second);
    StoreNStarTable(table, count);
    return fitted;
}
