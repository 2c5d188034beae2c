#include "sky/globe/map_taps.h"

#include <cmath>
#include <cstddef>

int NearestMapFeature(const std::vector<MapFeaturePoint>& points, double x, double y, double reach) {
    int best = -1;
    double bestDistance = reach;
    for (std::size_t n = 0; n < points.size(); ++n) {
        const MapFeaturePoint& p = points[n];
        if (!p.drawn) continue;
        const double d = std::hypot(p.x - x, p.y - y);
        if (d < bestDistance) {
            best = static_cast<int>(n);
            bestDistance = d;
        }
    }
    return best;
}
