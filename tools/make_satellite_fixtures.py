#!/usr/bin/python3
"""Writes the reference rows that the satellite tests compare with:

  tests/data/satellites/sgp4_verification.txt
      the near-Earth cases of the SGP4 verification set (SGP4-VER.TLE with its printed
      output tcppver.out, both shipped in Debian's python3-sgp4; MIT licence), one deep-space
      case, the instants past the printed rows at which the reference gives no position, and
      a day before the epoch of four sets, computed with python3-sgp4 itself.

  tests/data/satellites/observer_geometry.txt
      what an observer sees of a few element sets, computed with python3-ephem (its own SGP4,
      read from the same element lines by readtle, pressure 0 so no refraction): look
      angles, sub-point and height, the Earth's shadow, the passes over a site, and the
      closest approach of a pass to the Moon.

Every printed row is checked against python3-sgp4 before it is written, so the file states
both references at once. python3-sgp4 and python3-ephem are not build dependencies: the
tests read the committed files. Install them with `apt-get install python3-sgp4
python3-ephem` to run this script.

Run:  /usr/bin/python3 tools/make_satellite_fixtures.py
"""

import os

from importlib.metadata import version

import math

import ephem
import sgp4
from sgp4.api import WGS72, Satrec

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "satellites")
SOURCE = os.path.dirname(sgp4.__file__)

# The near-Earth cases of the verification set, and one geostationary deep-space case.
NEAR = ["00005", "06251", "22312", "28057", "28350", "28872", "29141", "29238", "88888"]
DEEP = ["28626"]
# Sets also run over the day before their epoch (the verification set starts at the epoch).
BEFORE_EPOCH = ["00005", "06251", "28057", "88888"]
# A near-circular orbit with a low perigee: the report's set with its eccentricity field
# replaced, where the drag terms that divide by the eccentricity are large if not left out.
NEAR_CIRCULAR = ("88888", "0000500")

# Largest difference allowed between python3-sgp4 and the printed rows (km, km/s); the rows
# are printed with 8 and 9 decimals.
PRINT_TOLERANCE = 1e-6


def read_cases():
    cases = {}
    with open(os.path.join(SOURCE, "SGP4-VER.TLE"), encoding="ascii") as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("#")]
    for first, second in zip(lines, lines[1:]):
        if first.startswith("1 ") and second.startswith("2 "):
            start, stop, step = (float(x) for x in second[69:].split())
            cases[second[2:7]] = (first[:69], second[:69], second[69:].split(), start, stop, step)
    return cases


def read_printed_rows():
    rows = {}
    current = None
    with open(os.path.join(SOURCE, "tcppver.out"), encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 2 and fields[1] == "xx":
                current = "%05d" % int(fields[0])
                # The file runs one set twice; keep the first run.
                if current in rows:
                    current = None
                else:
                    rows[current] = []
            elif current and fields:
                rows[current].append([float(x) for x in fields[:7]])
    return rows


def requested_instants(start, stop, step):
    """The instants the verification driver asks for: the epoch, start to stop by step,
    and stop itself when the steps miss it."""
    instants = [0.0]
    t = start
    while t <= stop:
        if not (t == start == 0.0):
            instants.append(t)
        t += step
    if t - stop < step - 1e-6:
        instants.append(stop)
    return instants


def propagate(satrec, minutes):
    error, r, v = satrec.sgp4_tsince(minutes)
    return error, list(r) + list(v)


def fmt_row(values):
    """Minutes and positions with 8 decimals, velocities with 9, as the printed output."""
    return " ".join(("%.8f" if i < 4 else "%.9f") % x for i, x in enumerate(values))


def decay_rows(satrec, days=30):
    """The first whole minute after the epoch at which the reference gives no position, and
    the first whole minutes after it, within `days`, at which it gives one again (at most
    three runs): the model's polynomials in time bring a fallen orbit back."""
    rows = []
    lost = None
    alive = False
    for minute in range(1, days * 1440 + 1):
        error, _ = propagate(satrec, float(minute))
        if lost is None:
            if error != 0:
                lost = minute
                rows.append("lost %d %d" % (minute, error))
            continue
        if error == 0 and not alive:
            rows.append("revived %d" % minute)
            if len(rows) > 3:
                break
        alive = error == 0
    return rows


def write_fixture(name, header, rows):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name)
    with open(path, "w", encoding="ascii") as f:
        for line in header:
            f.write(("# " + line).rstrip() + "\n")
        for line in rows:
            f.write(line + "\n")
    return path


