#!/usr/bin/env node
// Writes tests/data/eclipses/events_reference.txt: the instants of every kind of event
// the Events view and the eclipse list show over 2000-2040, and the Sun's crossings of the
// darkness chart's band altitudes at three sites, computed with the npm package
// astronomy-engine (independent of this program's theories).
//
// Run:  cd tools/event_reference && npm install && node make_event_fixture.js
'use strict';
const fs = require('fs');
const path = require('path');
const A = require('astronomy-engine');

const OUT = path.join(__dirname, '..', '..', 'tests', 'data', 'eclipses', 'events_reference.txt');
const J2000 = 2451545.0;
const FIRST = A.MakeTime(new Date(Date.UTC(1999, 10, 1)));   // a lunation before 2000
const LAST = A.MakeTime(new Date(Date.UTC(2042, 1, 1)));      // past the last 370 days from 2040
// Eclipses from 1990 on, for the grazing penumbral ones of the 1990s.
const ECLIPSES_FROM = A.MakeTime(new Date(Date.UTC(1990, 0, 1)));
const jd = (t) => (t.ut + J2000).toFixed(6);
// Our body index order: 2 Mercury .. 9 Pluto.
const PLANETS = [A.Body.Mercury, A.Body.Venus, A.Body.Mars, A.Body.Jupiter, A.Body.Saturn, A.Body.Uranus,
                 A.Body.Neptune, A.Body.Pluto];
const index = (body) => 2 + PLANETS.indexOf(body);

// Golden-section minimum of f on [a, b] (days), to about a second.
function minimum(f, a, b) {
    const g = (Math.sqrt(5) - 1) / 2;
    let c = b - g * (b - a), d = a + g * (b - a), fc = f(c), fd = f(d);
    while (b - a > 1e-5) {
        if (fc < fd) { b = d; d = c; fd = fc; c = b - g * (b - a); fc = f(c); }
        else { a = c; c = d; fc = fd; d = a + g * (b - a); fd = f(d); }
    }
    return (a + b) / 2;
}

// Bisection for a sign change of f on [a, b].
function root(f, a, b) {
    let fa = f(a);
    while (b - a > 1e-6) {
        const m = (a + b) / 2, fm = f(m);
        if ((fm < 0) === (fa < 0)) { a = m; fa = fm; } else b = m;
    }
    return (a + b) / 2;
}

const lines = [];
const header = (text) => lines.push('# ' + text);
header('Events by astronomy-engine 2.1.19 (tools/event_reference/make_event_fixture.js); instants are');
header('UT Julian days, places geocentric and apparent.');
header('phase kind jd: kind 0 New Moon, 1 Full Moon, 1999-11 to 2042-01');
header('aligned body jd: apparent geocentric ecliptic longitudes of planet and Sun differ by 0');
header('  (Mercury, Venus: inferior conjunction) or 180 degrees (opposition)');
header('closest body1 body2 jd degrees speed: each local minimum of the separation of two bodies');
header('  under 3 degrees (body 0 the Sun, at the inferior conjunctions of Mercury and Venus), and');
header('  their relative motion there in degrees a day');
header('lunar type jd: greatest lunar eclipse, type 1 penumbral 2 partial 4 total, 1990 to 2042');
header('solar type jd: greatest solar eclipse, type 2 partial 3 annular 4 total, 1990 to 2042');
header('dark site altitude year month day evening morning: the Sun\'s geometric centre descends');
header('  through the altitude in the evening of the UT date and rises through it the next morning,');
header('  hours of UT from 0h of the date (the morning past 24); -1 for none. site 0 Paris');
header('  48.8566N 2.3522E, 1 Tromso 69.6496N 18.9560E, 2 Santiago 33.4489S 70.6693W');

// Lunar phases.
for (const [kind, lon] of [[0, 0], [1, 180]]) {
    let t = FIRST;
    for (;;) {
        const p = A.SearchMoonPhase(lon, t, 40);
        if (!p || p.ut > LAST.ut) break;
        lines.push(`phase ${kind} ${jd(p)}`);
        t = p.AddDays(1);
    }
}

// Oppositions and inferior conjunctions: roots of the longitude difference.
for (const body of PLANETS) {
    const inner = body === A.Body.Mercury || body === A.Body.Venus;
    const target = inner ? 0 : 180;
    const f = (ut) => {
        const t = A.MakeTime(ut);
        let d = A.Ecliptic(A.GeoVector(body, t, true)).elon - A.Ecliptic(A.GeoVector(A.Body.Sun, t, true)).elon - target;
        d = ((d % 360) + 360) % 360;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    };
    for (let ut = FIRST.ut; ut < LAST.ut; ut += 1) {
        const a = f(ut), b = f(ut + 1);
        if (a < 0 && b >= 0 || a >= 0 && b < 0) {
            if (Math.abs(a - b) > 90) continue;  // the wrap on the far side
            const r = root(f, ut, ut + 1), t = A.MakeTime(r);
            if (inner) {
                const planet = A.GeoVector(body, t, true).Length(), sun = A.GeoVector(A.Body.Sun, t, true).Length();
                if (planet > sun) continue;  // superior conjunction
            }
            lines.push(`aligned ${index(body)} ${jd(t)}`);
        }
    }
}

