#pragma once
// The eclipse form's own state (form 2700): its list, page, selection, typed place and
// time, the pen, the map buffer and the globe's colours. It lives for the whole run, so a
// reopened form finds its list date, selection, place and time as the user left them.
// What the computations found for the selected eclipse is kept apart, in
// `computedEclipse` (eclipses/eclipse_state.h).
#include <cstdint>

#include "eclipses/eclipse_list.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "shell/world_map.h"

struct EclipseFormState {
    EclipseEntry* eclipseList = nullptr;  // built at the first refresh while empty; freed at closing
    int eclipseCount = 0;
    int page = 0;                         // 0 List, 1 Info, 2 Path, 3 Map, 4 Diagram
    int selectedRow = -3;                 // the row last computed; -1 makes the next selection compute
    int mapCentreFlag = -1;               // -1: the map page centres on the place next time
    int listYear = -1, listMonth = 1, listDay = 1;  // the list starts there; -1 until the first opening
    int timeHour = 0, timeMinute = 0, timeSecond = 0;  // UT of the Time field
    double typedLatitude = 0.0, typedLongitude = 0.0;  // degrees, west positive
    double placeLatitude = -500.0, placeLongitude = 0.0;  // -500: no place
    int globeLatitude = 0, globeLongitude = 0;  // the Diagram globe's view, whole degrees
    int formWidth = 0, formHeight = 0;    // screen pixels at the last opening
    int mapRect[4] = {0, 0, 0, 0};        // x, y, width, height of the map area
    int penX = 0, penY = 0, penDragged = 0;
    int mapStep = 2;                      // 1 .. GetDpiFactor
    // The Map page: the map's offsets in the map buffer, the buffer (the form's size) that
    // also serves to erase the tap box, and the two halves of the world map.
    int mapOffsetX = 0, mapOffsetY = 0;
    DrawWindow* mapOffscreen = nullptr;
    WorldMapHalves mapHalves;
    int globeDragged = 0;                 // the Diagram globe follows the stylus
    std::int32_t redrawFlag = 1;
    // The globe's disc colour: blue-grey by day, deep red once drawn in a night mode; and
    // the globe's second colour.
    ColourRecord diagramColor{0, 0x66, 0x66, 0x99};
    ColourRecord diagramSecondColor{0, 0, 0, 0};
};
extern EclipseFormState eclipseForm;
