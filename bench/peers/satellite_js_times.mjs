// The second peer library's side of the comparison (bench/peers/run.sh): times
// satellite.js's SGP4 on the element sets and the minutes from their epochs that the
// program's side wrote, and a pass search on its satellite-days, and prints one line per
// measure: its name and the microseconds per call (SGP4) or per satellite-day (the
// passes), the best of several passes.
//
//   node satellite_js_times.mjs MODULE_FOLDER ELEMENTS_FILE MINUTES_FILE SEARCHES_FILE
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';

const [moduleFolder, elementsFile, minutesFile, searchesFile] = process.argv.slice(2);
const satellite = await import(pathToFileURL(path.resolve(moduleFolder, 'satellite.js', 'dist', 'index.js')).href);
const lines = fs.readFileSync(elementsFile, 'utf8').trim().split('\n');
const minutes = fs.readFileSync(minutesFile, 'utf8').trim().split('\n').map(Number);
const PASSES = 15;

// Each set is read and initialised once, outside the timing, as the program keeps the model
// of the set it propagates: the measure is the propagation alone.
const records = [];
for (let i = 0; i + 1 < lines.length; i += 2) records.push(satellite.twoline2satrec(lines[i], lines[i + 1]));

let best = Infinity;
let sink = 0;
for (let p = 0; p <= PASSES; ++p) {
    const start = process.hrtime.bigint();
    for (const record of records) {
        for (const t of minutes) sink += satellite.sgp4(record, t).position.x;
    }
    const us = Number(process.hrtime.bigint() - start) / 1000;
    if (p > 0) best = Math.min(best, us / (records.length * minutes.length));  // the first pass warms up
}
process.stdout.write(`# checksum ${sink}\n`);  // keeps the work from being left out
process.stdout.write(`sgp4\t${best.toFixed(4)}\n`);

// ---- The pass search ----------------------------------------------------------------------
// Every pass of a satellite-day, as a satellite.js user finds them: step through the day
// while the satellite is below the horizon, by a step that grows with its depth below it and
// with its height (about a minute at the horizon), and at the first instant above it find
// the rise and the set as roots of the elevation by Brent's method, to within 0.1 and 0.03
// ms, in the 20 minutes on either side; then go on from a minute after the set. This is the
// scan the program made before it bounded the spans where a satellite cannot rise; the
// program's side finds the same passes.
const DEG = 180 / Math.PI;
const EARTH_RADIUS = 6378.135;
const ROOT_BRACKET = 1 / 72;
const ONE_MINUTE = 1 / 1440;

