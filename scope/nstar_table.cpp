/*
 * Keeps the N-star table: up to kNStarTableSize alignment records stored by row through
 * ReadNStarRecord and WriteNStarRecord. It also keeps the count of rows in use and the row the
 * list shows as selected. Records stay packed in rows 0..nStarCount-1: appending writes at row
 * nStarCount, and deleting shifts later rows down one. Each appended or re-synchronised record is
 * stamped with the device time and the sidereal time, then given the measured axes and the axes
 * the current model expects. ExpectNStarAxes picks those expected axes by the alignment-method
 * preference and the mount type.
 */
#include "scope/nstar_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "core/report.h"
#include "core/settings.h"
#include "scope/pointing_model.h"
#include "scope/saved_alignment.h"
#include "shell/utilities.h"

// Every loop over the table also stops at kNStarTableSize, so a count above the table's size never
// reads past it.
int nStarCount = 0;
int nStarSelectedRow = 0;

namespace {

// A preference value of 1 selects the method that skips the two-star model; any other value uses
// SkyToMount.
bool ExternalMethod() { return preferences.word[pref::alignMethod] == 1; }


// The moment of a reading: the device clock as degrees (hours × 15) and the local sidereal
// time at the site.
void StampNStarTime(const Observer& observer, AlignStar& record) {
    const Instant now = DeviceClockInstant(observer);
    // Example: 21:30:00 gives (0 + 0.5 + 21) × 15 = 322.5°.
    record.time = (now.second / 3600.0 + now.minute / 60.0 + now.hour) * 15.0;
    record.siderealTime = LocalSiderealTime(observer, now);
}

}  // namespace

int LoadNStarTable(AlignStar* out) {
    int n = 0;
    // Stops at the first record that cannot be read, so the count returned can be below nStarCount
    // and only the rows before that point are in `out`.
    for (; n < nStarCount && n < kNStarTableSize; ++n)
        if (!ReadNStarRecord(n, &out[n])) break;
    return n;
}

void StoreNStarTable(const AlignStar* records, int count) {
    for (int k = 0; k < count && k < kNStarTableSize; ++k) WriteNStarRecord(k, records[k]);
}

bool NStarPositionHeld(double raDeg, double decDeg) {
    for (int k = 0; k < nStarCount && k < kNStarTableSize; ++k) {
        AlignStar held;
        if (!ReadNStarRecord(k, &held)) continue;
        // The right-ascension difference wraps across 0°/360° and declination does not. Example:
        // held 359.8°, asked 0.1°: the difference is 359.7, which wraps to -0.3 and counts as
        // held.
        if (std::fabs(WrappedAngle(held.ra - raDeg, 360.0)) < 0.5 && std::fabs(held.dec - decDeg) < 1.0) return true;
    }
    return false;
}

bool ExpectNStarAxes(const Observer& observer, AlignStar& record) {
    // With the "External" method on an equatorial mount, the expected axes are simply ra and dec
    // in degrees.
    double first = record.ra, second = record.dec;
    if (!ExternalMethod()) {
        if (!IsAligned()) {
            ShowMessage("Please do 2 stars alignment first.", "");
            return false;
        }
        // SkyToMount fills modelAxis1/2, which are scaled by kRadToDeg into degrees here.
        SkyToMount(record);
        first = record.modelAxis1 * kRadToDeg;
        second = record.modelAxis2 * kRadToDeg;
    } else if (IsAltAzMount()) {
        const double lat = observer.site.latitude;
        // ra is divided by 15 to pass hours alongside the sidereal time; the record must already
        // carry siderealTime, so StampNStarTime runs first.
        first = ComputeAzimuth(record.siderealTime, record.ra / 15.0, record.dec, lat);
        second = ComputeAltitude(record.siderealTime, record.ra / 15.0, record.dec, lat);
    }
    // All three pairs start equal, so a new or resynced record shows no correction until a fit
    // rewrites modelAxis and correctedAxis.
    record.axis1 = record.modelAxis1 = record.correctedAxis1 = first;
    record.axis2 = record.modelAxis2 = record.correctedAxis2 = second;
    return true;
}

