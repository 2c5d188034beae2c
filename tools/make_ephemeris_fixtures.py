#!/usr/bin/python3
"""Writes the reference values that the planet position, rise and set and lunar phase tests
compare with, all from python3-ephem (an implementation independent of ours):

  tests/data/astro/planets_ephem.txt     apparent places of the Sun, the Moon and the planets
      1950-2050, geocentric and topocentric, with distance, magnitude, illuminated
      fraction, apparent diameter and elongation;
  tests/data/astro/rise_set_ephem.txt    Sun rise, transit, set and end of astronomical
      twilight, Moon rise, transit and set at six sites;
  tests/data/astro/moon_phases_ephem.txt instants of the four principal phases 1950-2050;
  tests/data/astro/planet_series_erfa.txt heliocentric ecliptic places of date of the planets:
      python3-erfa's plan94 rotated by ecm06 (Mercury to Neptune), ephem's Pluto;
  tests/data/astro/rise_set_grazing_ephem.txt  the Moon's rise and set at Tromso and at 78 to
      82 degrees north and south over two seasons of 2024, and the Sun's crossings of -6, -12
      and -18 degrees on the days around those on which its lowest point is that altitude;
  tests/data/planets/rise_set_ephem.txt  rise, transit and set of the Sun, the Moon and the
      planets at five sites (the planet assistant's Rise&Set table, ObjectInfo and the home
      form's panel);
  tests/data/astro/rise_set_zenith_ephem.txt  rise, transit and set of the Sun, the Moon and
      the planets on the days of 2020-2029 they culminate within a degree of the zenith at
      four tropical sites.

Run:  /usr/bin/python3 tools/make_ephemeris_fixtures.py
"""

import math
import os
import random

import ephem
import erfa
import numpy as np

from fixture_rows import fixture_writer

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "astro")
write = fixture_writer(OUT)
DJD_EPHEM = 2415020.0  # ephem dates count days from this Julian day

BODIES = [
    (0, ephem.Sun), (1, ephem.Moon), (2, ephem.Mercury), (3, ephem.Venus), (4, ephem.Mars),
    (5, ephem.Jupiter), (6, ephem.Saturn), (7, ephem.Uranus), (8, ephem.Neptune), (9, ephem.Pluto),
]

# name, latitude, longitude (east positive), zone offset in minutes (local minus UT).
SITES = [
    ("London", 51.4769, -0.0005, 0),
    ("Boston", 42.3333, -71.0833, -300),
    ("Sydney", -33.8688, 151.2093, 600),
    ("Tromso", 69.6492, 18.9553, 60),
    ("Tokyo", 35.6762, 139.6503, 540),
    ("Auckland", -36.8485, 174.7633, 720),
]


def fmt(x):
    return "%.10g" % x


