#!/usr/bin/python3
"""Writes tests/data/satellites/pass_culminations.txt: every pass of a few element sets over
a few sites, with its rise, its set and its highest point, from python3-sgp4 (Debian's
python3-sgp4, MIT licence) and the observer geometry written out below; and
tests/data/satellites/pass_orbits.txt: a table of orbits of every kind as element lines, the
sites at seven latitudes and the three-day windows the pass search is matched over against
a one-second scan of the program's own orbit model (the scan runs in the test).

The sets are cases of the SGP4 verification set (also in sgp4_verification.txt): an
eccentric orbit (Vanguard 1, where the middle of a pass lies far below its highest point),
a sun-synchronous one (CBERS 2, whose passes lie close together in some nights) and a
decaying low one (29238). The site is turned into an ECEF position on the WGS-84 shape with
the propagator's equatorial radius (6378.135 km), the TEME position turned by the mean
sidereal angle (IAU 1982), and the elevation taken from the geodetic normal with no
refraction: the observer model of the program, built here from python3-sgp4's positions.

Each pass is found by sampling the elevation every 10 seconds, its rise and set bisected
to a millisecond and its highest point found to a millisecond by bisection on the slope
between the two samples beside the highest one.

python3-sgp4 is not a build dependency: the tests read the committed file. Install it with
`apt-get install python3-sgp4` to run this script.

The orbits of the table are made with python3-sgp4's sgp4init from their shape (height of
perigee, eccentricity, inclination, the argument of perigee that puts the apogee over the
north, the south or the equator) and written out by its TLE exporter, so that they read as
element sets from a catalogue do: low orbits at four inclinations, a sun-synchronous and a
retrograde one, eccentricities 0.2, 0.35 and 0.45 with a perigee some 250 km up (0.45 is about
the most a set of under 225 minutes can have above the ground), 0.7 and Molniya (deep-space
sets, which the program refuses), a geostationary and a drifting near-geostationary set, a
set that comes down within its window, one searched 120 days after its epoch, and two of e
0.19 (Vanguard 1, and one whose perigee is further up) from the 7th of July 2000 in Sydney.

Run:  /usr/bin/python3 tools/make_satellite_pass_fixtures.py
"""

import math
import os

from sgp4.api import WGS72, Satrec
from sgp4.exporter import export_tle

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "satellites", "pass_culminations.txt")
ORBITS_OUT = os.path.join(ROOT, "tests", "data", "satellites", "pass_orbits.txt")

SETS = {
    "00005": ("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
              "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"),
    "28057": ("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
              "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"),
    "29238": ("1 29238U 06022G   06177.28732010  .00766286  10823-4  13334-2 0   101",
              "2 29238  51.5595 213.7903 0202579  95.2503 267.9010 15.73823839  1061"),
}

# name: latitude (north), longitude (east), height (m).
SITES = {
    "paris": (48.8566, 2.3522, 35.0),
    "sydney": (-33.8688, 151.2093, 58.0),
    "quito": (-0.1807, -78.4678, 2850.0),
}

# set, site, first day (UT, Julian day at 0h), days.
RUNS = [
    ("28057", "paris", 2453913.5, 1.0),    # 2006-06-27
    ("28057", "paris", 2453919.5, 1.0),    # 2006-07-03, past the SGP range of the program
    ("00005", "sydney", 2451723.5, 1.0),   # 2000-06-28
    ("00005", "sydney", 2451729.5, 1.0),   # 2000-07-04
    ("29238", "quito", 2453913.5, 1.0),    # 2006-06-27
    ("29238", "sydney", 2453913.5, 1.0),
]

A = 6378.135
E2 = 0.006694379990141316
STEP = 10.0 / 86400.0


def site_ecef(site):
    lat, lon, height = SITES[site]
    phi, lam, h = math.radians(lat), math.radians(lon), height / 1000.0
    n = A / math.sqrt(1.0 - E2 * math.sin(phi) ** 2)
    return ((n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1.0 - E2) + h) * math.sin(phi)), phi, lam


def gmst(jd):
    ut = (jd + 0.5) % 1.0
    t = (jd - ut - 2451545.0) / 36525.0
    g = 24110.54841 + t * (8640184.812866 + t * (0.093104 - 6.2e-6 * t))
    return ((g + 86636.555366976 * ut) % 86400.0) * 2.0 * math.pi / 86400.0


def elevation(sat, site, jd):
    whole = math.floor(jd)
    error, r, _ = sat.sgp4(whole, jd - whole)
    if error != 0:
        raise RuntimeError("no position at %.6f (error %d)" % (jd, error))
    theta = gmst(jd)
    x = r[0] * math.cos(theta) + r[1] * math.sin(theta)
    y = -r[0] * math.sin(theta) + r[1] * math.cos(theta)
    z = r[2]
    (sx, sy, sz), phi, lam = site
    dx, dy, dz = x - sx, y - sy, z - sz
    up = (math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi))
    rho = math.sqrt(dx * dx + dy * dy + dz * dz)
    return math.degrees(math.asin((dx * up[0] + dy * up[1] + dz * up[2]) / rho))