bool RefuseFullNStarTable() {
    if (nStarCount < kNStarTableSize) return false;
    ShowMessage("Sorry, no more than 20 stars: delete one first.", "");
    return true;
}

int SelectNStarFromChart(const Observer& observer, const AlignStar& templ, double measured1, double measured2) {
    if (RefuseFullNStarTable()) return 0;
    if (NStarPositionHeld(templ.ra, templ.dec)) {
        ShowMessage("There is already a star selected at this position", "");
        return 0;
    }
    AlignStar record;
    record.ra = templ.ra;
    record.dec = templ.dec;
    record.objectNumber = templ.objectNumber;
    record.catalogCode = templ.catalogCode;
    // At most nine characters are taken from the template, leaving room for the terminator in the
    // ten bytes written.
    std::snprintf(record.name, 10, "%.9s", templ.name);
    record.measuredAxis1 = measured1;
    record.measuredAxis2 = measured2;
    StampNStarTime(observer, record);
    if (!ExpectNStarAxes(observer, record)) return 0;
    // The count and selection change only after the write succeeds, so any refusal or failed write
    // leaves the table as it was.
    if (!WriteNStarRecord(nStarCount, record)) return 0;
    // The new row's index is the old count; the increment below then includes it.
    nStarSelectedRow = nStarCount;
    ++nStarCount;
    return 1;
}

bool CanSyncNStarRecord(int row) {
    if (nStarCount <= 0) {
        ShowMessage("Please add at least one stars.", "");
        return false;
    }
    if (row < 0 || row >= nStarCount) {
        ShowMessage("Please select one stars.", "");
        return false;
    }
    if (!ExternalMethod() && !IsAligned()) {
        ShowMessage("Please do 2 stars alignment first", "");
        return false;
    }
    return true;
}

int SyncNStarRecord(const Observer& observer, int row, double measured1, double measured2) {
    AlignStar record;
    if (!CanSyncNStarRecord(row) || !ReadNStarRecord(row, &record)) return 0;
    // The catalog position, object number and name are kept; only the time, the measured axes and
    // the expected axes are replaced.
    StampNStarTime(observer, record);
    record.measuredAxis1 = measured1;
    record.measuredAxis2 = measured2;
    if (!ExpectNStarAxes(observer, record)) return 0;
    return WriteNStarRecord(row, record) ? 1 : 0;
}

int DeleteNStarRecord(int row) {
    if (nStarCount <= 0) {
        nStarCount = 0;
        ShowMessage("Sorry, there is no more star to delete.", "");
        return 0;
    }
    if (row < 0 || row >= nStarCount) {
        ShowMessage("Please select one stars.", "");
        return 0;
    }
    // Each later row is copied one down. Example: count 4, removing row 1 copies rows 2 and 3 into
    // rows 1 and 2; row 3 then lies past the new count of 3.
    for (int k = row; k + 1 < nStarCount; ++k) {
        AlignStar next;
        if (ReadNStarRecord(k + 1, &next)) WriteNStarRecord(k, next);
    }
    --nStarCount;
    // Example: count 3, removing row 2 leaves count 2, so the selection becomes row 1; removing
    // the only record selects row 0.
    nStarSelectedRow = row < nStarCount ? row : (nStarCount > 0 ? nStarCount - 1 : 0);
    return 1;
}

void NameUnnamedNStarRecords() {
    for (int k = 0; k < nStarCount && k < kNStarTableSize; ++k) {
        AlignStar record;
        // Records that cannot be read, or whose name already starts with a character, are skipped.
        if (!ReadNStarRecord(k, &record) || record.name[0]) continue;
        // Rows are numbered from zero, so the first unnamed record becomes "St 0".
        std::snprintf(record.name, sizeof record.name, "St %d", k);
        WriteNStarRecord(k, record);
    }
}
