#!/usr/bin/env node
// Writes tests/data/eclipses/local_eclipse_reference.txt: the local circumstances of solar
// eclipses at typed places (contacts, greatest eclipse, magnitude and obscuration), by the
// npm package astronomy-engine (SearchLocalSolarEclipse; independent of this program's Sun
// and Moon series and of its Besselian elements), with Delta T held at the value the tests
// set for the year.
//
// Run:  cd tools/event_reference && npm install && node make_local_eclipse_fixture.js
'use strict';
const fs = require('fs');
const path = require('path');
const A = require('astronomy-engine');

const OUT = path.join(__dirname, '..', '..', 'tests', 'data', 'eclipses', 'local_eclipse_reference.txt');
const DELTA_T = 69.0;  // seconds, the tests' Delta T for 2026
A.SetDeltaTFunction(() => DELTA_T);

// The Sun's nominal radius (IAU 2015) and the Moon's mean radius, km, as the package's own
// eclipse searches take them.
const SUN_RADIUS_KM = 695700.0;
const MOON_RADIUS_KM = 1737.4;
const AU_KM = 149597870.7;
const DEG = Math.PI / 180;

// name, latitude (north), longitude (east), a date before the eclipse (UT)
const PLACES = [
    ['Lisbon', 38.72, -9.14, '2026-08-10'],
    ['Ibiza', 38.9067, 1.4206, '2026-08-10'],
    ['CapeTown', -33.9249, 18.4241, '2026-02-15'],
    // Partial eclipses a few km outside the umbra's path: nearly all of the Sun covered.
    ['Madrid', 40.4168, -3.7038, '2026-08-10'],
    ['Ittoqqortoormiit', 70.4853, -21.9667, '2026-08-10'],
    ['Toronto', 43.6532, -79.3832, '2024-04-06'],
    ['Aswan', 24.0889, 32.8998, '2027-07-30'],
];

// Hours of UT from 0h of the date of `day0` (a Date at 0h UT).
const hours = (event, day0) => event ? ((event.time.date - day0) / 3600000).toFixed(6) : '-1';

// The fraction of the Sun's diameter the Moon covers, from their topocentric apparent places.
function magnitude(time, observer) {
    const s = A.Equator(A.Body.Sun, time, observer, true, true);
    const m = A.Equator(A.Body.Moon, time, observer, true, true);
    const cosSep = Math.sin(s.dec * DEG) * Math.sin(m.dec * DEG) +
                   Math.cos(s.dec * DEG) * Math.cos(m.dec * DEG) * Math.cos((s.ra - m.ra) * 15 * DEG);
    const sep = Math.acos(Math.min(1, cosSep));
    const rs = Math.asin(SUN_RADIUS_KM / (s.dist * AU_KM));
    const rm = Math.asin(MOON_RADIUS_KM / (m.dist * AU_KM));
    return (rs + rm - sep) / (2 * rs);
}

const lines = [
    '# Local solar eclipses by astronomy-engine 2.1.19, Delta T ' + DELTA_T + ' s',
    '# (tools/event_reference/make_local_eclipse_fixture.js).',
    '# name year month day latitude longitude(west) deltaT c1 c2 greatest c3 c4 magnitude obscuration',
    '# contacts and greatest eclipse in UT hours from 0h of the date, -1 where the phase does not',
    '# happen; magnitude at greatest eclipse (Sun ' + SUN_RADIUS_KM + ' km, Moon ' + MOON_RADIUS_KM + ' km),',
    '# obscuration in percent of the Sun\'s area.',
];
for (const [name, lat, lon, start] of PLACES) {
    const observer = new A.Observer(lat, lon, 0);
    const e = A.SearchLocalSolarEclipse(new Date(start + 'T00:00:00Z'), observer);
    const peak = e.peak.time.date;
    const day0 = new Date(Date.UTC(peak.getUTCFullYear(), peak.getUTCMonth(), peak.getUTCDate()));
    lines.push([name, day0.getUTCFullYear(), day0.getUTCMonth() + 1, day0.getUTCDate(), lat.toFixed(4),
                (-lon).toFixed(4), DELTA_T.toFixed(1), hours(e.partial_begin, day0), hours(e.total_begin, day0),
                hours(e.peak, day0), hours(e.total_end, day0), hours(e.partial_end, day0),
                magnitude(e.peak.time, observer).toFixed(4), (e.obscuration * 100).toFixed(2)].join(' '));
}
fs.writeFileSync(OUT, lines.join('\n') + '\n');
console.log('wrote', OUT);