def bisect(f, lo, hi):
    flo = f(lo)
    while hi - lo > 0.001 / 86400.0:
        mid = 0.5 * (lo + hi)
        if (f(mid) > 0.0) == (flo > 0.0):
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def culmination(f, lo, hi):
    """The highest point of f between lo and hi (one maximum there): bisection on the sign
    of the slope, taken over half a millisecond."""
    h = 0.0005 / 86400.0
    while hi - lo > 0.001 / 86400.0:
        mid = 0.5 * (lo + hi)
        if f(mid + h) > f(mid - h):
            lo = mid
        else:
            hi = mid
    x = 0.5 * (lo + hi)
    return x, f(x)


def passes(name, site_name, start, days):
    sat = Satrec.twoline2rv(SETS[name][0], SETS[name][1], WGS72)
    site = site_ecef(site_name)
    f = lambda jd: elevation(sat, site, jd)
    rows = []
    count = int(round(days / STEP))
    samples = [(start + k * STEP, f(start + k * STEP)) for k in range(count + 1)]
    k = 0
    while k < count:
        if samples[k][1] <= 0.0 < samples[k + 1][1]:
            aos = bisect(f, samples[k][0], samples[k + 1][0])
            j = k + 1
            while j < count and samples[j + 1][1] > 0.0:
                j += 1
            if j >= count:
                break  # the pass runs past the window
            los = bisect(f, samples[j][0], samples[j + 1][0])
            top = max(range(k + 1, j + 1), key=lambda i: samples[i][1])
            when, highest = culmination(f, samples[top - 1][0], samples[top + 1][0])
            rows.append("culmination %s %s %.8f %.8f %.3f %.8f" % (name, site_name, aos, when, highest, los))
            k = j + 1
        else:
            k += 1
    return rows


# The orbit table. name: (catalogue number, perigee height km, eccentricity, inclination,
# argument of perigee, node, mean anomaly (degrees), ndot/2 (rev/day^2), bstar, epoch (UT
# Julian day)); or the mean motion itself (rev/day) in place of the perigee height as
# ("rev", n).
TABLE_EPOCH = 2454730.5  # 2008-09-21 0h UT
FAR_EPOCH = TABLE_EPOCH - 120.0
JULY_EPOCH = 2451731.5  # 2000-07-06 0h UT
ORBITS = {
    "leo28": (90101, 540.0, 0.0003, 28.47, 90.0, 120.0, 10.0, 0.00001, 2.0e-5, TABLE_EPOCH),
    "leo52": (90102, 350.0, 0.0007, 51.64, 130.0, 247.0, 325.0, 0.00004, 1.1e-4, TABLE_EPOCH),
    "leo70": (90103, 1150.0, 0.0010, 70.00, 45.0, 10.0, 200.0, 0.0, 1.0e-5, TABLE_EPOCH),
    "leo90": (90104, 780.0, 0.0005, 90.00, 270.0, 300.0, 90.0, 0.0, 1.0e-5, TABLE_EPOCH),
    "sunsync": (90105, 690.0, 0.0012, 98.20, 80.0, 170.0, 280.0, 0.000003, 4.0e-5, TABLE_EPOCH),
    "retro": (90106, 600.0, 0.0100, 143.00, 200.0, 40.0, 10.0, 0.00002, 1.0e-4, TABLE_EPOCH),
    "e20": (90107, 250.0, 0.20, 30.00, 90.0, 60.0, 0.0, 0.0001, 3.0e-4, TABLE_EPOCH),
    "e35": (90108, 250.0, 0.35, 46.00, 270.0, 200.0, 10.0, 0.00005, 2.0e-4, TABLE_EPOCH),
    "e45": (90109, 270.0, 0.45, 28.50, 180.0, 100.0, 180.0, 0.00002, 1.0e-4, TABLE_EPOCH),
    "e70": (90110, 250.0, 0.70, 7.00, 180.0, 80.0, 0.0, 0.0, 1.0e-4, TABLE_EPOCH),
    "molniya": (90111, ("rev", 2.00613), 0.72, 63.40, 270.0, 330.0, 0.0, 0.0, 0.0, TABLE_EPOCH),
    "geo": (90112, ("rev", 1.00271), 0.0002, 0.05, 0.0, 75.0, 280.0, 0.0, 0.0, TABLE_EPOCH),
    "neargeo": (90113, ("rev", 1.01000), 0.0010, 4.00, 0.0, 75.0, 280.0, 0.0, 0.0, TABLE_EPOCH),
    "decaying": (90114, ("rev", 16.30000), 0.0010, 51.60, 0.0, 120.0, 0.0, 0.2, 5.0e-4, TABLE_EPOCH),
    "farepoch": (90115, 400.0, 0.0006, 51.64, 130.0, 247.0, 325.0, 0.00001, 3.0e-5, FAR_EPOCH),
    "e19": (90116, 500.0, 0.19, 63.40, 180.0, 62.0, 118.0, 0.0, 1.0e-4, JULY_EPOCH),
}
# name: latitude (north), longitude (east), height (m).
ORBIT_SITES = {
    "lat0": (0.0, -78.47, 2850.0),
    "lat35n": (35.0, 139.7, 40.0),
    "lat35s": (-35.0, 149.1, 580.0),
    "lat65n": (65.0, -18.0, 20.0),
    "lat65s": (-65.0, 64.0, 10.0),
    "lat78n": (78.0, 15.6, 10.0),
    "lat78s": (-78.0, 166.7, 30.0),
    "sydney": (-33.8688, 151.2093, 58.0),
}
ORBIT_DAYS = 3.0
SYDNEY_JULY_7 = JULY_EPOCH + 14.0 / 24.0  # 2000-07-07 0h in Sydney (UT + 10 h)
# The first day of each set's window: its epoch's, but for those searched far from it.
WINDOW_FROM = {"farepoch": TABLE_EPOCH, "e19": SYDNEY_JULY_7, "00005": SYDNEY_JULY_7}
MU = 398600.8  # km^3/s^2, WGS-72


