#!/usr/bin/env python3
"""Writes tools/catalog_builder/published_magnitudes.tsv: the V (and B) magnitudes of
deep-sky objects as two published catalogues state them, for the rows the catalog builder
needs. Run by hand against the named releases, after `make data` (it runs the built
catalog builder over the sources that step fetched); the set-up step and the tests only
read the committed table.

    python3 tools/catalog_builder/make_published_magnitudes.py \\
        --openngc OPENNGC_FOLDER --release v20231203 --commit SHA \\
        --harris mwgc.dat --harris-copy "balbinot/mwgc@ac6a8b2" \\
        --builder build/tools/catalog_builder --sources build/sources [--check]

- OPENNGC_FOLDER holds NGC.csv and addendum.csv of an OpenNGC release (its public
  repository, database_files/; CC BY-SA 4.0): columns Name, Type, B-Mag, V-Mag.
- mwgc.dat is W. E. Harris's Catalog of Parameters for Milky Way Globular Clusters (2010
  edition); part II gives each cluster's integrated V (V_t).
- --sources is the folder tools/build-data.sh fetched the sources into; its
  catalog_builder.arguments names them as the builder reads them.

Rows (only these, never the whole catalogue):
- every object of the Messier and Caldwell lists (catalog/observing_lists.cpp) that either
  catalogue gives a magnitude; a Messier object outside NGC and IC by its Messier number
  ("M 40", from OpenNGC's addendum);
- every NGC and IC globular cluster of Harris's catalogue, with its integrated V;
- every other NGC and IC object whose OpenNGC V or B changes the figure the builder gives
  it. The builder decides: it builds once with the rows above and once with a row for every
  object OpenNGC gives a V or a B, and the objects whose figure differs keep their row. A
  third build with the table written must give every object the second build's figure.

Each build's figures are then checked against OpenNGC (--check checks the committed table
alone and writes nothing): where OpenNGC gives a V, the figure is within 0.5 of it unless
it is a globular cluster's integrated V, the figure the object's list publishes, or OpenNGC's
own B shows its V is none (starlight fainter than its B by more than 0.3); and no galaxy is
fainter than its OpenNGC B. Exits 1 on any other object.
"""
import argparse
import csv
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = Path(__file__).resolve().parent / "published_magnitudes.tsv"

# The check's limit: a V fainter than a B of the object by more than this is none.
FAINTER_THAN_BLUE = 0.3
# A figure within this of OpenNGC's V, either way, agrees with it.
NEAR_VISUAL = 0.5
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


def figure(x):
    return "-" if x is None else "%.2f" % x


def table_text(rows, release, commit, harris_copy):
    def order(key):
        prefix, n = key.split()
        return (prefix, int(n))

    served = {src: sum(1 for r in rows.values() if r[2] == src) for src in ("OpenNGC", "Harris")}
    lines = [
        "# Published magnitudes of deep-sky objects, read by the catalog builder (tools/build-data.sh).",
        "# Made by tools/catalog_builder/make_published_magnitudes.py from the sources below; not edited by hand.",
        "# Columns: object, V, B (\"-\" where the source gives none), source. Rows: the Messier and Caldwell",
        "# objects (\"M 40\": the Messier list's object outside NGC and IC), Harris's NGC and IC globular",
        "# clusters, and the other NGC and IC objects whose OpenNGC V or B changes the figure the builder gives.",
        "# source OpenNGC: OpenNGC release %s (github.com/mattiaverga/OpenNGC, commit %s), columns V-Mag"
        " and B-Mag of database_files/NGC.csv and addendum.csv, by Mattia Verga, CC BY-SA 4.0: its rows here"
        " are an adaptation under the same licence" % (release, commit),
        "# source Harris: the integrated V (V_t) of W. E. Harris, Catalog of Parameters for Milky Way Globular"
        " Clusters, 2010 edition (Harris 1996, AJ 112, 1487), mwgc.dat (copy %s), free of charge with"
        " reference to its source" % harris_copy,
        "# Rows: OpenNGC %d, Harris %d." % (served["OpenNGC"], served["Harris"]),
    ]
    for key in sorted(rows, key=order):
        v, b, source = rows[key]
        lines.append("\t".join([key, figure(v), figure(b), source]))
    return "\n".join(lines) + "\n"


