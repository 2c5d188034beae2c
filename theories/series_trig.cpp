#include "theories/series_trig.h"

namespace {

constexpr int kLanes = 4;

// The kernel of the header, built here for the wide registers where the machine has them.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
__attribute__((target_clones("avx2", "default")))
#endif
#endif
void SinCosLanes(const double in[kLanes], double sines[kLanes], double cosines[kLanes]) {
    SeriesSinCos4(in, sines, cosines);
}

}  // namespace

void SeriesSinCos(double angle, double* sine, double* cosine) {
    const double in[kLanes] = {angle};
    double s[kLanes], c[kLanes];
    SinCosLanes(in, s, c);
    *sine = s[0];
    *cosine = c[0];
}

void SeriesSinCosArray(const double* angles, double* sines, double* cosines, int count) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) SinCosLanes(angles + i, sines + i, cosines + i);
    // The last one to three angles, copied one by one: a loop of unknown length here
    // becomes a call to the library's memcpy, which costs more than the copy.
    const int rest = count - i;
    if (rest > 0) {
        double in[kLanes] = {}, s[kLanes], c[kLanes];
        in[0] = angles[i];
        if (rest > 1) in[1] = angles[i + 1];
        if (rest > 2) in[2] = angles[i + 2];
        SinCosLanes(in, s, c);
        sines[i] = s[0];
        cosines[i] = c[0];
        if (rest > 1) {
            sines[i + 1] = s[1];
            cosines[i + 1] = c[1];
        }
        if (rest > 2) {
            sines[i + 2] = s[2];
            cosines[i + 2] = c[2];
        }
    }
}
