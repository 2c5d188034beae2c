#include "sky/engine/chart_frame.h"

#include <algorithm>
#include <cmath>

#include "astro/fixed_trig.h"
#include "astro/precession_nutation.h"
#include "core/settings.h"
#include "sky/engine/chart_math.h"

ProjectionCenter projectionCenter{0, kFixOne, 1.0f, 0.0f, kFixOne, 0, {}};

namespace {

using namespace chartmath;

ChartPrecession precession{0.0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};

}  // namespace

const ChartPrecession& chartPrecession = precession;

void SetProjectionCenter(const Observer& observer, int rotationDegrees) {
    projectionCenter.observer = observer;
    const ObserverLocation& site = observer.site;
    projectionCenter.sinLatitude = static_cast<std::int32_t>(site.sinLatitude * kFixedPerUnit);
    projectionCenter.cosLatitude = static_cast<std::int32_t>(site.cosLatitude * kFixedPerUnit);
    const double angle = rotationDegrees * kDegToRadRounded;
    projectionCenter.cosRotation = static_cast<float>(std::cos(angle));
    projectionCenter.sinRotation = static_cast<float>(std::sin(angle));
    FixSinCos(rotationDegrees * kFixedPerWholeDegree, &projectionCenter.cosRotationFixed,
              &projectionCenter.sinRotationFixed);
}

void GetProjectionRotation(float* cosine, float* sine) {
    if (cosine) *cosine = projectionCenter.cosRotation;
    if (sine) *sine = projectionCenter.sinRotation;
}

void SetChartPrecessionEpoch(double jd) {
    if (jd == precession.epochJd) return;
    precession.epochJd = jd;
    if (jd == 0.0) {
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, precession.matrix);
    } else {
        PrecessionMatrix(jd, precession.matrix);
    }
}

double GetChartPrecessionEpoch() { return precession.epochJd; }

void PrecessToChartDate(double* ra, double* dec) {
    if (!ChartPrecessing()) return;
    double v[3], w[3];
    ToVector(*ra, *dec, v);
    const double* P = precession.matrix;
    for (int i = 0; i < 3; ++i) w[i] = P[3 * i] * v[0] + P[3 * i + 1] * v[1] + P[3 * i + 2] * v[2];
    FromVector(w, ra, dec);
}

void PrecessFromChartDate(double* ra, double* dec) {
    if (!ChartPrecessing()) return;
    double v[3], w[3];
    ToVector(*ra, *dec, v);
    const double* P = precession.matrix;
    for (int i = 0; i < 3; ++i) w[i] = P[i] * v[0] + P[3 + i] * v[1] + P[6 + i] * v[2];
    FromVector(w, ra, dec);
}