// Brent's root of f between x1 and x2, as the program's FindRootBrent.
function rootBrent(f, x1, x2, tolerance) {
    let a = x1, b = x2, c = x2;
    let fa = f(a), fb = f(b);
    if (Number.isNaN(fa) || Number.isNaN(fb) || (fa > 0 && fb > 0) || (fa < 0 && fb < 0)) return NaN;
    let fc = fb, d = 0, e = 0;
    for (let iteration = 0; iteration < 100; ++iteration) {
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
            c = a; fc = fa;
            d = e = b - a;
        }
        if (Math.abs(fc) < Math.abs(fb)) {
            a = b; b = c; c = a;
            fa = fb; fb = fc; fc = fa;
        }
        const tol1 = 6e-11 * Math.abs(b) + 0.5 * tolerance;
        const xm = 0.5 * (c - b);
        if (Math.abs(xm) <= tol1 || fb === 0) return b;
        if (Math.abs(e) >= tol1 && Math.abs(fa) > Math.abs(fb)) {
            const s = fb / fa;
            let p, q;
            if (a === c) {
                p = 2 * xm * s;
                q = 1 - s;
            } else {
                const qa = fa / fc, r = fb / fc;
                p = s * (2 * xm * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            p = Math.abs(p);
            if (2 * p < Math.min(3 * xm * q - Math.abs(tol1 * q), Math.abs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += Math.abs(d) > tol1 ? d : (xm >= 0 ? Math.abs(tol1) : -Math.abs(tol1));
        fb = f(b);
        if (Number.isNaN(fb)) return NaN;
    }
    return NaN;
}

// The searches' sets with what the visibility tests read from their lines.
const searchSets = [];
for (let i = 0; i + 1 < lines.length; i += 2) {
    const line2 = lines[i + 1];
    searchSets.push({
        record: satellite.twoline2satrec(lines[i], line2),
        inclination: Number(line2.substring(8, 16)),
        eccentricity: Number(`0.${line2.substring(26, 33)}`),
        revolutionsPerDay: Number(line2.substring(52, 63)),
    });
}
const searches = fs.readFileSync(searchesFile, 'utf8').trim().split('\n').map((line) => {
    const [set, latitude, longitude, height, start] = line.split(' ').map(Number);
    return { set: searchSets[set], observer: { latitude: latitude / DEG, longitude: longitude / DEG, height }, start };
});

function canRise(set, latitude) {
    const n = set.revolutionsPerDay;
    if (!(n > 0)) return false;
    const i = set.inclination >= 90 ? 180 - set.inclination : set.inclination;
    const a = 331.25 * Math.exp((2 / 3) * Math.log(1440 / n));
    const apogee = a * (1 + set.eccentricity) - EARTH_RADIUS;
    return i / DEG + Math.acos(Math.min(1, EARTH_RADIUS / (apogee + EARTH_RADIUS))) > Math.abs(latitude);
}

// The state at a UT Julian day (null without one) and the elevation in degrees (NaN).
function stateAt(record, jd) {
    return satellite.sgp4(record, (jd - record.jdsatepoch) * 1440);
}
function elevationAt(record, observer, jd) {
    const state = stateAt(record, jd);
    if (!state) return NaN;
    const ecf = satellite.eciToEcf(state.position, satellite.gstime(jd));
    return satellite.ecfToLookAngles(observer, ecf).elevation * DEG;
}

// The next pass from start, beginning no later than end: [aos, los], or null.
function nextPass(search, start, end) {
    const { set, observer } = search;
    if (Math.abs(set.revolutionsPerDay - 1.0027) < 0.0002 || !canRise(set, observer.latitude)) return null;
    const record = set.record;
    const first = stateAt(record, start);
    if (!first) return null;
    const height = satellite.eciToGeodetic(first.position, satellite.gstime(start)).height;
    let t = start;
    let elevation = elevationAt(record, observer, t);
    while (elevation <= 0) {
        const step = -0.00035 * (elevation * (height / 8400 + 0.46) - 2);
        t += Number.isFinite(step) ? Math.max(step, 0.0007) : 0.0007;
        if (t > end) return null;
        elevation = elevationAt(record, observer, t);
    }
    if (!Number.isFinite(elevation)) return null;
    const periodDays = 1 / set.revolutionsPerDay;
    const crossing = (direction, tolerance) => {
        const root = (from, span) =>
            from + rootBrent((dt) => elevationAt(record, observer, from + dt), Math.min(0, span), Math.max(0, span), tolerance);
        const found = root(t, direction * ROOT_BRACKET);
        if (Number.isFinite(found)) return found;
        for (let reach = ROOT_BRACKET + ONE_MINUTE; reach <= periodDays + ONE_MINUTE / 2; reach += ONE_MINUTE) {
            const edge = t + direction * reach;
            if (elevationAt(record, observer, edge) <= 0) {
                const edgeRoot = root(edge, -direction * ONE_MINUTE);
                return Number.isFinite(edgeRoot) ? edgeRoot : edge;
            }
        }
        return direction < 0 ? Math.min(start, t) : Math.max(end, t);
    };
    return [crossing(-1, 1.1574074074074074e-9), crossing(1, 3.4722222222222225e-10)];
}

let passes = 0;
let bestSearch = Infinity;
sink = 0;
for (let p = 0; p <= PASSES; ++p) {
    passes = 0;
    const start = process.hrtime.bigint();
    for (const search of searches) {
        const end = search.start + 1;
        let t = search.start;
        while (t <= end) {
            const pass = nextPass(search, t, end);
            if (!pass) break;
            ++passes;
            sink += pass[1] - pass[0];
            t = pass[1] + ONE_MINUTE;
        }
    }
    const us = Number(process.hrtime.bigint() - start) / 1000;
    if (p > 0) bestSearch = Math.min(bestSearch, us / searches.length);
}
process.stdout.write(`# checksum ${sink}\n# passes ${passes} in ${searches.length} satellite-days\n`);
process.stdout.write(`passes_per_satellite_day\t${bestSearch.toFixed(4)}\n`);
