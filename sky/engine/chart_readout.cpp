#include "sky/engine/chart_readout.h"

#include "astro/horizontal.h"
#include "catalog/databases.h"
#include "catalog/selection_list.h"
#include "core/settings.h"

namespace {

int ReadoutMode() { return preferences.word[pref::coordinateMode]; }

}  // namespace

void ChartReadoutPlace(const Observer& observer, const Instant& when, int catalogCode, double ra, double dec,
                       double* outRa, double* outDec, double* altitude, double* azimuth) {
    // A body's or a comet's place is of date already: it is told as it stands. Any other
    // is told at its apparent place, where the GoTo sends the mount, not at the true
    // equator's place the chart draws it by.
    const int mode = IsPlaceOfDate(catalogCode) ? kModeNone : ReadoutMode();
    ComputeToldPlace(observer, when, ra, dec, mode, outRa, outDec, altitude, azimuth);
}

void ChartReadoutPlace(const Observer& observer, const Instant& when, int catalogCode, double* raHours,
                       double* decDeg) {
    double altitude = 0.0, azimuth = 0.0;
    ChartReadoutPlace(observer, when, catalogCode, *raHours, *decDeg, raHours, decDeg, &altitude, &azimuth);
}

void ChartCatalogPlaceOfDate(const Observer& observer, const Instant& when, double* raHours, double* decDeg) {
    CatalogPlaceOfTold(observer, when, *raHours, *decDeg, ReadoutMode(), raHours, decDeg);
}

bool ChartTellsMagnitude(int catalogCode, int typeCode, double magnitude) {
    if (catalogCode == kCatalogNone || (catalogCode == kCatalogUser && magnitude == 0.0)) return false;
    return HasMagnitude(catalogCode, typeCode, magnitude);
}