def planets(rng):
    rows = []
    for _ in range(36):
        y = rng.randint(1950, 2049)
        mo = rng.randint(1, 12)
        d = rng.randint(1, 28)
        h, mi, s = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)
        date = ephem.Date((y, mo, d, h, mi, s))
        dt = ephem.delta_t(date)
        site = SITES[rng.randrange(len(SITES))]
        observer = ephem.Observer()
        observer.lat = str(site[1])
        observer.lon = str(site[2])
        observer.elevation = 0
        observer.pressure = 0
        observer.date = date
        for index, make in BODIES:
            body = make()
            body.compute(date)
            sun_distance = body.sun_distance if index != 0 else 0.0
            common = [body.earth_distance, body.mag, body.phase / 100.0, body.size / 60.0,
                      abs(math.degrees(body.elong)) if index != 0 else 0.0, sun_distance]
            rows.append(["%d %d %d %d %d %d" % (y, mo, d, h, mi, s), "%d" % index, "geo", "0 0",
                         fmt(dt), fmt(math.degrees(body.g_ra) / 15.0), fmt(math.degrees(body.g_dec))]
                        + [fmt(v) for v in common] + ["0 0"])
            if index in (0, 1, 4):  # the site shows on the Moon; the Sun and Mars show both branches
                body.compute(observer)
                rows.append(["%d %d %d %d %d %d" % (y, mo, d, h, mi, s), "%d" % index, "topo",
                             "%s %s" % (fmt(site[1]), fmt(site[2])), fmt(dt),
                             fmt(math.degrees(body.ra) / 15.0), fmt(math.degrees(body.dec))]
                            + [fmt(v) for v in common]
                            + [fmt(math.degrees(body.alt)), fmt(math.degrees(body.az))])
    write("planets_ephem.txt",
          ["Apparent places of date from python3-ephem %s (tools/make_ephemeris_fixtures.py)." % ephem.__version__,
           "UT: year month day hour minute second; body index; geo or topo; site latitude and",
           "longitude (east positive, height 0); ephem's Delta T (s); right ascension (hours);",
           "declination (deg); distance from the Earth (AU); magnitude; illuminated fraction;",
           "diameter (arc minutes); elongation (deg); distance from the Sun (AU); topo rows:",
           "altitude and azimuth (deg, unrefracted, from north through east), else 0 0."], rows)


def event_hours(finder, body, observer, midnight_ut, **kw):
    """Hours after local midnight of the first event of the local day, or None."""
    observer.date = midnight_ut
    try:
        t = finder(body, **kw)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    hours = (t - midnight_ut) * 24.0
    return hours if hours < 24.0 else None


def rise_set_words(body, observer, midnight_ut, **kw):
    """Rise and set words of the local day: hours, '-' for none that day, or "up" ("down")
    for both when the body stays above (below) the horizon all day."""
    words = []
    for finder in (observer.next_rising, observer.next_setting):
        observer.date = midnight_ut
        try:
            hours = (finder(body, **kw) - midnight_ut) * 24.0
            words.append("%.5f" % hours if hours < 24.0 else "-")
        except ephem.AlwaysUpError:
            words.append("up")
        except ephem.NeverUpError:
            words.append("down")
    if words[0] != words[1] or words[0] not in ("up", "down"):
        words = [w if w not in ("up", "down") else "-" for w in words]
    return words


def rise_set(rng):
    rows = []
    for name, lat, lon, zone in SITES:
        dates = [(rng.randint(1950, 2049), rng.randint(1, 12), rng.randint(1, 28)) for _ in range(14)]
        if name == "Tromso":
            # Days whose midnight declinations tell the wrong story: on 2024-01-15 the Sun
            # only just clears the horizon around noon (its upper limb from 11:45 to 12:03),
            # on 2024-07-25 it sets for an hour, and on 2024-03-21 the Moon sets and rises.
            dates += [(2021, 6, 21), (1987, 6, 10), (2033, 12, 20), (2004, 7, 15), (2024, 1, 15), (2024, 7, 25),
                      (2024, 3, 21)]
        for y, mo, d in dates:
            midnight_ut = ephem.Date(ephem.Date((y, mo, d)) - zone / 1440.0)
            sun_obs = ephem.Observer()
            sun_obs.lat, sun_obs.lon, sun_obs.elevation, sun_obs.pressure = str(lat), str(lon), 0, 0
            sun = ephem.Sun()
            # The centre of the Sun 50' below the horizon, refraction included in those 50'.
            sun_obs.horizon = "-0:50"
            sr = event_hours(sun_obs.next_rising, sun, sun_obs, midnight_ut, use_center=True)
            ss = event_hours(sun_obs.next_setting, sun, sun_obs, midnight_ut, use_center=True)
            st = event_hours(sun_obs.next_transit, sun, sun_obs, midnight_ut)
            sun_obs.horizon = "-18"
            tw = event_hours(sun_obs.next_setting, sun, sun_obs, midnight_ut, use_center=True)
            # The Moon's upper limb 34' below the horizon as seen from the site.
            moon_obs = ephem.Observer()
            moon_obs.lat, moon_obs.lon, moon_obs.elevation, moon_obs.pressure = str(lat), str(lon), 0, 0
            moon_obs.horizon = "-0:34"
            moon = ephem.Moon()
            mr = event_hours(moon_obs.next_rising, moon, moon_obs, midnight_ut)
            ms = event_hours(moon_obs.next_setting, moon, moon_obs, midnight_ut)
            mt = event_hours(moon_obs.next_transit, moon, moon_obs, midnight_ut)
            values = [sr, st, ss, tw, mr, mt, ms]
            rows.append([name, fmt(lat), fmt(lon), "%d" % zone, "%d %d %d" % (y, mo, d)]
                        + ["-" if v is None else "%.5f" % v for v in values])
    write("rise_set_ephem.txt",
          ["Rise, transit and set from python3-ephem %s (tools/make_ephemeris_fixtures.py)," % ephem.__version__,
           "hours after local midnight, '-' when the event does not happen that local day.",
           "site latitude longitude(east) zone(min) year month day; Sun rise transit set (centre",
           "at -50'), evening end of astronomical twilight (centre at -18 deg); Moon rise transit",
           "set (upper limb at -34', topocentric). No refraction beyond those altitudes."], rows)