def main():
    cases = read_cases()
    printed = read_printed_rows()
    out = []
    worst = 0.0
    for number in NEAR + DEEP:
        line1, line2, columns, start, stop, step = cases[number]
        satrec = Satrec.twoline2rv(line1, line2, WGS72)
        kind = "near" if number in NEAR else "deep"
        out.append("")
        out.append("case %s %s %s %s %s tcppver.out" % (number, kind, *columns))
        out.append(line1)
        out.append(line2)
        rows = printed[number]
        instants = requested_instants(start, stop, step)
        for row, t in zip(rows, instants):
            assert abs(row[0] - t) < 1e-6, (number, row[0], t)
            error, state = propagate(satrec, row[0])
            assert error == 0, (number, row[0], error)
            diff = max(abs(a - b) for a, b in zip(state, row[1:]))
            assert diff < PRINT_TOLERANCE, (number, row[0], diff)
            worst = max(worst, diff)
            out.append(fmt_row(row))
        if len(rows) < len(instants):
            t = instants[len(rows)]
            error, _ = propagate(satrec, t)
            assert error != 0, (number, t)
            out.append("nopos %.8f %d" % (t, error))
            out.extend(decay_rows(satrec))
    for number in BEFORE_EPOCH:
        line1, line2, _, _, _, _ = cases[number]
        satrec = Satrec.twoline2rv(line1, line2, WGS72)
        out.append("")
        out.append("case %s near -1440.0 0.0 120.0 python3-sgp4" % number)
        out.append(line1)
        out.append(line2)
        for step in range(-12, 1):
            t = 120.0 * step
            error, state = propagate(satrec, t)
            assert error == 0, (number, t, error)
            out.append(fmt_row([t] + state))

    number, eccentricity = NEAR_CIRCULAR
    line1, line2, _, _, _, _ = cases[number]
    line2 = line2[:26] + eccentricity + line2[33:]
    satrec = Satrec.twoline2rv(line1, line2, WGS72)
    out.append("")
    out.append("case %s near 0.0 2880.0 240.0 python3-sgp4" % number)
    out.append(line1)
    out.append(line2)
    for step in range(0, 13):
        t = 240.0 * step
        error, state = propagate(satrec, t)
        assert error == 0, (number, t, error)
        out.append(fmt_row([t] + state))

    header = [
        "Reference states for the SGP4 propagator (near-Earth model, WGS-72 constants).",
        "Source: the SGP4 verification set, SGP4-VER.TLE and its output tcppver.out, as",
        "shipped in Debian's python3-sgp4 %s (MIT licence, Copyright (c) 2012-2016" % version("sgp4"),
        "Brandon Rhodes); the 'python3-sgp4' blocks are computed with that package's",
        "propagator (the last one for the 88888 set with its eccentricity made 0.00005).",
        "Written by tools/make_satellite_fixtures.py; do not edit by hand.",
        "",
        "case <number> <near|deep> <start> <stop> <step> <source>, then element lines 1 and",
        "2 cut to 69 characters, then rows: minutes since epoch, x y z (km), xdot ydot zdot",
        "(km/s) in the true-equator, mean-equinox frame of the model.",
        "nopos <minutes> <code>: an instant the verification run asks for where the",
        "reference gives no position (1 mean eccentricity out of range, 4 negative",
        "semi-latus rectum, 6 radius below one Earth radius).",
        "lost <minute> <code>: the first whole minute after the epoch with no position;",
        "revived <minute>: a whole minute after it, within 30 days, at which python3-sgp4",
        "gives a position again (the first of each of at most three such runs).",
        "Printed rows agree with python3-sgp4 within %.1e (km, km/s)." % max(worst, 1e-9),
    ]
    path = write_fixture("sgp4_verification.txt", header, out)
    print("wrote", os.path.relpath(path, ROOT), "; printed rows within %.2e of python3-sgp4" % worst)
    write_observer_geometry()


