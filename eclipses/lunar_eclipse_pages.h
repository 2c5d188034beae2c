#pragma once
// The pages of a lunar eclipse in the eclipse form: the Info page (the quantities, the
// contacts and the Moon's altitude and azimuth at each contact for the typed place), the
// Path page (the contacts and the visibility map over the small world map) and the Diagram
// page (the Moon crossing the penumbra and the umbra). Each draws into the current draw
// target and keeps nothing between calls. Their texts go through PageString
// (eclipses/eclipse_page_text.h).
//
// Longitudes are degrees positive WEST; times UT.
#include "astro/lunar_phases.h"
#include "eclipses/ut_instant.h"

struct EclipseEntry;

// The thirteen quantities of the Full Moon of the entry (astro/lunar_phases.h), found by the
// phase routine from the entry's date less 15 days and taken from the Moon's refined pass
// through the shadow (eclipse_list.h). A contact that does not occur holds NaN.
// Returns 1, or 0 (every quantity NaN) when no eclipse is found there.
int LunarEclipseQuantities(const Observer& observer, const EclipseEntry& entry,
                           double quantities[kLunarCircumstanceCount]);
// Whether a contact (P1 .. P4 slot) of the quantities takes place.
inline bool LunarContactOccurs(const double* quantities, int slot) { return quantities[slot] > 0.0; }

// The Moon's geocentric altitude and azimuth (degrees, azimuth from north through east) at
// a UT Julian day for a place, with the observer's Delta T.
void LunarAltitudeAzimuth(const Observer& observer, double jd, double longitudeWest, double latitude, double* altitude,
                          double* azimuth);

// The point with the Moon in the zenith at a UT instant (eclipses/ut_instant.h): map
// longitude 0 .. 360 from 180 degrees west eastward, and latitude.
void SubLunarPoint(const Instant& when, double* mapLongitude, double* latitude);
// The rows (one per column) of the line on which the Moon stands on the horizon at the UT
// Julian day, over a map of `width` x `height` pixels at (mapX, mapY): longitude 0 .. 360
// (from 180 degrees west) across the width, latitude +90 .. -90 down the height.
void LunarHorizonRows(const Observer& observer, double jd, int mapY, int width, int height, int* rows);

// The visibility map: for each contact that occurs the horizon line with the contact's
// name, and the lunar eclipse icon at the sub-lunar point of greatest eclipse with "All
// Eclipse" / "Visible". Null quantities are computed. Returns the number of lines drawn.
int DrawLunarEclipseDiagram(const Observer& observer, const EclipseEntry* list, const double* quantities, int row,
                            int mapX, int mapY, int mapWidth, int mapHeight);
// The Path page: title, small world map, contact lines and the visibility map.
void DrawLunarContacts(const EclipseEntry* list, int row, int width, int height);
// The Diagram page: the penumbra and umbra discs, the ecliptic, the Moon at each contact,
// the contact list and the shadow radii (the place takes no part). The diagram stands
// between the texts under the title and `bottom`, drawn smaller where the Moons would
// reach them, and the Moons' marks keep clear of the texts.
void DrawLunarEclipseTimes(const EclipseEntry* list, int row, int width, int height, int bottom);
// The Info page for the place (the site is moved there, zone 0, for the call and put back
// on every return).
void DrawLunarEclipseInfo(const EclipseEntry* list, int row, int width, int height, int hour, int minute, int second,
                          double longitude, double latitude);
