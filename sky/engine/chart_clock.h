#pragma once
// The chart's clock: the observing instant the chart is drawn for and its local sidereal
// time (kept in chartClock, sky/engine/chart_state.h). A step also moves what hangs on the time:
// the projection centre, the precession epoch of the chart's catalog places and the Moon
// icon.
#include "core/observing_time.h"
#include "sky/engine/chart_state.h"

// Sets the observing date to the minute (the second is taken as 0 for the sidereal time),
// computes the local sidereal time for the site and, when it differs from the last one
// seen, clears both projection flags. A view (16 words) becomes the current ChartView. In
// every case the object popup row becomes 0. The observer is the one the chart is drawn for
// from now on (chartClock.observer).
void SetSkyDateTime(const Observer& observer, const Instant& when, const ChartView* view);

// The clock step. Nothing happens until 120 s have passed since the last step, unless force
// is 1; the very first call only starts the count. A step reads the device clock into the
// observing time ("Automatic", or while no sidereal time is known yet) or moves the time
// the user set on by the seconds elapsed ("Manual"), computes the local sidereal time,
// clears the projection flags, sets the projection centre and the Moon icon, and sets the
// redraw flag. Returns 1 when the time was stepped. Stepped or not, the observer is the one the
// chart is drawn for from now on (chartClock.observer): the forms pass the user's site as it
// stands, so a changed site reaches the chart with the next call.
int UpdateCurrentTime(const Observer& observer, int force);

// The list's bodies, comets and asteroids at the chart's instant. The chart draws the
// list's rows, and a list is made (or saved) at one instant and shown at others: whenever
// the instant, the site or the rows themselves have changed since the last call (a clock
// step, a time the user set, another list), the rows are moved to the observing instant
// (UpdateObjectEphemeris). Returns 1 when they were moved.
int BringListToChartInstant();

// The observing instant the chart's clock holds now, at the observer's site. A rebuild of
// the chart's own sky steps the clock (to the device clock in "Automatic"), so the chart's
// drawing asks again after anything that may have rebuilt it, where the form's instant has
// gone stale.
Instant ChartClockInstant(const Observer& observer);
