#!/usr/bin/env python3
"""Writes tools/catalog_builder/published_magnitudes.tsv: the V (and B) magnitudes of
deep-sky objects as two published catalogues state them, for the rows the catalog builder
needs. Run by hand against the named releases; the set-up step and the tests only read the
committed table.

    python3 tools/catalog_builder/make_published_magnitudes.py \\
        --openngc OPENNGC_FOLDER --release v20231203 --commit SHA \\
        --harris mwgc.dat --harris-copy "balbinot/mwgc@ac6a8b2" \\
        --packaged build/sources/stellarium-dso.dat

- OPENNGC_FOLDER holds NGC.csv and addendum.csv of an OpenNGC release (its public
  repository, database_files/; CC BY-SA 4.0): columns Name, Type, B-Mag, V-Mag.
- mwgc.dat is W. E. Harris's Catalog of Parameters for Milky Way Globular Clusters (2010
  edition); part II gives each cluster's integrated V (V_t).
- The packaged deep-sky catalogue is the one tools/build-data.sh unpacks from
  stellarium-data: it tells which objects already carry a V the builder keeps.

Rows (only these, never the whole catalogue):
- every object of the Messier and Caldwell lists (catalog/observing_lists.cpp) that either
  catalogue gives a magnitude; a Messier object outside NGC and IC by its Messier number
  ("M 40", from OpenNGC's addendum);
- every NGC and IC globular cluster of Harris's catalogue, with its integrated V;
- every other NGC and IC object with an OpenNGC V or B the builder would take: its packaged
  entry has no V, or one the builder refuses (fainter than a B of the object by more than
  0.3, a galaxy's less than 0.1 brighter than its B, or fainter than OpenNGC's V by more
  than 0.3), and OpenNGC gives a V, or a B to estimate one from where the packaged V is
  refused; and every galaxy whose packaged V is less than 0.1 brighter than the packaged B
  where OpenNGC gives a B, which judges that V beside the packaged B.
"""
import argparse
import csv
import re
import sys
from pathlib import Path

import dso_catalogue

ROOT = Path(__file__).resolve().parents[2]
OUT = Path(__file__).resolve().parent / "published_magnitudes.tsv"

# The builder's limits: a V fainter than a B of the object by more than this is none...
FAINTER_THAN_BLUE = 0.3
# ...and so is a galaxy's V less than this brighter than its B (the B written as a V).
GALAXY_BRIGHTER_THAN_BLUE = 0.1
# OpenNGC's kinds whose light is starlight (a colour the B bounds): galaxies, clusters and
# stars. Nebulae shine in emission lines; a B says nothing of their V.
STARLIGHT = {"G", "GPair", "GTrpl", "GGroup", "GCl", "OCl", "*Ass", "Cl+N", "*", "**"}
GALAXIES = {"G", "GPair", "GTrpl"}
CATALOG_PREFIX = {29: "IC", 42: "NGC"}


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def list_objects():
    """(list designation, catalog code, number) of the Messier and Caldwell objects, as the
    program lists them."""
    text = (ROOT / "catalog" / "observing_lists.cpp").read_text()
    keys = []
    for table, prefix in (("kMessierKeys", "M"), ("kCaldwellKeys", "C")):
        body = text.split("const CatalogKey %s" % table)[1].split("};")[0]
        pairs = re.findall(r"\{(\d+), (\d+)\}", body)
        keys += [("%s %d" % (prefix, i + 1), int(c), int(n)) for i, (c, n) in enumerate(pairs)]
    return keys


def read_openngc(folder):
    """By designation ("NGC 224"; a Messier object outside NGC and IC by its Messier number,
    "M 40"): (V or None, B or None, kind)."""
    out = {}
    for name in ("NGC.csv", "addendum.csv"):
        with open(Path(folder) / name, newline="", encoding="utf-8") as f:
            for row in csv.DictReader(f, delimiter=";"):
                if row["Type"] in ("Dup", "NonEx"):
                    continue
                figures = (number(row["V-Mag"]), number(row["B-Mag"]), row["Type"])
                m = re.match(r"(NGC|IC)0*(\d+)$", row["Name"])
                if m:
                    out["%s %d" % (m.group(1), int(m.group(2)))] = figures
                elif row["M"]:
                    out["M %d" % int(row["M"])] = figures
    return out


def read_harris(path):
    """By designation: the integrated V (V_t) of part II, for the NGC and IC clusters."""
    lines = Path(path).read_text(encoding="latin-1").splitlines()
    start = next(i for i, l in enumerate(lines) if "Part II:" in l)
    end = next(i for i, l in enumerate(lines) if "Part III:" in l)
    header = next(l for l in lines[start:end] if l.strip().startswith("ID"))
    at = header.index("V_t") - 2  # the column's figures stand right-aligned under its name
    out = {}
    for line in lines[start:end]:
        m = re.match(r" (NGC|IC) (\d+)\s", line)
        v = number(line[at:at + 6]) if m else None
        if m and v is not None:
            out["%s %d" % (m.group(1), int(m.group(2)))] = v
    if len(out) < 100:
        sys.exit("%s: fewer than 100 NGC and IC clusters read; not Harris's mwgc.dat?" % path)
    return out