# ---- Observer geometry, passes and a Moon transit (python3-ephem) ------------------------

# The ISS set printed in many descriptions of the element format, the report's set, and
# synthetic near-Earth sets: a 2000 km circular orbit (passes longer than 20 minutes) and
# an 800 km sun-synchronous one.
def tle_checksum(line):
    total = 0
    for ch in line[:68]:
        if ch.isdigit():
            total += int(ch)
        elif ch == "-":
            total += 1
    return str(total % 10)


def synthetic_set(number, epoch, inclination, raan, eccentricity, perigee, anomaly, rev_per_day):
    line1 = "1 %05dU 08001A   %014.8f  .00000000  00000-0  00000-0 0  999" % (number, epoch)
    line2 = "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f    1" % (
        number, inclination, raan, round(eccentricity * 1e7), perigee, anomaly, rev_per_day)
    return line1 + tle_checksum(line1), line2 + tle_checksum(line2)


def mean_motion_for_height(height_km):
    a = 6378.135 + height_km
    return math.sqrt(398600.8 / a ** 3) * 86400.0 / (2.0 * math.pi)


SETS = {
    "iss": ("1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
            "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"),
    "88888": ("1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87",
              "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058"),
    "circ2000": synthetic_set(90001, 8264.5, 60.0, 200.0, 0.0001, 0.0, 0.0, mean_motion_for_height(2000.0)),
    "sunsync": synthetic_set(90002, 8264.5, 98.6, 300.0, 0.001, 90.0, 45.0, mean_motion_for_height(800.0)),
}

# name: latitude (north), longitude (east), height (m).
SITES = {
    "london": (51.5074, -0.1278, 35.0),
    "sydney": (-33.8688, 151.2093, 58.0),
}

# Days from the epoch of the look-angle rows: within 5 days the model compares SGP with
# the reference's SGP4, from 5 days on SGP4 with SGP4. The report's set has so much drag
# that SGP leaves SGP4 by tens of km within two days: its near rows stay within one.
FAR_DAYS = [5.5, 6.37, -5.6]
LOOK_DAYS = {
    "iss": [0.31, 1.73, 3.2] + FAR_DAYS,
    "88888": [0.31, 0.87] + FAR_DAYS,
    "circ2000": [0.31, 1.73, 3.2] + FAR_DAYS,
    "sunsync": [0.31, 1.73, 3.2] + FAR_DAYS,
}
PASS_START = "2008/9/21 00:00:00"
PASS_DAYS = 2.0
DUBLIN_JD = 2415020.0


def observer(site, date):
    lat, lon, height = SITES[site]
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = height
    o.pressure = 0
    o.date = date
    return o


def shadow_margin_deg(line1, line2, jd, sun):
    """The depth of the umbra cone at the satellite (degrees), from python3-sgp4's state and
    ephem's Sun: positive inside the shadow. Rows close to its edge are not compared."""
    sat = Satrec.twoline2rv(line1, line2, WGS72)
    error, r, _ = sat.sgp4(jd, 0.0)
    assert error == 0
    rs = math.sqrt(sum(x * x for x in r))
    dist = sun.earth_distance * 149597870.691
    s = [dist * math.cos(sun.dec) * math.cos(sun.ra), dist * math.cos(sun.dec) * math.sin(sun.ra),
         dist * math.sin(sun.dec)]
    to_sun = [a - b for a, b in zip(s, r)]
    earth_semi = math.asin(min(1.0, 6378.135 / rs))
    sun_semi = math.asin(696000.0 / math.sqrt(sum(x * x for x in to_sun)))
    cosd = -sum(a * b for a, b in zip(s, r)) / (dist * rs)
    delta = math.acos(max(-1.0, min(1.0, cosd)))
    return math.degrees(earth_semi - sun_semi - delta)


