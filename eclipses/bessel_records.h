#pragma once
// The Besselian elements of a solar eclipse as records: one instant's values and the fitted
// polynomials (eclipses/bessel_elements.h computes them). The eclipse state keeps them
// without needing the computation.

// The elements at one instant.
struct BesselSample {
    double x = 0.0;   // shadow axis on the fundamental plane, Earth equatorial radii
    double y = 0.0;
    double d = 0.0;   // declination of the axis direction, radians
    double mu = 0.0;  // Greenwich hour angle of the axis direction, degrees, not reduced
    double f1 = 0.0;  // half-angles of the penumbral and umbral cones, radians
    double f2 = 0.0;
    double l1 = 0.0;  // radii of the penumbra and the umbra on the fundamental plane, Earth
    double l2 = 0.0;  // radii; l2 negative for a total eclipse
};

// The fitted polynomials in t = hours from t0.
struct BesselElements {
    double t0 = 0.0;  // reference hour of the date, a whole number, TT
    double x0 = 0.0, x1 = 0.0, x2 = 0.0, x3 = 0.0;
    double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0;
    double d0 = 0.0, d1 = 0.0, d2 = 0.0;  // degrees
    double mu0 = 0.0, mu1 = 0.0;          // degrees; mu0 in [0, 360)
    double l10 = 0.0, l11 = 0.0, l12 = 0.0;
    double l20 = 0.0, l21 = 0.0, l22 = 0.0;
    double tanf1 = 0.0, tanf2 = 0.0;      // at t = t0
};
