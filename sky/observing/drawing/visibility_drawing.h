#pragma once
// The two drawers of the visibility estimate, on the current draw target in form
// coordinates: the grade of a margin on a button with its word underneath, and the
// twelve-month bar of the months in which an object crosses the meridian at night.

struct Observer;
struct Instant;

// Puts the grade's bitmap (day or night set) on button `buttonId` of the current form and
// writes the grade's word centred in a band just under the button.
void DrawDifficultyScale(int buttonId, double margin);

// Takes the grade off button `buttonId` (hidden, its word's band wiped) where there is
// nothing to grade: no object, or one without a magnitude. DrawDifficultyScale shows the
// button again.
void ClearDifficultyScale(int buttonId);

// The bar at (x, y), width x height, for the place (hours, degrees) at the observer's site in
// the year of `when`, whose date is marked.
void DrawBestPeriodBar(const Observer& observer, const Instant& when, int x, int y, int width, int height, double ra,
                       double dec);