def geodetic(position):
    """Geodetic latitude (degrees) and height (km) of a position (km) above the WGS-84
    ellipsoid on the models' equatorial radius, in Heikkinen's closed form."""
    a = 6378.135
    e2 = 0.006694379990141316
    b = a * math.sqrt(1.0 - e2)
    x, y, z = position
    p = math.hypot(x, y)
    ep2 = (a * a - b * b) / (b * b)
    f = 54.0 * b * b * z * z
    g = p * p + (1.0 - e2) * z * z - e2 * (a * a - b * b)
    c = e2 * e2 * f * p * p / (g ** 3)
    s = (1.0 + c + math.sqrt(c * c + 2.0 * c)) ** (1.0 / 3.0)
    k = s + 1.0 + 1.0 / s
    pp = f / (3.0 * k * k * g * g)
    q = math.sqrt(1.0 + 2.0 * e2 * e2 * pp)
    r0 = -(pp * e2 * p) / (1.0 + q) + math.sqrt(
        0.5 * a * a * (1.0 + 1.0 / q) - pp * (1.0 - e2) * z * z / (q * (1.0 + q)) - 0.5 * pp * p * p)
    u = math.sqrt((p - e2 * r0) ** 2 + z * z)
    v = math.sqrt((p - e2 * r0) ** 2 + (1.0 - e2) * z * z)
    z0 = b * b * z / (a * v)
    return math.degrees(math.atan((z + ep2 * z0) / p)), u * (1.0 - b * b / (a * v))


def look_rows():
    rows = []
    for name, (line1, line2) in SETS.items():
        sat = ephem.readtle(name, line1, line2)
        epoch = Satrec.twoline2rv(line1, line2, WGS72)
        epoch_jd = epoch.jdsatepoch + epoch.jdsatepochF
        for site in SITES:
            for days in LOOK_DAYS[name]:
                # Whole seconds: the full position takes a clock time.
                jd = round((epoch_jd + days) * 86400.0) / 86400.0
                o = observer(site, ephem.Date(jd - DUBLIN_JD))
                sat.compute(o)
                sun = ephem.Sun(o)
                margin = shadow_margin_deg(line1, line2, jd, sun)
                # ephem's sub-latitude is geocentric: the geodetic one and the height come
                # from python3-sgp4's position, checked against ephem's first.
                error, position, _ = epoch.sgp4(jd, 0.0)
                assert error == 0
                geocentric = math.degrees(math.atan2(position[2], math.hypot(position[0], position[1])))
                assert abs(geocentric - math.degrees(sat.sublat)) < 1e-3, (name, jd)
                latitude, height = geodetic(position)
                assert abs(height - sat.elevation / 1000.0) < 1.0, (name, jd, height)
                rows.append("look %s %s %.8f %.6f %.6f %.4f %.6f %.6f %.4f %d %.3f" % (
                    name, site, jd, math.degrees(sat.az), math.degrees(sat.alt), sat.range / 1000.0,
                    latitude, -math.degrees(sat.sublong), height, 1 if sat.eclipsed else 0, margin))
    return rows


