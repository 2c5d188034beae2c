#!/usr/bin/python3
"""Writes the reference values that the altitude-at-transit tests compare with, from
python3-ephem (an implementation independent of ours):

  tests/data/objects/transit_altitude_ephem.txt
      the transit of the Sun, the Moon and the planets on a local date at a site, and the
      body's altitude at that instant: geocentric (its apparent geocentric place of date
      with the apparent sidereal time, as the program's readouts give it in the geocentric
      coordinate modes) and topocentric (the place seen from the site at height 0), both
      without refraction (ephem's pressure 0). The Moon every day of 2026 at Paris, where
      its place at an evening hour misses its culmination by up to 6 degrees, and every body
      on dates of 2026-2027 at sites north and south, Tromso and Longyearbyen among them.
      The transit is ephem's first after local midnight within the date, "-" when the date
      has none (the Moon misses one about once a month); "down" when the body stays below
      the horizon all day (the polar night, the Moon far south of the equator in the
      north), then with no altitudes.

Run:  /usr/bin/python3 tools/make_transit_altitude_fixtures.py
"""

import math
import os

import ephem

from fixture_rows import fixture_writer

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "objects")
write = fixture_writer(OUT)

BODIES = [
    (0, ephem.Sun), (1, ephem.Moon), (2, ephem.Mercury), (3, ephem.Venus), (4, ephem.Mars),
    (5, ephem.Jupiter), (6, ephem.Saturn), (7, ephem.Uranus), (8, ephem.Neptune), (9, ephem.Pluto),
]

# name, latitude, longitude (east positive), zone offset in minutes (local minus UT).
PARIS = ("Paris", 48.85, 2.35, 60)
SITES = [
    PARIS,
    ("Sydney", -33.87, 151.21, 600),
    ("Quito", -0.18, -78.47, -300),
    ("Tromso", 69.65, 18.96, 60),
    ("Longyearbyen", 78.22, 15.65, 60),
]


def fmt(x):
    return "%.10g" % x


def observer_at(site):
    o = ephem.Observer()
    o.lat, o.lon = str(site[1]), str(site[2])
    o.elevation = 0
    o.pressure = 0
    return o


def stays_down(o, body, midnight):
    """Whether the body's centre stays below the horizon over the whole local day (sampled
    every ten minutes and at ephem's transit)."""
    times = [midnight + k / 144.0 for k in range(145)]
    o.date = midnight
    try:
        times.append(o.next_transit(body))
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        pass
    for t in times:
        if t > midnight + 1:
            continue
        o.date = t
        body.compute(o)
        if body.alt > 0:
            return False
    return True


def row(site, y, m, d, index, make):
    name, lat, lon, zone = site
    o = observer_at(site)
    midnight = ephem.Date(ephem.Date((y, m, d)) - zone / 1440.0)
    body = make()
    words = [name, fmt(lat), fmt(lon), "%d" % zone, "%d %d %d" % (y, m, d), "%d" % index]
    if stays_down(o, body, midnight):
        return words + ["down", "-", "-"]
    o.date = midnight
    t = o.next_transit(body)
    hours = (t - midnight) * 24.0
    if hours >= 24.0:
        return words + ["-", "-", "-"]
    o.date = t
    body.compute(o)
    topocentric = math.degrees(body.alt)
    lst, phi = o.sidereal_time(), o.lat
    h = lst - body.g_ra
    geocentric = math.degrees(math.asin(math.sin(phi) * math.sin(body.g_dec)
                                        + math.cos(phi) * math.cos(body.g_dec) * math.cos(h)))
    return words + ["%.5f" % hours, "%.4f" % geocentric, "%.4f" % topocentric]


def main():
    rows = []
    start = ephem.Date((2026, 1, 1))
    for k in range(365):
        y, m, d = ephem.Date(start + k).triple()
        rows.append(row(PARIS, y, m, int(d), 1, ephem.Moon))
    for site in SITES:
        for month in range(1, 25, 2):
            y, m = 2026 + (month - 1) // 12, (month - 1) % 12 + 1
            d = 1 + (7 * month) % 28
            for index, make in BODIES:
                rows.append(row(site, y, m, d, index, make))
    write("transit_altitude_ephem.txt",
          ["Altitude at transit from python3-ephem %s (tools/make_transit_altitude_fixtures.py)." % ephem.__version__,
           "site latitude longitude(east) zone(min) year month day body(0 Sun, 1 Moon, 2 Mercury .. 9 Pluto);",
           "transit (hours after local midnight; '-' none on the date, 'down' below the horizon all day);",
           "altitude at transit (deg): geocentric apparent, topocentric (height 0); no refraction."], rows)


if __name__ == "__main__":
    main()