// Closest approaches of two bodies.
const days = [];
for (let ut = FIRST.ut; ut < LAST.ut; ut += 1) days.push(ut);
const vec = (body, ut) => A.GeoVector(body, A.MakeTime(ut), true);
const daily = new Map();
for (const body of PLANETS.concat([A.Body.Sun])) daily.set(body, days.map((ut) => vec(body, ut)));
function approaches(b1, b2, keep) {
    const v1 = daily.get(b1), v2 = daily.get(b2);
    const s = v1.map((v, i) => A.AngleBetween(v, v2[i]));
    for (let i = 1; i + 1 < s.length; ++i) {
        if (!(s[i] <= s[i - 1] && s[i] < s[i + 1]) || s[i] > 4.0) continue;
        const f = (ut) => A.AngleBetween(vec(b1, ut), vec(b2, ut));
        const m = minimum(f, days[i - 1], days[i + 1]);
        const least = f(m);
        // The relative motion (degrees a day) tells how sharply the minimum is defined.
        const speed = Math.sqrt(Math.max(0, f(m + 1) ** 2 - least ** 2));
        if (least < 3.0 && keep(m))
            lines.push(`closest ${index(b1)} ${b2 === A.Body.Sun ? 0 : index(b2)} ${jd(A.MakeTime(m))} ${least.toFixed(4)} ${speed.toFixed(4)}`);
    }
}
for (let i = 0; i < PLANETS.length; ++i)
    for (let j = i + 1; j < PLANETS.length; ++j) approaches(PLANETS[i], PLANETS[j], () => true);
for (const body of [A.Body.Mercury, A.Body.Venus])
    approaches(body, A.Body.Sun, (ut) => vec(body, ut).Length() < vec(A.Body.Sun, ut).Length());

// Eclipses.
const lunarType = { penumbral: 1, partial: 2, total: 4 };
for (let e = A.SearchLunarEclipse(ECLIPSES_FROM); e.peak.ut < LAST.ut; e = A.NextLunarEclipse(e.peak)) {
    lines.push(`lunar ${lunarType[e.kind]} ${jd(e.peak)}`);
}
const solarType = { partial: 2, annular: 3, total: 4 };
for (let e = A.SearchGlobalSolarEclipse(ECLIPSES_FROM); e.peak.ut < LAST.ut; e = A.NextGlobalSolarEclipse(e.peak))
    lines.push(`solar ${solarType[e.kind]} ${jd(e.peak)}`);

// The Sun's crossings of the darkness chart's altitudes, every fifth day of 2024.
const sites = [new A.Observer(48.8566, 2.3522, 0), new A.Observer(69.6496, 18.9560, 0),
               new A.Observer(-33.4489, -70.6693, 0)];
const altitude = (site, ut) => {
    const t = A.MakeTime(ut);
    const eq = A.Equator(A.Body.Sun, t, site, true, true);
    return A.Horizon(t, site, eq.ra, eq.dec, null).altitude;
};
function crossing(site, h, from, to, rising) {
    const step = 10 / 1440;
    for (let ut = from; ut < to; ut += step) {
        const a = altitude(site, ut) - h, b = altitude(site, ut + step) - h;
        if (rising ? (a < 0 && b >= 0) : (a >= 0 && b < 0)) return root((x) => altitude(site, x) - h, ut, ut + step);
    }
    return null;
}
for (let s = 0; s < sites.length; ++s) {
    const site = sites[s];
    for (let d = 0; d < 366; d += 5) {
        const date = new Date(Date.UTC(2024, 0, 1 + d));
        const midnight = A.MakeTime(date).ut;
        for (const h of [-1, -6, -18]) {
            // Evening: between local noon and the next local midnight; morning: up to the next noon.
            const noon = midnight + 0.5 - site.longitude / 360;
            const evening = crossing(site, h, noon, noon + 0.5, false);
            const morning = crossing(site, h, evening === null ? noon + 0.5 : evening, noon + 1, true);
            const hours = (x) => (x === null ? -1 : ((x - midnight) * 24).toFixed(4));
            lines.push(`dark ${s} ${h} ${date.getUTCFullYear()} ${date.getUTCMonth() + 1} ${date.getUTCDate()} ${hours(evening)} ${hours(morning)}`);
        }
    }
}

fs.writeFileSync(OUT, lines.join('\n') + '\n');
console.log(`${lines.length} lines written to ${OUT}`);
