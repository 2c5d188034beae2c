"""The phenomena of Jupiter's Galilean moons and of five of Saturn's moons by Meeus,
Astronomical Algorithms (2nd edition): chapter 44's low-accuracy method for Jupiter's
moons and chapter 46 for Enceladus, Tethys, Dione, Rhea and Titan, each computed afresh at
every minute (no sampling, no interpolation). Saturn's and the Earth's heliocentric places
come from python3-pymeeus (its chapter 32 VSOP87 series, equinox of date).

Both are taken at the instant's terrestrial time, as the book does (the program computes
Jupiter's moons at universal time, some 70 s apart today).

A moon's state at an instant is the planet view's phenomenon code: 0 none, 1 transit,
2 transit with its shadow on the disc, 3 shadow on the disc, 4 eclipse, 5 occultation,
with the windows and priorities of the program's classification (Jupiter: an occultation
overrides an eclipse; Saturn: an eclipse overrides an occultation). A phenomenon is a
maximal run of minutes in one state.

Imported by make_planets_fixtures.py; run alone it prints a day's phenomena:
    /usr/bin/python3 tools/meeus_moon_phenomena.py jupiter 2023-11-02
"""

import math
import sys

from pymeeus.Earth import Earth
from pymeeus.Epoch import Epoch
from pymeeus.Saturn import Saturn

RAD = math.pi / 180.0


def _norm(degrees):
    return degrees % 360.0


# ---- Jupiter: chapter 44, the low-accuracy method ----

JUPITER_FLATTENING = 1.071374


def galilean(d):
    """u (radians, 0..2 pi) and the Earth-view, shadow and Sun-view offsets (X, Y, Y times
    the flattening) of the four moons, d days from J2000.0."""
    V = _norm(172.74 + 0.00111588 * d) * RAD
    M = _norm(357.529 + 0.9856003 * d) * RAD
    N = _norm(20.020 + 0.0830853 * d + 0.329 * math.sin(V)) * RAD
    J = _norm(66.115 + 0.9025179 * d - 0.329 * math.sin(V)) * RAD
    A = (1.915 * math.sin(M) + 0.020 * math.sin(2 * M)) * RAD
    B = (5.555 * math.sin(N) + 0.168 * math.sin(2 * N)) * RAD
    K = J + A - B
    R = 1.00014 - 0.01671 * math.cos(M) - 0.00014 * math.cos(2 * M)
    r = 5.20872 - 0.25208 * math.cos(N) - 0.00611 * math.cos(2 * N)
    delta = math.sqrt(r * r + R * R - 2 * r * R * math.cos(K))
    psi = math.asin(R / delta * math.sin(K))
    lam = _norm(34.35 + 0.083091 * d + 0.329 * math.sin(V)) * RAD + B
    Ds = 3.12 * RAD * math.sin(lam + 42.8 * RAD)
    De = Ds - 2.22 * RAD * math.sin(psi) * math.cos(lam + 22 * RAD) \
        - 1.30 * RAD * (r - delta) / delta * math.sin(lam - 100.5 * RAD)
    dd = d - delta / 173.0
    u1 = _norm(163.8069 + 203.4058646 * dd) * RAD + psi - B
    u2 = _norm(358.4140 + 101.2916335 * dd) * RAD + psi - B
    u3 = _norm(5.7176 + 50.2345180 * dd) * RAD + psi - B
    u4 = _norm(224.8092 + 21.4879800 * dd) * RAD + psi - B
    G = _norm(331.18 + 50.310482 * dd) * RAD
    H = _norm(87.45 + 21.569231 * dd) * RAD
    us = [u1 + 0.473 * RAD * math.sin(2 * (u1 - u2)),
          u2 + 1.065 * RAD * math.sin(2 * (u2 - u3)),
          u3 + 0.165 * RAD * math.sin(G),
          u4 + 0.843 * RAD * math.sin(H)]
    rs = [5.9057 - 0.0244 * math.cos(2 * (u1 - u2)),
          9.3966 - 0.0882 * math.cos(2 * (u2 - u3)),
          14.9883 - 0.0216 * math.cos(G),
          26.3627 - 0.1939 * math.cos(H)]
    moons = []
    for u, rr in zip(us, rs):
        u %= 2 * math.pi
        X = rr * math.sin(u)
        Y = -rr * math.cos(u) * math.sin(De) * JUPITER_FLATTENING
        shadow = (X - rr * math.sin(psi), Y + rr * math.cos(psi) * math.sin(De - Ds) * JUPITER_FLATTENING)
        sun = (X + rr * math.sin(psi), Y - rr * math.cos(psi) * math.sin(De - Ds) * JUPITER_FLATTENING)
        moons.append((u, (X, Y), shadow, sun))
    return moons