def moon_phases(rng):
    rows = []
    finders = [(0, ephem.next_new_moon), (1, ephem.next_first_quarter_moon),
               (2, ephem.next_full_moon), (3, ephem.next_last_quarter_moon)]
    for _ in range(60):
        start = ephem.Date((rng.randint(1950, 2049), rng.randint(1, 12), rng.randint(1, 28)))
        index, finder = finders[rng.randrange(4)]
        t = finder(start)
        rows.append(["%d" % index, "%.7f" % (t + DJD_EPHEM), fmt(ephem.delta_t(t))])
    write("moon_phases_ephem.txt",
          ["Principal lunar phases from python3-ephem %s (tools/make_ephemeris_fixtures.py)." % ephem.__version__,
           "phase index (0 new, 1 first quarter, 2 full, 3 last quarter); Julian day UT; ephem's Delta T (s)."],
          rows)


def planet_series(rng):
    rows = []
    numbers = {2: 1, 3: 2, 4: 4, 5: 5, 6: 6, 7: 7, 8: 8}  # body index to plan94's planet number
    for _ in range(12):
        jd = rng.uniform(2433282.5, 2469807.5)  # 1950 to 2050, terrestrial time
        for index, number in numbers.items():
            pv = erfa.plan94(jd, 0.0, number)
            w = erfa.ecm06(jd, 0.0) @ np.asarray(pv[0])
            lon = math.degrees(math.atan2(w[1], w[0])) % 360.0
            lat = math.degrees(math.asin(w[2] / np.linalg.norm(w)))
            rows.append(["%.6f" % jd, "%d" % index, fmt(lon), fmt(lat), fmt(np.linalg.norm(w))])
        pluto = ephem.Pluto()
        d = jd - DJD_EPHEM
        pluto.compute(ephem.Date(d - ephem.delta_t(d) / 86400.0))
        rows.append(["%.6f" % jd, "9", fmt(math.degrees(pluto.hlon)), fmt(math.degrees(pluto.hlat)),
                     fmt(pluto.sun_distance)])
    write("planet_series_erfa.txt",
          ["Heliocentric ecliptic places of date (tools/make_ephemeris_fixtures.py): python3-erfa %s" % erfa.__version__,
           "plan94 rotated by ecm06 for Mercury to Neptune, python3-ephem %s for Pluto." % ephem.__version__,
           "Julian day (TT); body index; longitude (deg); latitude (deg); distance from the Sun (AU)."], rows)