def orbit_lines(name):
    number, perigee, e, incl, argp, node, anomaly, ndot, bstar, epoch = ORBITS[name]
    if isinstance(perigee, tuple):
        n = perigee[1] * 2.0 * math.pi / 1440.0
    else:
        a = (A + perigee) / (1.0 - e)
        n = math.sqrt(MU / a ** 3) * 60.0
    sat = Satrec()
    sat.sgp4init(WGS72, "i", number, epoch - 2433281.5, bstar, ndot * 2.0 * math.pi / 1440.0 ** 2, 0.0, e,
                 math.radians(argp), math.radians(incl), math.radians(anomaly), n, math.radians(node))
    sat.classification = "U"
    sat.intldesg = "%02d%03dA" % (sat.epochyr % 100, number - 90000)
    sat.revnum = 100
    sat.elnum = 999
    sat.ephtype = 0
    line1, line2 = export_tle(sat)
    # The lines read back as the same orbit.
    back = Satrec.twoline2rv(line1, line2, WGS72)
    if abs(back.ecco - e) > 1e-7 or abs(back.no_kozai - n) > 1e-8 * n:
        raise RuntimeError("%s does not read back" % name)
    return line1, line2


def orbit_table():
    out = [
        "# Orbits of every kind as element lines, sites at seven latitudes and the windows over",
        "# which the pass search is matched against a one-second scan of the program's own orbit",
        "# model. Written by tools/make_satellite_pass_fixtures.py; do not edit by hand.",
        "#",
        "# set <name>, then element lines 1 and 2.",
        "# site <name> <latitude N> <longitude W> <height m>.",
        "# window <set> <site> <from jd UT> <to jd UT>.",
    ]
    for name in ORBITS:
        out += ["set " + name] + list(orbit_lines(name))
    out += ["set 00005"] + list(SETS["00005"])
    for name, (lat, lon, height) in ORBIT_SITES.items():
        out.append("site %s %.4f %.4f %.1f" % (name, lat, -lon, height))
    for name, orbit in list(ORBITS.items()) + [("00005", None)]:
        start = WINDOW_FROM[name] if name in WINDOW_FROM else math.floor(orbit[9] - 0.5) + 0.5
        for site in ORBIT_SITES:
            out.append("window %s %s %.8f %.8f" % (name, site, start, start + ORBIT_DAYS))
    return out


def main():
    with open(ORBITS_OUT, "w", encoding="ascii") as f:
        f.write("\n".join(orbit_table()) + "\n")
    print("wrote", ORBITS_OUT)
    out = [
        "# The passes of a few element sets over a few sites, from python3-sgp4's positions",
        "# and the observer model (WGS-84 shape on 6378.135 km, IAU 1982 sidereal angle, no",
        "# refraction). Written by tools/make_satellite_pass_fixtures.py; do not edit by hand.",
        "#",
        "# set <name>, then element lines 1 and 2.",
        "# site <name> <latitude N> <longitude W> <height m>.",
        "# window <set> <site> <from jd UT> <to jd UT>: every pass wholly inside is listed.",
        "# culmination <set> <site> <AOS jd UT> <culmination jd UT> <culmination elevation> <LOS jd UT>",
    ]
    for name, (line1, line2) in SETS.items():
        out += ["set " + name, line1, line2]
    for name, (lat, lon, height) in SITES.items():
        out.append("site %s %.4f %.4f %.1f" % (name, lat, -lon, height))
    for name, site, start, days in RUNS:
        out.append("window %s %s %.8f %.8f" % (name, site, start, start + days))
        out += passes(name, site, start, days)
    with open(OUT, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", OUT)


if __name__ == "__main__":
    main()