def _inside_circle(p):
    return p[0] * p[0] + p[1] * p[1] < 1.0


def jupiter_states(jde):
    """The four moons' codes at a Julian ephemeris day."""
    states = []
    for u, earth, shadow, sun in galilean(jde - 2451545.0):
        code = 0
        if _inside_circle(sun) and 1.58 < u < 4.71:
            code = 4
        if _inside_circle(earth):
            if 2.79 < u < 3.49:
                code = 5
            elif u > 5.93 or u < 0.35:
                code = 1
        if _inside_circle(shadow) and (u > 5.23 or u < 1.04):
            code = 2 if code == 1 else 3
        states.append(code)
    return states


# ---- Saturn: chapter 46 ----

SATURN_FLATTENING = 1.108601
LIGHT_DAYS_PER_AU = 0.0057755183
# The differential light-time divisors K of Mimas to Titan.
K_SATELLITE = [20947.0, 23715.0, 26382.0, 29876.0, 35313.0, 53800.0]
S1, C1 = math.sin(28.0817 * RAD), math.cos(28.0817 * RAD)
S2, C2 = math.sin(168.8112 * RAD), math.cos(168.8112 * RAD)


def _vsop(body, jde):
    l, b, r = body.geometric_heliocentric_position(Epoch(jde), tofk5=False)
    return l.rad(), b.rad(), r


def _precess_ecliptic(lon, lat, jd_from, jd_to):
    """Chapter 21: ecliptic coordinates (radians) from the equinox of jd_from to jd_to's."""
    T = (jd_from - 2451545.0) / 36525.0
    t = (jd_to - jd_from) / 36525.0
    arcsec = RAD / 3600.0
    eta = ((47.0029 - 0.06603 * T + 0.000598 * T * T) * t + (-0.03302 + 0.000598 * T) * t * t
           + 0.000060 * t ** 3) * arcsec
    Pi = 174.876384 * RAD + (3289.4789 * T + 0.60622 * T * T - (869.8089 + 0.50491 * T) * t
                             + 0.03536 * t * t) * arcsec
    p = ((5029.0966 + 2.22226 * T - 0.000042 * T * T) * t + (1.11113 - 0.000042 * T) * t * t
         - 0.000006 * t ** 3) * arcsec
    A = math.cos(eta) * math.cos(lat) * math.sin(Pi - lon) - math.sin(eta) * math.sin(lat)
    B = math.cos(lat) * math.cos(Pi - lon)
    C = math.cos(eta) * math.sin(lat) + math.sin(eta) * math.cos(lat) * math.sin(Pi - lon)
    return (p + Pi - math.atan2(A, B)) % (2 * math.pi), math.asin(C)


def _elliptic(lam1, p, e, a, omega, gamma):
    """The book's subroutine for Rhea and Titan (angles in degrees): r, lambda, gamma, Omega."""
    M = (lam1 - p) * RAD
    C = ((2 * e - 0.25 * e ** 3 + 0.0520833333 * e ** 5) * math.sin(M)
         + (1.25 * e * e - 0.458333333 * e ** 4) * math.sin(2 * M)
         + (1.083333333 * e ** 3 - 0.671875 * e ** 5) * math.sin(3 * M)
         + 1.072917 * e ** 4 * math.sin(4 * M) + 1.142708 * e ** 5 * math.sin(5 * M))
    r = a * (1 - e * e) / (1 + e * math.cos(M + C))
    g = (omega - 168.8112) * RAD
    i = gamma * RAD
    a1 = math.sin(i) * math.sin(g)
    a2 = C1 * math.sin(i) * math.cos(g) - S1 * math.cos(i)
    gam = math.asin(math.sqrt(a1 * a1 + a2 * a2))
    u = math.atan2(a1, a2)
    w = 168.8112 * RAD + u
    h = C1 * math.sin(i) - S1 * math.cos(i) * math.cos(g)
    psi = math.atan2(S1 * math.sin(g), h)
    lam = lam1 * RAD + C + u - g - psi
    return r, lam, gam, w