def scan_crossings(f, start, step=2.0 / 1440.0):
    """The instants within a day from start at which f rises through 0 and those at which it
    falls through 0: f sampled every two minutes, each sign change bisected to half a
    second. (Far north the Moon's next_rising can loop without end.)"""
    rises, sets = [], []
    t0, f0 = start, f(start)
    for i in range(1, int(round(1.0 / step)) + 1):
        t1 = start + i * step
        f1 = f(t1)
        if (f0 > 0) != (f1 > 0):
            a, b, fa = t0, t1, f0
            while b - a > 0.5 / 86400.0:
                m = (a + b) / 2
                fm = f(m)
                if (fm > 0) == (fa > 0):
                    a, fa = m, fm
                else:
                    b = m
            (rises if f1 > 0 else sets).append((a + b) / 2)
        t0, f0 = t1, f1
    return rises, sets


def first_hours(instants, midnight):
    return "-" if not instants else "%.5f" % ((instants[0] - midnight) * 24.0)


def days_from(start, count):
    first = ephem.Date(start)
    return [ephem.Date(first + k).triple()[:2] + (int(ephem.Date(first + k).triple()[2]),) for k in range(count)]


def grazing_rise_set():
    rows = []
    # The Moon: the days it only just rises or sets come twice a month at these latitudes.
    sites = [("Tromso", 69.6492, 18.9553, 60)] + [("L%+d" % lat, float(lat), 15.0, 60)
                                                  for lat in (78, 80, 82, -78, -80, -82)]
    days = days_from((2024, 3, 20), 67) + days_from((2024, 9, 1), 76)
    for name, lat, lon, zone in sites:
        obs = ephem.Observer()
        obs.lat, obs.lon, obs.elevation, obs.pressure = str(lat), str(lon), 0, 0
        moon = ephem.Moon()

        def upper_limb(t):  # the upper limb 34' below the horizon, as in rise_set_ephem.txt
            obs.date = t
            moon.compute(obs)
            return math.degrees(moon.alt + moon.radius) + 34.0 / 60.0
        for y, mo, d in days:
            midnight = ephem.Date(ephem.Date((y, mo, d)) - zone / 1440.0)
            r, st = scan_crossings(upper_limb, midnight)
            rows.append(["moon", name, fmt(lat), fmt(lon), "%d" % zone, "%d %d %d" % (y, mo, d),
                         first_hours(r, midnight), first_hours(st, midnight)])
    # The Sun: the days around those on which its lowest point (its declination
    # 90 - latitude - depth, north) is the twilight's depth, when the crossings bunch round
    # midnight.
    sun = ephem.Sun()
    for lat in [48.0, 50.0, 52.0, 54.0, 56.0, 58.0, 60.0, 62.0, 64.0, 66.0, -50.0, -56.0, -60.0]:
        obs = ephem.Observer()
        obs.lat, obs.lon, obs.elevation, obs.pressure = str(lat), "0", 0, 0
        wanted = set()
        for depth in (6, 12, 18):
            declination = math.copysign(90.0 - abs(lat) - depth, lat)
            previous = None
            for k in range(366):
                t = ephem.Date(ephem.Date((2024, 1, 1)) + k)
                sun.compute(t)
                above = math.degrees(sun.dec) > declination
                if previous is not None and above != previous:
                    wanted.update(range(k - 5, k + 6))
                previous = above
        for k in sorted(x for x in wanted if 0 <= x < 366):
            y, mo, d = ephem.Date(ephem.Date((2024, 1, 1)) + k).triple()
            d = int(d)
            midnight = ephem.Date((y, mo, d))
            values = []
            for depth in (6, 12, 18):
                def centre(t, depth=depth):
                    obs.date = t
                    sun.compute(obs)
                    return math.degrees(sun.alt) + depth
                r, st = scan_crossings(centre, midnight)
                values += [first_hours(r, midnight), first_hours(st, midnight)]
            rows.append(["sun", fmt(lat), "0", "0", "%d %d %d" % (y, mo, d)] + values)
    write("rise_set_grazing_ephem.txt",
          ["The Moon and the Sun where they only just rise or set: crossings scanned every two",
           "minutes and bisected, from python3-ephem %s (tools/make_ephemeris_fixtures.py);" % ephem.__version__,
           "hours after local midnight of the first rise and the first set of the local day, '-' for none.",
           "moon site latitude longitude(east) zone(min) year month day rise set: the upper limb at",
           "  -34', topocentric; sun latitude longitude zone year month day, then rise and set of the",
           "  centre through -6, -12 and -18 degrees. No refraction beyond those altitudes."], rows)


