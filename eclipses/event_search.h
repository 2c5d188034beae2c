#pragma once
// The search that fills the event list over a period from a local date at the observer's
// site: New and Full Moons with their eclipses, inferior conjunctions of Mercury and Venus,
// oppositions of the outer planets, and close conjunctions of two planets.

#include "astro/observer.h"

// Period lengths in days, by the row of the Events view's period popup.
inline constexpr int kEventPeriodDays[4] = {30, 90, 180, 370};

// Fills the event list (see eclipses/event_list.h) with the events of periodDays days from
// the local date of `from` on (its clock is not used), each dated in the site's local civil
// time, and sorts it. A list that already holds records is left as it is (only sorted).
// Returns the record count.
int SearchEventPeriod(const Observer& observer, const Instant& from, int periodDays);

// The closest approach of every two-body record of the list: the least separation near
// its instant, bracketed by whole days and found by Brent's method on geocentric places. A
// least separation under 3 degrees becomes its value and its instant (local time in the
// observer's zone) its date and time; a record with more is removed, and so is one that
// refines to within a day of an earlier record of the same bodies.
void RefineConjunctions(const Observer& observer);
