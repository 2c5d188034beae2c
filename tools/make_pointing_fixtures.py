#!/usr/bin/python3
"""Writes the reference the pointing place tests compare against:

  tests/data/catalog/pointing_place_erfa.txt  python3-erfa 2.0: bright stars' J2000.0
      places taken to where a telescope points at a site and a local instant (atco13: the
      light's deflection, the annual aberration, precession and nutation, the Earth's
      rotation and the refraction of the site's temperature and pressure), with the right
      ascension from the true equinox by the equation of the origins.

Run:  /usr/bin/python3 tools/make_pointing_fixtures.py
"""
import math
import os

import erfa

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "catalog", "pointing_place_erfa.txt")

# name, ra2000 (hours), dec2000 (deg)
STARS = [
    ("Betelgeuse", 5.919529266666667, 7.407064),
    ("Vega", 18.615648986, 38.78368896),
    ("Sirius", 6.752481, -16.716116),
    ("Canopus", 6.399199, -52.695661),
    ("Polaris", 2.530301, 89.264109),
    ("Arcturus", 14.261020, 19.182410),
]
# name, latitude, longitude (east), height (m), zone (minutes), temperature (C), pressure (mbar)
SITES = [
    ("Paris", 48.85, 2.35, 35, 60, 5, 1013),
    ("Sydney", -33.87, 151.21, 40, 600, 20, 1008),
    ("Denver", 39.74, -104.99, 1609, -420, -5, 835),
    ("Tromso", 69.65, 18.96, 10, 60, -15, 1000),
]
# local instants (year, month, day, hour, minute)
INSTANTS = [(2025, 1, 15, 21, 0), (2026, 7, 4, 23, 30), (2019, 10, 20, 4, 15)]
LOWEST = 15.0  # degrees: above it both refraction formulas agree to a few arc seconds


def main():
    rows = []
    for site in SITES:
        name, lat, lon, height, zone, temp, pressure = site
        for (y, mo, d, h, mi) in INSTANTS:
            # The local civil time less the zone, taken as UTC with UT1 = UTC.
            u1, u2 = erfa.dtf2d("UTC", y, mo, d, 0, 0, 0.0)
            u2 += (h * 60 + mi - zone) / 1440.0
            for star, ra, dec in STARS:
                aob, zob, hob, dob, rob, eo = erfa.atco13(
                    math.radians(ra * 15.0), math.radians(dec), 0.0, 0.0, 0.0, 0.0, u1, u2, 0.0,
                    math.radians(lon), math.radians(lat), float(height), 0.0, 0.0, float(pressure), float(temp),
                    0.0, 0.55)
                altitude = 90.0 - math.degrees(zob)
                if altitude < LOWEST:
                    continue
                ra_of_date = math.degrees(erfa.anp(rob - eo)) / 15.0
                rows.append("%s %.9f %.8f %s %.4f %.4f %d %d %d %d %d %d %d %d %d "
                            "%.9f %.8f %.6f %.6f" % (
                                star, ra, dec, name, lat, lon, height, zone, temp, pressure, y, mo, d, h, mi,
                                ra_of_date, math.degrees(dob), altitude, math.degrees(aob) % 360.0))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("# Where a telescope points for a star, by python3-erfa %s (tools/make_pointing_fixtures.py):\n"
                % erfa.__version__)
        f.write("# atco13 of the J2000.0 place at the local instant (UTC = UT1 = local time less the zone,\n"
                "# relative humidity 0), the right ascension from the true equinox (rob - eo).\n")
        f.write("# star ra2000 (hours) dec2000 (deg) | site latitude longitude (east) height (m) zone (minutes)\n"
                "# temperature (C) pressure (mbar) | year month day hour minute (local) |\n"
                "# ra dec observed, refracted (hours, deg) | altitude azimuth (deg, from north through east)\n")
        for row in rows:
            f.write(row + "\n")


if __name__ == "__main__":
    main()