PLANET_SITES = [
    ("Paris", 48.8566, 2.3522, 60, [(2026, 12, 10), (2025, 3, 1), (2024, 6, 21), (2027, 9, 15)]),
    # Days the Moon misses an event: no set on the 16th (23:20 on the 15th, 00:30 on the
    # 17th), no transit on the 23rd, no rise on the 29th.
    ("Paris", 48.8566, 2.3522, 60, [(2026, 12, 16), (2026, 12, 17), (2026, 12, 23), (2026, 12, 29)]),
    ("Boston", 42.3333, -71.0833, -300, [(2025, 1, 20), (2026, 7, 4)]),
    ("Sydney", -33.8688, 151.2093, 600, [(2025, 5, 10), (2026, 11, 25)]),
    ("Sydney", -33.8688, 151.2093, 660, [(2026, 12, 16)]),  # summer time: the Moon sets at 00:05
    # The Moon with no set on the 15th, no rise on the 30th.
    ("Sydney", -33.8688, 151.2093, 660, [(2026, 12, 15), (2026, 12, 30)]),
    ("Tokyo", 35.6762, 139.6503, 540, [(2024, 10, 1)]),
    # The Moon and Uranus stay up all day: their transits are still the day's.
    ("Tromso", 69.6492, 18.9553, 60, [(2027, 1, 20), (2027, 11, 22)]),
]


def planet_observer(lat, lon, index):
    """An observer at the site without refraction, its horizon set for the body, and whether
    the body's centre (else its upper limb) is the point that rises: the Sun's centre 50'
    down, as the Sun's rise_set_ephem.txt rows; the Moon's upper limb 34' down, topocentric;
    a planet's centre 34' down, the refraction at the horizon."""
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure = str(lat), str(lon), 0, 0
    obs.horizon = "-0:50" if index == 0 else "-0:34"
    return obs, index != 1


def planet_rise_set():
    rows = []
    for name, lat, lon, zone, dates in PLANET_SITES:
        for y, mo, d in dates:
            midnight = ephem.Date(ephem.Date((y, mo, d)) - zone / 1440.0)
            for index, make in BODIES:
                obs, centre = planet_observer(lat, lon, index)
                body = make()
                rise, setting = rise_set_words(body, obs, midnight, use_center=centre)
                transit = event_hours(obs.next_transit, body, obs, midnight)
                rows.append([name, fmt(lat), fmt(lon), "%d" % zone, "%d %d %d" % (y, mo, d), "%d" % index,
                             rise, "-" if transit is None else "%.5f" % transit, setting])
    fixture_writer(os.path.join(ROOT, "tests", "data", "planets"))(
        "rise_set_ephem.txt",
        ["Rise, transit and set from python3-ephem %s (tools/make_ephemeris_fixtures.py)," % ephem.__version__,
         "hours after local midnight, '-' when the event does not happen that local day.",
         "site latitude longitude(east) zone(min) year month day body (0 Sun .. 9 Pluto) rise transit set:",
         "the Sun's centre at -50', the Moon's upper limb at -34' (topocentric), a planet's centre at -34';",
         "rise and set \"up\" (\"down\") when the body stays above (below) that altitude all day."],
        rows)