def saturn_orbits(jde):
    """r, lambda, gamma, Omega (radians) of Mimas (index 0) to Titan (5) at jde."""
    t1 = jde - 2411093.0
    t2 = t1 / 365.25
    t3 = (jde - 2433282.423) / 365.25 + 1950.0
    t4 = jde - 2411368.0
    t5 = t4 / 365.25
    t6 = jde - 2415020.0
    t7 = t6 / 36525.0
    W0 = 5.095 * (t3 - 1866.39) * RAD
    W1 = (74.4 + 32.39 * t2) * RAD
    W2 = (134.3 + 92.62 * t2) * RAD
    W3 = (42.0 - 0.5118 * t5) * RAD
    W4 = (276.59 + 0.5118 * t5) * RAD
    W5 = (267.2635 + 1222.1136 * t7) * RAD
    W6 = (175.4762 + 1221.5515 * t7) * RAD
    W7 = (2.4891 + 0.002435 * t7) * RAD
    W8 = (113.35 - 0.2597 * t7) * RAD
    e1 = 0.05589 - 0.000346 * t7
    out = []
    # Mimas
    L = 127.64 + 381.994497 * t1 - 43.57 * math.sin(W0) - 0.720 * math.sin(3 * W0) - 0.02144 * math.sin(5 * W0)
    p = 106.1 + 365.549 * t2
    M = (L - p) * RAD
    C = 2.18287 * math.sin(M) + 0.025988 * math.sin(2 * M) + 0.00043 * math.sin(3 * M)
    out.append((3.06879 / (1 + 0.01905 * math.cos(M + C * RAD)), (L + C) * RAD, 1.563 * RAD,
                (54.5 - 365.072 * t2) * RAD))
    # Enceladus
    L = 200.317 + 262.7319002 * t1 + 0.25667 * math.sin(W1) + 0.20883 * math.sin(W2)
    p = 309.107 + 123.44121 * t2
    M = (L - p) * RAD
    C = 0.55577 * math.sin(M) + 0.00168 * math.sin(2 * M)
    out.append((3.94118 / (1 + 0.00485 * math.cos(M + C * RAD)), (L + C) * RAD, 0.0262 * RAD,
                (348.0 - 151.95 * t2) * RAD))
    # Tethys
    lam = 285.306 + 190.69791226 * t1 + 2.063 * math.sin(W0) + 0.03409 * math.sin(3 * W0) \
        + 0.001015 * math.sin(5 * W0)
    out.append((4.880998, lam * RAD, 1.0976 * RAD, (111.33 - 72.2441 * t2) * RAD))
    # Dione
    L = 254.712 + 131.53493193 * t1 - 0.0215 * math.sin(W1) - 0.01733 * math.sin(W2)
    p = 174.8 + 30.820 * t2
    M = (L - p) * RAD
    C = 0.24717 * math.sin(M) + 0.00033 * math.sin(2 * M)
    out.append((6.24871 / (1 + 0.002157 * math.cos(M + C * RAD)), (L + C) * RAD, 0.0139 * RAD,
                (232.0 - 30.27 * t2) * RAD))
    # Rhea
    pp = (342.7 + 10.057 * t2) * RAD
    a1 = 0.000265 * math.sin(pp) + 0.001 * math.sin(W4)
    a2 = 0.000265 * math.cos(pp) + 0.001 * math.cos(W4)
    e = math.sqrt(a1 * a1 + a2 * a2)
    p = math.atan2(a1, a2) / RAD
    N = (345.0 - 10.057 * t2) * RAD
    lam1 = 359.244 + 79.69004720 * t1 + 0.086754 * math.sin(N)
    i = 28.0362 + 0.346898 * math.cos(N) + 0.01930 * math.cos(W3)
    omega = 168.8034 + 0.736936 * math.sin(N) + 0.041 * math.sin(W3)
    out.append(_elliptic(lam1, p, e, 8.725924, omega, i))
    # Titan
    L = 261.1582 + 22.57697855 * t4 + 0.074025 * math.sin(W3)
    i1 = (27.45141 + 0.295999 * math.cos(W3)) * RAD
    om1 = (168.66925 + 0.628808 * math.sin(W3)) * RAD
    a1 = math.sin(W7) * math.sin(om1 - W8)
    a2 = math.cos(W7) * math.sin(i1) - math.sin(W7) * math.cos(i1) * math.cos(om1 - W8)
    g0 = 102.8623 * RAD
    psi = math.atan2(a1, a2)
    s = math.sqrt(a1 * a1 + a2 * a2)
    g = W4 - om1 - psi
    for _ in range(3):
        varpi = W4 + 0.37515 * RAD * (math.sin(2 * g) - math.sin(2 * g0))
        g = varpi - om1 - psi
    e_ = 0.029092 + 0.00019048 * (math.cos(2 * g) - math.cos(2 * g0))
    q = 2 * (W5 - varpi)
    b1 = math.sin(i1) * math.sin(om1 - W8)
    b2 = math.cos(W7) * math.sin(i1) * math.cos(om1 - W8) - math.sin(W7) * math.cos(i1)
    theta = math.atan2(b1, b2) + W8
    e = e_ + 0.002778797 * e_ * math.cos(q)
    p = varpi + 0.159215 * RAD * math.sin(q)
    u = 2 * W5 - 2 * theta + psi
    h = 0.9375 * e_ * e_ * math.sin(q) + 0.1875 * s * s * math.sin(2 * (W5 - theta))
    lam1 = L - 0.254744 * (e1 * math.sin(W6) + 0.75 * e1 * e1 * math.sin(2 * W6) + h)
    i = i1 + 0.031843 * RAD * s * math.cos(u)
    om = om1 + 0.031843 * RAD * s * math.sin(u) / math.sin(i1)
    out.append(_elliptic(lam1, p / RAD, e, 20.216193, om / RAD, i / RAD))
    return out