def build_figures(builder, arguments, table_text_):
    """The builder's figure of each object record built with this table: by designation,
    (figure or None, rule, whether the list's own figure stood far from a published V)."""
    with tempfile.TemporaryDirectory() as tmp:
        table = Path(tmp) / "table.tsv"
        out = Path(tmp) / "figures.tsv"
        table.write_text(table_text_, encoding="utf-8")
        subprocess.run([builder, *arguments, "--published-magnitudes", str(table), "--figures", str(out)],
                       check=True, stdout=subprocess.DEVNULL)
        figures = {}
        for line in out.read_text(encoding="utf-8").splitlines():
            f = line.split("\t")
            figures[f[0]] = (number(f[1]), f[2], len(f) > 3 and f[3] == "list")
        return figures


def check(figures, openngc):
    """The objects whose figure OpenNGC refutes, and how many stood by each exception."""
    counts = {"near": 0, "cluster": 0, "list": 0, "no V": 0}
    bad = []
    for key, (v, b, kind) in openngc.items():
        if key not in figures or key.startswith("M "):
            continue
        shown, rule, list_figure = figures[key]
        if kind in GALAXIES and b is not None and (shown is None or shown > b):
            bad.append("%s: %s, fainter than its B %.2f" % (key, figure(shown), b))
            continue
        if v is None:
            continue
        if shown is not None and abs(shown - v) <= NEAR_VISUAL:
            counts["near"] += 1
        elif rule == "PublishedCluster":
            counts["cluster"] += 1
        elif list_figure or rule in ("ListFigure", "MessierList"):
            counts["list"] += 1
        elif b is not None and kind in STARLIGHT and v - b > FAINTER_THAN_BLUE:
            counts["no V"] += 1
        else:
            bad.append("%s: %s (%s), OpenNGC V %.2f" % (key, figure(shown), rule, v))
    print("OpenNGC V: %(near)d within 0.5; far from it: %(cluster)d globular clusters' integrated V, "
          "%(list)d list figures, %(no V)d whose OpenNGC B shows the V is none" % counts)
    for line in bad:
        print("  refuted: " + line)
    return bad


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--openngc", required=True, help="folder of NGC.csv and addendum.csv")
    p.add_argument("--release", required=True, help="the OpenNGC release, e.g. v20231203")
    p.add_argument("--commit", required=True, help="the OpenNGC commit of that release")
    p.add_argument("--harris", required=True, help="mwgc.dat (2010 edition)")
    p.add_argument("--harris-copy", required=True, help="where that copy of mwgc.dat came from")
    p.add_argument("--builder", required=True, help="the built catalog builder")
    p.add_argument("--sources", required=True, help="the folder tools/build-data.sh fetched the sources into")
    p.add_argument("--out", default=str(OUT))
    p.add_argument("--check", action="store_true", help="check the committed table's figures; write nothing")
    a = p.parse_args()

    openngc = read_openngc(a.openngc)
    arguments = (Path(a.sources) / "catalog_builder.arguments").read_text().splitlines()
    if a.check:
        figures = build_figures(a.builder, arguments, Path(a.out).read_text(encoding="utf-8"))
        sys.exit(1 if check(figures, openngc) else 0)
    harris = read_harris(a.harris)

    rows = {}
    for designation, code, n in list_objects():
        key = "%s %d" % (CATALOG_PREFIX[code], n) if code in CATALOG_PREFIX else designation
        if key in harris:
            rows[key] = (harris[key], None, "Harris")
        elif key in openngc and (openngc[key][0] is not None or openngc[key][1] is not None):
            rows[key] = (openngc[key][0], openngc[key][1], "OpenNGC")
    for key, v in harris.items():
        rows[key] = (v, None, "Harris")
    candidates = {key: (v, b, "OpenNGC") for key, (v, b, _) in openngc.items()
                  if key not in rows and (v is not None or b is not None)}

    def text(r):
        return table_text(r, a.release, a.commit, a.harris_copy)

    base = build_figures(a.builder, arguments, text(rows))
    full = build_figures(a.builder, arguments, text({**rows, **candidates}))
    rows.update({key: row for key, row in candidates.items() if key in full and base[key][0] != full[key][0]})
    final = build_figures(a.builder, arguments, text(rows))
    differ = sorted(key for key in full if final[key][0] != full[key][0])
    if differ:
        sys.exit("the table leaves out rows that change a figure: " + ", ".join(differ[:20]))
    if check(final, openngc):
        sys.exit(1)
    Path(a.out).write_text(text(rows), encoding="utf-8")
    print("%s: %d rows (OpenNGC %d, Harris %d)" % (a.out, len(rows), sum(r[2] == "OpenNGC" for r in rows.values()),
                                                   sum(r[2] == "Harris" for r in rows.values())))


if __name__ == "__main__":
    main()
