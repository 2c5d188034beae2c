#pragma once
// What app/ and the other forms use of the object information and observing-plan layer:
// the search criteria's date and limiting magnitudes, and the observer log entry buffer.
#include <cstddef>
#include <cstdint>

#include "astro/observer.h"
#include "catalog/selection_hooks.h"
#include "core/growable_arrays.h"
#include "core/observing_time.h"
#include "sky/observing/comet_position.h"
#include "sky/observing/limiting_magnitude.h"

// The observer log entry being edited; null when none.
extern std::uint8_t* observerLogEntry;

// Frees the observer log entry buffer; a second call does nothing.
void FreeObserverLogEntry();

// What UpdateCriteriaLimits worked out: the limits it wrote into the criteria and the sky
// model of the observing time they come from (its local sidereal time, its sky values).
struct CriteriaSky {
    MagnitudeLimits limits;
    SkyModel model;
};
// Copies the observing date (year to minute) into the search criteria, runs the sky model
// for the observing time at the observer's site with the user's eye and writes the
// naked-eye, sunlight, moonlight and telescope limits of the settings' aperture into the
// criteria; the catalog kind is left alone.
CriteriaSky UpdateCriteriaLimits(const Observer& observer);

// The searches other forms start, each with (type class, search kind, object type) and
// the other criteria cleared. RunObjectSelection replaces the selection list with what it
// finds, hands the first result to the chart at the observing time and tells the user when
// the list filled up; kind 12 (comets and asteroids) asks for the telescope's limiting
// magnitude.
void RunObjectSelection(const Observer& observer, int typeClass, int kind, int type);
// The same for a form whose sky view has a chart mode of its own: the minimum altitude
// follows that mode instead of the chart's.
void RunObjectSelection(const Observer& observer, int typeClass, int kind, int type, int chartMode);
// Prepares a search started from another form: clears the selection, reads the device
// clock into the observing time unless the user set it, sets the kind, type and class,
// clears the other criteria, takes the minimum altitude from the chart mode ("Visible"
// where the chart shows the sky above the horizon), sets the search geometry, recomputes
// the limiting magnitudes and the sidereal time, and marks an empty list empty with count
// 0 (a list with entries is kept). The observer is the user's as the caller found it; a
// clock read moves only its year.
void InitSelectionCriteria(const Observer& observer, int typeClass, int kind, int type);
void InitSelectionCriteria(const Observer& observer, int typeClass, int kind, int type, int chartMode);
// The search of the alignment forms and the polar assistant: prepared as above, appended
// to the list, keeping the list's current position and the chart's view and instant;
// silent when the list fills up.
void RunObjectSelectionQuiet(const Observer& observer, int typeClass, int kind, int type);

// The search forms' button and catalog choice blocks, made at start.
inline constexpr std::size_t kButtonListSize = 80;
inline constexpr std::size_t kCatalogListSize = 276;
inline constexpr std::size_t kCatalogList2Size = 172;
extern std::uint8_t* buttonList;
extern std::uint8_t* buttonList2;
extern std::uint8_t* buttonListSave;
extern std::uint8_t* buttonListTypeSave;
extern std::uint8_t* catalogList;
extern std::uint8_t* catalogList2;
// In this order; the first failure is reported and ends the step. Returns false then.
bool AllocSearchBuffers();
void FreeSearchBuffers();
