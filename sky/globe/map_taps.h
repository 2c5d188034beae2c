#pragma once
// What a tap on a map names, one rule on every map (the Mars globe, the Mars map, the Moon
// map): the feature drawn nearest the tap, within the map's reach.
#include <vector>

// A feature's point in the pixels of the tap; `drawn` false for one the map does not show
// as it stands (the far side of a globe, outside the view, a kind the map does not name).
struct MapFeaturePoint {
    double x = 0.0;
    double y = 0.0;
    bool drawn = false;
};

// The index of the drawn point nearest (x, y), nearer than `reach` pixels; of points at the
// same distance, the first. -1 when no drawn point lies within reach.
int NearestMapFeature(const std::vector<MapFeaturePoint>& points, double x, double y, double reach);