def pass_rows(name, site, start, days):
    line1, line2 = SETS[name]
    sat = ephem.readtle(name, line1, line2)
    o = observer(site, ephem.Date(start))
    end = ephem.Date(start) + days
    rows = []
    while True:
        rise, _, _, highest, set_, _ = o.next_pass(sat)
        if rise is None or rise > end:
            break
        saved = o.date
        eclipsed = []
        for instant in (rise, set_):
            o.date = instant
            sat.compute(o)
            eclipsed.append(1 if sat.eclipsed else 0)
        o.date = saved
        rows.append("pass %s %s %.8f %.8f %.3f %d %d" % (name, site, rise + DUBLIN_JD, set_ + DUBLIN_JD,
                                                         math.degrees(highest), eclipsed[0], eclipsed[1]))
        o.date = set_ + ephem.minute
    return rows


def separation_at(sat, moon, o, dublin):
    o.date = dublin
    sat.compute(o)
    moon.compute(o)
    return math.degrees(float(ephem.separation((sat.ra, sat.dec), (moon.ra, moon.dec))))


def golden_minimum(f, lo, hi, precision):
    g = (math.sqrt(5.0) - 1.0) / 2.0
    while hi - lo > precision:
        a = hi - g * (hi - lo)
        b = lo + g * (hi - lo)
        if f(a) < f(b):
            hi = b
        else:
            lo = a
    return 0.5 * (lo + hi)


def moon_transit_row(name, site, start, days):
    """The least topocentric separation of the satellite from the Moon over `days`: every
    local minimum of samples 10 s apart refined by golden sections to a hundredth of a
    second, the least kept."""
    line1, line2 = SETS[name]
    sat = ephem.readtle(name, line1, line2)
    moon = ephem.Moon()
    o = observer(site, ephem.Date(start))
    step = 10.0 / 86400.0
    t0 = float(ephem.Date(start))
    samples = [separation_at(sat, moon, o, t0 + i * step) for i in range(int(days / step))]
    best_t, best_sep = None, 1e9
    for i in range(1, len(samples) - 1):
        if samples[i] <= samples[i - 1] and samples[i] <= samples[i + 1] and samples[i] < 30.0:
            t = golden_minimum(lambda x: separation_at(sat, moon, o, x), t0 + (i - 1) * step,
                               t0 + (i + 1) * step, 0.01 / 86400.0)
            sep = separation_at(sat, moon, o, t)
            if sep < best_sep:
                best_t, best_sep = t, sep
    assert best_sep < 10.0, best_sep
    return "moon %s %s %.8f %.6f" % (name, site, best_t + DUBLIN_JD, best_sep)


def visible_transit_row(name, start, days):
    """A transit of the Moon that a site sees with the satellite above the horizon: every
    7.5 minutes from `start`, the point of the Earth where the line from the Moon through
    the satellite comes down is taken as the site; the first with the satellite at 25
    degrees or more, within half a degree of the Moon, and lit at the rise or the set of
    its pass, is refined by golden sections to a hundredth of a second."""
    line1, line2 = SETS[name]
    sat = ephem.readtle(name, line1, line2)
    rec = Satrec.twoline2rv(line1, line2, WGS72)
    t0 = float(ephem.Date(start)) + DUBLIN_JD
    for i in range(int(days * 24 * 8)):
        jd = t0 + i / (24.0 * 8.0)
        error, r, _ = rec.sgp4(jd, 0.0)
        assert error == 0
        moon = ephem.Moon()
        moon.compute(ephem.Date(jd - DUBLIN_JD))
        dist = moon.earth_distance * 149597870.691
        m = [dist * math.cos(moon.g_dec) * math.cos(moon.g_ra), dist * math.cos(moon.g_dec) * math.sin(moon.g_ra),
             dist * math.sin(moon.g_dec)]
        d = [a - b for a, b in zip(r, m)]
        norm = math.sqrt(sum(x * x for x in d))
        d = [x / norm for x in d]
        b = 2.0 * sum(a * c for a, c in zip(r, d))
        c = sum(x * x for x in r) - 6378.0 ** 2
        if b * b - 4.0 * c < 0.0:
            continue
        k = (-b - math.sqrt(b * b - 4.0 * c)) / 2.0
        p = [a + k * e for a, e in zip(r, d)]
        greenwich = ephem.Observer()
        greenwich.date = ephem.Date(jd - DUBLIN_JD)
        lat = math.degrees(math.asin(p[2] / 6378.0))
        lon = (math.degrees(math.atan2(p[1], p[0]) - float(greenwich.sidereal_time())) + 180.0) % 360.0 - 180.0
        SITES["transit"] = (round(lat, 4), round(lon, 4), 0.0)
        o = observer("transit", ephem.Date(jd - DUBLIN_JD))
        sat.compute(o)
        if math.degrees(sat.alt) < 25.0 or separation_at(sat, ephem.Moon(), o, jd - DUBLIN_JD) > 0.5:
            continue
        o.date = ephem.Date(jd - DUBLIN_JD - 0.02)
        rise, _, _, _, set_, _ = o.next_pass(sat)
        lit = []
        for instant in (rise, set_):
            o.date = instant
            sat.compute(o)
            lit.append(not sat.eclipsed)
        if not any(lit):
            continue
        moon = ephem.Moon()
        t = golden_minimum(lambda x: separation_at(sat, moon, o, x), jd - DUBLIN_JD - 0.005, jd - DUBLIN_JD + 0.005,
                           0.01 / 86400.0)
        return "transit %s transit %.8f %.6f" % (name, t + DUBLIN_JD, separation_at(sat, moon, o, t))
    raise AssertionError("no visible transit")


