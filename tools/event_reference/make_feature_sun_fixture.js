#!/usr/bin/env node
// Writes tests/data/moon/feature_sun_reference.txt: the Sun's rise and set over lunar
// features as the MoonMap's information and the MoonAssistant's Features panel give them
// (the rise nearest a date, back to the last one while the feature is sunlit, on to the
// next one while it is dark, and the set that follows that rise), with the Sun's place
// seen from the Moon turned into selenographic coordinates by the IAU rotation model of the
// Moon of the npm package astronomy-engine (RotationAxis; its mean-Earth frame, the frame
// of the features' coordinates), independent of this program's libration series.
//
// Run:  cd tools/event_reference && npm install && node make_feature_sun_fixture.js
'use strict';
const fs = require('fs');
const path = require('path');
const A = require('astronomy-engine');

const OUT = path.join(__dirname, '..', '..', 'tests', 'data', 'moon', 'feature_sun_reference.txt');
const J2000 = 2451545.0;
const DEG = Math.PI / 180;

// The sub-solar point on the Moon (degrees, longitude east) at a Julian day taken as UT.
function subsolar(jd) {
    const t = A.MakeTime(jd - J2000);
    const axis = A.RotationAxis(A.Body.Moon, t);
    const moon = A.GeoMoon(t);
    const sun = A.GeoVector(A.Body.Sun, t, false);
    let p = [sun.x - moon.x, sun.y - moon.y, sun.z - moon.z];
    // Equatorial J2000 to the Moon's body frame: Rz(W) Rx(90 - dec) Rz(90 + ra).
    const rz = (a, v) => [Math.cos(a) * v[0] + Math.sin(a) * v[1], -Math.sin(a) * v[0] + Math.cos(a) * v[1], v[2]];
    const rx = (a, v) => [v[0], Math.cos(a) * v[1] + Math.sin(a) * v[2], -Math.sin(a) * v[1] + Math.cos(a) * v[2]];
    p = rz(Math.PI / 2 + axis.ra * 15 * DEG, p);
    p = rx(Math.PI / 2 - axis.dec * DEG, p);
    p = rz(axis.spin * DEG, p);
    return { lon: Math.atan2(p[1], p[0]) / DEG, lat: Math.asin(p[2] / Math.hypot(...p)) / DEG };
}

// The Sun's altitude (degrees) over a feature at longitude eta, latitude beta.
function altitude(jd, eta, beta) {
    const s = subsolar(jd);
    return Math.asin(Math.sin(s.lat * DEG) * Math.sin(beta * DEG) +
                     Math.cos(s.lat * DEG) * Math.cos(beta * DEG) * Math.cos((eta - s.lon) * DEG)) / DEG;
}

// The first crossing from `from` in the direction `step` (days, signed) where the altitude
// goes up (rising) or down, bisected to a tenth of a second.
function crossing(f, from, step, rising) {
    for (let a = from, k = 0; k < 40 / Math.abs(step); ++k, a += step) {
        const b = a + step;
        const [lo, hi] = step > 0 ? [a, b] : [b, a];
        const flo = f(lo), fhi = f(hi);
        if (rising ? (flo <= 0 && fhi > 0) : (flo > 0 && fhi <= 0)) {
            let x0 = lo, x1 = hi, f0 = flo;
            while (x1 - x0 > 1e-6) {
                const m = (x0 + x1) / 2, fm = f(m);
                if ((fm > 0) === (f0 > 0)) { x0 = m; f0 = fm; } else x1 = m;
            }
            return (x0 + x1) / 2;
        }
    }
    return null;
}

// Features (name, longitude east, latitude) within 45 degrees of the equator, and dates.
const FEATURES = [
    ['Copernicus', -20.08, 9.62], ['Tycho', -11.22, -43.30], ['Eudoxus', 16.3, 44.3],
    ['Manilius', 9.1, 14.5], ['Grimaldi', -68.3, -5.2], ['Langrenus', 61.1, -8.9], ['Petavius', 60.4, -25.3],
    ['Aristarchus', -47.5, 23.7], ['Kepler', -38.0, 8.1], ['Theophilus', 26.4, -11.4], ['Posidonius', 29.9, 31.8],
    ['Schickard', -54.6, -44.4], ['Proclus', 46.9, 16.1], ['Gassendi', -40.1, -17.6], ['Hipparchus', 5.2, -5.1],
];
const STARTS = [2451545.0, 2455000.25, 2458850.5, 2460660.5, 2462000.75];

const lines = [
    '# The Sun\'s rise and set over lunar features from astronomy-engine 2.1.19 (its IAU rotation of',
    '# the Moon), tools/event_reference/make_feature_sun_fixture.js. Julian days (UT):',
    '# start longitude(east) latitude rise set: the rise nearest the start as the forms take it',
    '# (back while the feature is sunlit, on while it is dark) and the set after that rise.',
];
for (const start of STARTS) {
    for (const [, eta, beta] of FEATURES) {
        const f = (jd) => altitude(jd, eta, beta);
        const lit = f(start) > 0;
        const rise = crossing(f, start, lit ? -0.05 : 0.05, true);
        const set = crossing(f, rise + 0.05, 0.05, false);
        lines.push(`${start.toFixed(2)} ${eta.toFixed(2)} ${beta.toFixed(2)} ${rise.toFixed(6)} ${set.toFixed(6)}`);
    }
}
fs.writeFileSync(OUT, lines.join('\n') + '\n');
console.log(`${lines.length} lines written to ${OUT}`);
