#pragma once
// "Improve Pointing" on the chart: the chart's current object, with the telescope centred
// on it, becomes the next star of the N-star table and the pointing correction is refitted.
#include "astro/observer.h"
#include "catalog/records.h"
#include "scope/alignment_model.h"

// The record for the object seen from the observer's site (right ascension in hours and declination of the catalog
// place, or of date for a body, a comet or an asteroid; its catalog code, number (a body's
// BodyIndex) and name) at the device time: where a telescope points for it now
// (ComputePointingPlace: the place taken to the date once, refracted), the clock time in degrees, the mount reading (or the star's own position
// without a drive) and, with the two-star method and a model, SkyToMount in degrees.
// `mountRead`, when given, tells whether the mount answered (true without a drive).
AlignStar ChartObjectAlignStar(const Observer& observer, const ObjectRef& object, bool* mountRead = nullptr);

// Builds the record for the observer, hands it to SelectNStarFromChart and refits the
// pointing correction.
// Null (no current object): "No Object or Star selected.". Returns what the fit returns,
// 0 when the star was refused or the mount gave no position.
int AddChartObjectAsAlignStar(const Observer& observer, const ObjectRef* object);