def _to_disc(X, Y, Z, lam0, bet0):
    A1, B1, C1_ = X, C1 * Y - S1 * Z, S1 * Y + C1 * Z
    A2, B2, C2_ = C2 * A1 - S2 * B1, S2 * A1 + C2 * B1, C1_
    A3, B3, C3 = A2 * math.sin(lam0) - B2 * math.cos(lam0), A2 * math.cos(lam0) + B2 * math.sin(lam0), C2_
    return A3, B3 * math.cos(bet0) + C3 * math.sin(bet0), C3 * math.cos(bet0) - B3 * math.sin(bet0)


def saturn_view(jde, sun):
    """X, Y, Z (Saturn radii) of Mimas to Titan as seen from an observer at the geocentric
    Sun `sun` = (longitude, latitude, distance), distance 0 for the Sun itself."""
    sl, sb, sr = sun
    tau = 0.0
    for _ in range(10):
        l, b, r = _vsop(Saturn, jde - tau)
        x = r * math.cos(b) * math.cos(l) + sr * math.cos(sb) * math.cos(sl)
        y = r * math.cos(b) * math.sin(l) + sr * math.cos(sb) * math.sin(sl)
        z = r * math.sin(b) + sr * math.sin(sb)
        delta = math.sqrt(x * x + y * y + z * z)
        new_tau = LIGHT_DAYS_PER_AU * delta
        if abs(new_tau - tau) < 1e-7:
            break
        tau = new_tau
    lam0, bet0 = _precess_ecliptic(math.atan2(y, x), math.atan2(z, math.hypot(x, y)), jde, 2433282.4235)
    pole = _to_disc(0.0, 0.0, 1.0, lam0, bet0)
    D = math.atan2(pole[0], pole[2])
    out = []
    for k, (r, lam, gam, om) in enumerate(saturn_orbits(jde - tau)):
        u = lam - om
        w = om - 168.8112 * RAD
        X = r * (math.cos(u) * math.cos(w) - math.sin(u) * math.cos(gam) * math.sin(w))
        Y = r * (math.sin(u) * math.cos(w) * math.cos(gam) + math.cos(u) * math.sin(w))
        Z = r * math.sin(u) * math.sin(gam)
        A4, B4, C4 = _to_disc(X, Y, Z, lam0, bet0)
        X = A4 * math.cos(D) - C4 * math.sin(D)
        Y = A4 * math.sin(D) + C4 * math.cos(D)
        Z = B4
        X += abs(Z) / K_SATELLITE[k] * math.sqrt(max(0.0, 1 - (X / r) ** 2))
        W = delta / (delta + Z / 2475.0)
        out.append((X * W, Y * W, Z))
    return out, tau