def write_observer_geometry():
    out = []
    for name, (line1, line2) in SETS.items():
        out.append("set %s" % name)
        out.append(line1)
        out.append(line2)
    for site, (lat, lon, height) in SITES.items():
        out.append("site %s %.4f %.4f %.1f" % (site, lat, -lon, height))
    out.extend(look_rows())
    out.extend(pass_rows("iss", "london", PASS_START, PASS_DAYS))
    out.extend(pass_rows("circ2000", "london", PASS_START, PASS_DAYS))
    out.append(moon_transit_row("iss", "sydney", "2008/9/20 12:00:00", 4.0))
    out.append(visible_transit_row("iss", "2008/9/21 00:00:00", 6.0))
    lat, lon, height = SITES["transit"]
    out.append("site transit %.4f %.4f %.1f" % (lat, -lon, height))
    header = [
        "What an observer sees of a few element sets, computed with python3-ephem %s" % ephem.__version__,
        "(LGPL; its own SGP4 on the same element lines, pressure 0: no refraction).",
        "Written by tools/make_satellite_fixtures.py; do not edit by hand.",
        "",
        "set <name>, then element lines 1 and 2.",
        "site <name> <latitude N> <longitude W> <height m>.",
        "look <set> <site> <jd UT> <azimuth> <elevation> <range km> <sub-latitude>",
        "  <sub-longitude W> <height km> <eclipsed 0|1> <umbra depth, degrees, + inside>;",
        "  the geodetic sub-latitude and the height from python3-sgp4's position (Heikkinen's",
        "  closed form), its geocentric latitude checked against ephem's within 0.001 degree.",
        "pass <set> <site> <AOS jd UT> <LOS jd UT> <greatest elevation> <eclipsed at AOS 0|1>",
        "  <eclipsed at LOS 0|1>: the passes beginning from 2008-09-21 0h UT over two days",
        "  (ephem's next_pass, horizon 0).",
        "moon <set> <site> <jd UT> <separation degrees>: the least topocentric separation",
        "  of the satellite from the Moon between 2008-09-20 12h and 09-24 12h UT.",
        "transit <set> <site> <jd UT> <separation degrees>: the first transit of the Moon from",
        "  2008-09-21 0h UT that the site \"transit\" (chosen under the satellite's line to the",
        "  Moon) sees with the satellite above 25 degrees and lit at its rise or set.",
    ]
    print("wrote", os.path.relpath(write_fixture("observer_geometry.txt", header, out), ROOT))


if __name__ == "__main__":
    main()