# name, latitude, longitude (east positive), zone offset in minutes: tropical sites, which
# the Sun, the Moon and the planets pass overhead.
ZENITH_SITES = [
    ("Rio", -22.9068, -43.1729, -180),
    ("Singapore", 1.3521, 103.8198, 480),
    ("MexicoCity", 19.4326, -99.1332, -360),
    ("Nairobi", -1.2921, 36.8219, 180),
]
# Days named for what was seen on them (site, body, dates), kept whatever the selection below.
ZENITH_NAMED_DAYS = [
    ("Rio", 0, [(2024, 12, 9)]),
    ("Singapore", 0, [(2024, 9, 19)]),
    ("MexicoCity", 1, [(2024, 9, 21)]),
    ("Nairobi", 8, [(2024, 5, 30), (2024, 5, 31), (2024, 6, 1), (2024, 6, 2)]),
]
ZENITH_DAYS_PER_BODY = 60


def zenith_rise_set():
    """For each site and body, the days of 2020-2029 on which it culminates within a degree of
    the zenith, the closest ZENITH_DAYS_PER_BODY of them (a slow planet stays that close for
    years), with the named days."""
    rows = []
    first = ephem.Date((2020, 1, 1))
    for name, lat, lon, zone in ZENITH_SITES:
        named = {(index, day) for site, index, days in ZENITH_NAMED_DAYS if site == name for day in days}
        for index, make in BODIES:
            found = []
            for k in range(3653):
                y, mo, d = ephem.Date(first + k).triple()
                day = (y, mo, int(d))
                midnight = ephem.Date(ephem.Date(day) - zone / 1440.0)
                body = make()
                body.compute(ephem.Date(midnight + 0.5))
                # The Moon's declination moves up to 7 degrees a day.
                if abs(math.degrees(body.g_dec) - lat) > (8.0 if index == 1 else 1.5) and (index, day) not in named:
                    continue
                obs, centre = planet_observer(lat, lon, index)
                obs.date = midnight
                transit = obs.next_transit(body)
                obs.date = transit
                body.compute(obs)
                zenith_distance = 90.0 - math.degrees(body.alt)
                if transit - midnight >= 1.0 or zenith_distance >= 1.0:
                    if (index, day) not in named:
                        continue
                found.append((zenith_distance, day, midnight, (transit - midnight) * 24.0))
            found.sort()
            kept = found[:ZENITH_DAYS_PER_BODY] + [f for f in found[ZENITH_DAYS_PER_BODY:] if (index, f[1]) in named]
            for zenith_distance, day, midnight, transit in sorted(kept, key=lambda f: f[1]):
                obs, centre = planet_observer(lat, lon, index)
                rise, setting = rise_set_words(make(), obs, midnight, use_center=centre)
                rows.append([name, fmt(lat), fmt(lon), "%d" % zone, "%d %d %d" % day, "%d" % index,
                             "%.4f" % zenith_distance, rise, "-" if transit >= 24.0 else "%.5f" % transit, setting])
    write("rise_set_zenith_ephem.txt",
          ["Rise, transit and set near the zenith from python3-ephem %s (tools/make_ephemeris_fixtures.py):" %
           ephem.__version__,
           "for each site and body the %d days of 2020-2029 on which it culminates closest to the zenith" %
           ZENITH_DAYS_PER_BODY,
           "(all within a degree), and days named for what was seen on them. Hours after local midnight,",
           "'-' when the event does not happen that local day; \"up\" (\"down\") when the body stays above",
           "(below) its altitude all day. site latitude longitude(east) zone(min) year month day body",
           "(0 Sun .. 9 Pluto) zenith distance at transit (deg) rise transit set: the Sun's centre at -50',",
           "the Moon's upper limb at -34' (topocentric), a planet's centre at -34'."], rows)


def main():
    rng = random.Random(1988)
    planets(rng)
    rise_set(rng)
    moon_phases(rng)
    planet_series(rng)
    grazing_rise_set()
    planet_rise_set()
    zenith_rise_set()


if __name__ == "__main__":
    main()