def read_packaged(path):
    """By designation: (V or None, B or None) of the packaged catalogue's first entry."""
    out = {}
    for fields, _ in dso_catalogue.read(Path(path).read_bytes())[1]:
        for prefix in ("NGC", "IC"):
            if fields[prefix]:
                key = "%s %d" % (prefix, fields[prefix])
                v = fields["vmag"] if fields["vmag"] < 90 else None
                b = fields["bmag"] if fields["bmag"] < 90 else None
                out.setdefault(key, (v, b))
    return out


def needed(key, openngc, packaged):
    """Whether the builder takes this object's OpenNGC row over its packaged magnitude, or
    needs its B to judge a galaxy's packaged V beside the entry's own B."""
    v, b, kind = openngc[key]
    starlight = kind in STARLIGHT
    galaxy = kind in GALAXIES
    v_usable = v is not None and not (starlight and b is not None and v - b > FAINTER_THAN_BLUE)
    own_v, own_b = packaged.get(key, (None, None))
    if own_v is None:
        return v_usable
    # A galaxy's V is its B where every B known of it says so.
    own_doubt = galaxy and own_b is not None and own_b - own_v < GALAXY_BRIGHTER_THAN_BLUE
    galaxy_blue = (galaxy and (own_b is not None or b is not None)
                   and (own_b is None or own_doubt) and (b is None or b - own_v < GALAXY_BRIGHTER_THAN_BLUE))
    refused = ((own_b is not None and own_v - own_b > FAINTER_THAN_BLUE)
               or (starlight and b is not None and own_v - b > FAINTER_THAN_BLUE)
               or galaxy_blue
               or (v_usable and own_v - v > FAINTER_THAN_BLUE))
    return (refused and (v_usable or (starlight and b is not None))) or (own_doubt and b is not None)


def figure(x):
    return "-" if x is None else "%.2f" % x


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--openngc", required=True, help="folder of NGC.csv and addendum.csv")
    p.add_argument("--release", required=True, help="the OpenNGC release, e.g. v20231203")
    p.add_argument("--commit", required=True, help="the OpenNGC commit of that release")
    p.add_argument("--harris", required=True, help="mwgc.dat (2010 edition)")
    p.add_argument("--harris-copy", required=True, help="where that copy of mwgc.dat came from")
    p.add_argument("--packaged", required=True, help="the unpacked catalog.dat of stellarium-data")
    p.add_argument("--out", default=str(OUT))
    a = p.parse_args()

    openngc = read_openngc(a.openngc)
    harris = read_harris(a.harris)
    packaged = read_packaged(a.packaged)

    rows = {}
    for designation, code, n in list_objects():
        key = "%s %d" % (CATALOG_PREFIX[code], n) if code in CATALOG_PREFIX else designation
        if key in harris:
            rows[key] = (harris[key], None, "Harris")
        elif key in openngc and (openngc[key][0] is not None or openngc[key][1] is not None):
            rows[key] = (openngc[key][0], openngc[key][1], "OpenNGC")
    for key, v in harris.items():
        rows[key] = (v, None, "Harris")
    for key in openngc:
        if key not in rows and needed(key, openngc, packaged):
            rows[key] = (openngc[key][0], openngc[key][1], "OpenNGC")

    def order(key):
        prefix, n = key.split()
        return (prefix, int(n))

    served = {s: sum(1 for r in rows.values() if r[2] == s) for s in ("OpenNGC", "Harris")}
    lines = [
        "# Published magnitudes of deep-sky objects, read by the catalog builder (tools/build-data.sh).",
        "# Made by tools/catalog_builder/make_published_magnitudes.py from the sources below; not edited by hand.",
        "# Columns: object, V, B (\"-\" where the source gives none), source. Rows: the Messier and Caldwell",
        "# objects (\"M 40\": the Messier list's object outside NGC and IC), Harris's NGC and IC globular",
        "# clusters, and the NGC and IC objects whose packaged magnitude is not a V or is one the builder",
        "# refuses, where OpenNGC gives a V (or a B to estimate one).",
        "# source OpenNGC: OpenNGC release %s (github.com/mattiaverga/OpenNGC, commit %s), columns V-Mag"
        " and B-Mag of database_files/NGC.csv and addendum.csv, by Mattia Verga, CC BY-SA 4.0: its rows here"
        " are an adaptation under the same licence" % (a.release, a.commit),
        "# source Harris: the integrated V (V_t) of W. E. Harris, Catalog of Parameters for Milky Way Globular"
        " Clusters, 2010 edition (Harris 1996, AJ 112, 1487), mwgc.dat (copy %s), free of charge with"
        " reference to its source" % a.harris_copy,
        "# Rows: OpenNGC %d, Harris %d." % (served["OpenNGC"], served["Harris"]),
    ]
    for key in sorted(rows, key=order):
        v, b, source = rows[key]
        lines.append("\t".join([key, figure(v), figure(b), source]))
    Path(a.out).write_text("\n".join(lines) + "\n", encoding="utf-8")
    print("%s: %d rows (OpenNGC %d, Harris %d)" % (a.out, len(rows), served["OpenNGC"], served["Harris"]))


if __name__ == "__main__":
    main()