def saturn_states(jde):
    """Codes of Enceladus, Tethys, Dione, Rhea and Titan at a Julian ephemeris day."""
    el, eb, er = _vsop(Earth, jde)
    earth, tau = saturn_view(jde, (el + math.pi, -eb, er))
    sun, _ = saturn_view(jde - tau + LIGHT_DAYS_PER_AU * _vsop(Saturn, jde - tau)[2], (0.0, 0.0, 0.0))

    def inside(p):
        return p[0] ** 2 + (SATURN_FLATTENING * p[1]) ** 2 < 1.0

    states = []
    for k in range(1, 6):
        e, s = earth[k], sun[k]
        transit, occultation = inside(e) and e[2] < 0, inside(e) and not e[2] < 0
        shadow, eclipse = inside(s) and s[2] < 0, inside(s) and not s[2] < 0
        code = 0
        if shadow:
            code = 2 if transit else 3
        elif transit:
            code = 1
        if occultation:
            code = 5
        if eclipse:
            code = 4
        states.append(code)
    return states


# ---- Delta T (Espenak and Meeus's polynomials, 2005 to 2050, and 1986 to 2005) ----

def delta_t_seconds(year):
    if year < 1986:
        t = year - 1975
        return 45.45 + 1.067 * t - t * t / 260 - t ** 3 / 718
    if year < 2005:
        t = year - 2000
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t ** 3 + 0.000651814 * t ** 4 \
            + 0.00002373599 * t ** 5
    t = year - 2000
    return 62.92 + 0.32217 * t + 0.005589 * t * t


def julian_day(year, month, day):
    """Julian day of 0h of a Gregorian date."""
    if month <= 2:
        year -= 1
        month += 12
    a = year // 100
    return int(365.25 * (year + 4716)) + int(30.6001 * (month + 1)) + day + 2 - a + a // 4 - 1524.5


def phenomena(planet, year, month, day, zone_minutes=0, before=12 * 60, after=12 * 60):
    """The runs of one state of each moon that overlap the local day, scanned every minute
    from `before` minutes before local midnight to `after` minutes after the next one:
    (slot, code, first_minute, last_minute), minutes from local midnight. Runs cut by the
    scan's ends are left out."""
    jd0 = julian_day(year, month, day) - zone_minutes / 1440.0
    dt = delta_t_seconds(year + (month - 0.5) / 12) / 86400.0
    first, last = -before, 1440 + after
    runs = []
    open_runs = {}
    previous = None
    for m in range(first, last + 1):
        jd = jd0 + m / 1440.0
        states = jupiter_states(jd + dt) if planet == "jupiter" else saturn_states(jd + dt)
        for slot, code in enumerate(states):
            was = previous[slot] if previous else None
            if code == was:
                continue
            if was and slot in open_runs:
                start = open_runs.pop(slot)
                if start > first:
                    runs.append((slot, was, start, m - 1))
            if code:
                open_runs[slot] = m
        previous = states
    return sorted(r for r in runs if r[3] >= 0 and r[2] < 1440)


def main():
    planet, date = sys.argv[1], sys.argv[2]
    year, month, day = (int(x) for x in date.split("-"))
    zone = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    names = {"jupiter": ["Io", "Europa", "Ganymede", "Callisto"],
             "saturn": ["Enceladus", "Tethys", "Dione", "Rhea", "Titan"]}[planet]
    kinds = ["", "Transit", "Transit+Shadow", "Shadow", "Eclipse", "Occultation"]
    for slot, code, start, end in phenomena(planet, year, month, day, zone, 120, 120):
        print(f"{names[slot]:10s} {kinds[code]:15s} {start // 60:3d}h{start % 60:02d} {end // 60:3d}h{end % 60:02d}"
              f"  ({start}..{end})")


if __name__ == "__main__":
    main()
