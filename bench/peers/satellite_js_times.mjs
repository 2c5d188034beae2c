// The second peer library's side of the comparison (bench/peers/run.sh): times
// satellite.js's SGP4 on the element sets and the minutes from their epochs that the
// program's side wrote, and prints one line: the measure's name and the microseconds per
// call (the best of several passes).
//
//   node satellite_js_times.mjs MODULE_FOLDER ELEMENTS_FILE MINUTES_FILE
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';

const [moduleFolder, elementsFile, minutesFile] = process.argv.slice(2);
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
