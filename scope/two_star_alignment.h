#pragma once
// The two-star alignment's steps behind its form: reading the mount for a star, taking the
// form's fields, solving and keeping the model, clearing, and restoring the last alignment.
#include "astro/observer.h"
#include "scope/alignment_model.h"

// The texts of the form for one star: time, RA (hours), Dec, first and second scope axis.
struct TwoStarFieldTexts {
    const char* time;
    const char* ra;
    const char* dec;
    const char* axis1;
    const char* axis2;
};

// Read for a star (0 first, 1 second): the device time becomes the star's time; with a
// drive the mount is read (right ascension in hours stored × 15 on equatorial mounts);
// without one the axes the form shows are read back (the first in hours on equatorial
// mounts), or, when they are null or do not both read (empty), the star's own position
// (ra/dec, or azimuth/altitude at the site) is taken. A mount type outside 0..2: "Please
// select scope output type (EQ, AZ, Encoder)" and 0; a failed mount read (told by its
// driver) leaves the star as it was and gives 0.
int TwoStarRead(const Observer& observer, int which, const char* axis1Text, const char* axis2Text);

// Ok and Align read the values the form shows: the alignment time text, then, whenever that
// text is not empty, both stars' fields (the first axis × 15 on equatorial mounts).
void ReadTwoStarFields(const char* timeText, const TwoStarFieldTexts& first, const TwoStarFieldTexts& second);

// Solves the model from the working stars; on success the device time's Julian day and
// both stars go to the saved alignment, and the change of settings is announced
// (AfterSettingsHook). "Fail to compute align matrix" / "Please verify inputs." on
// failure. 1 solved.
int ComputeTwoStarAlignment(const Observer& observer);

// Forgets the encoder offsets and the model; both stars zeroed with objectNumber -1; the
// alignment time text becomes the device time.
void ClearTwoStarAlignment();

// The saved alignment back into the working stars and the encoder offsets, solved again.
// "Fail to compute align matrix" / "Please redo 2 star alignment." on failure. 1 solved.
int RecomputeAlignMatrix();

// Once per run, while not aligned, when the saved alignment is under half a day old: asks
// "Would you want to restore your last alignment?"; Yes recomputes it, No forgets it and
// the encoder offsets. 1 when the question was asked.
int OfferLastAlignment(const Observer& observer);
// Lets the question be asked again (a new run in tests).
void ResetLastAlignmentOffer();

// Thins the selection list for a pick at the device time and the site: every star
// (type 30) outside altitudes lowAlt..highAlt (inclusive) is removed, and, with a
// reference azimuth, every star not 90 ± 30° from it either way round (a quarter turn across
// north included).
// The record at `leaveOut` (when not negative: the first star, which the second's list
// must not offer again) is removed whatever it is. Returns the records left.
int KeepAlignmentCandidates(const Observer& observer, double lowAlt, double highAlt, const double* referenceAzimuth,
                            int leaveOut);
