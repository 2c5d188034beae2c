#!/usr/bin/python3
"""Draws the pictures of the visibility grade into resources/bitmaps/<id>.png and keeps
their section of resources/bitmaps/manifest.txt.

Run with Debian's python3 (python3-pil):  /usr/bin/python3 tools/make_visibility_bitmaps.py

  5000-5004  the grades "Too faint" to "Very easy" by day: an eye, shut for "Too faint" and
             open with a red iris once the object shows, beside a gauge of five bars rising
             left to right, as many lit as the grade (1 to 5); key white
  5005-5009  the same at night, in reds on the same white key
"""
import os

from PIL import Image, ImageDraw

import make_form_bitmaps

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "bitmaps")
SECTION_BEGIN = "# ---- visibility grade pictures (tools/make_visibility_bitmaps.py) ----"
SECTION_END = "# ---- end of the visibility grade pictures ----"

WIDTH, HEIGHT = 60, 16
WHITE = (255, 255, 255)
DAY_BARS = [(200, 40, 40), (230, 120, 30), (230, 200, 30), (120, 190, 40), (40, 160, 60)]
DAY_INK = (40, 40, 40)
NIGHT_INK = (120, 0, 0)
NIGHT_LIT = (220, 0, 0)
IRIS = (210, 0, 0)
EMPTY = (230, 230, 230)
NIGHT_EMPTY = (60, 0, 0)


def eye(d, grade, night):
    """The eye in the left 26 pixels: shut (a lid line with lashes) when the object is too
    faint, else open with a red iris and a dark pupil."""
    ink = NIGHT_INK if night else DAY_INK
    cx, cy = 13, HEIGHT // 2
    if grade == 0:
        d.arc([2, cy - 7, 24, cy + 3], 20, 160, fill=ink, width=2)
        for x in (6, 10, 13, 16, 20):
            d.line([x, cy + 3, x + (x - cx) // 4, cy + 6], fill=ink)
        return
    # Upper and lower lids, then the iris and pupil between them.
    d.chord([2, cy - 7, 24, cy + 7], 0, 360, fill=WHITE if not night else (255, 230, 230), outline=ink)
    d.ellipse([cx - 5, cy - 5, cx + 5, cy + 5], fill=NIGHT_LIT if night else IRIS, outline=ink)
    d.ellipse([cx - 2, cy - 2, cx + 2, cy + 2], fill=(0, 0, 0))


def gauge(d, grade, night):
    """Five bars from x 30, each taller than the one before; the first grade + 1 lit."""
    ink = NIGHT_INK if night else DAY_INK
    for i in range(5):
        x0 = 30 + i * 6
        top = HEIGHT - 3 - (2 * i + 3)
        box = [x0, top, x0 + 4, HEIGHT - 3]
        if i <= grade:
            fill = NIGHT_LIT if night else DAY_BARS[grade]
        else:
            fill = NIGHT_EMPTY if night else EMPTY
        d.rectangle(box, fill=fill, outline=ink)


def grade_picture(pid, grade, night):
    img = Image.new("RGB", (WIDTH, HEIGHT), WHITE)
    d = ImageDraw.Draw(img)
    eye(d, grade, night)
    gauge(d, grade, night)
    return img


def update_manifest(entries):
    """This section of the manifest, written the way the form pictures' generator writes
    its own."""
    make_form_bitmaps.SECTION_BEGIN = SECTION_BEGIN
    make_form_bitmaps.SECTION_END = SECTION_END
    make_form_bitmaps.update_manifest([(pid, img, WHITE, "objects") for pid, img in entries])


def main():
    entries = []
    for night in (False, True):
        for grade in range(5):
            pid = (5005 if night else 5000) + grade
            entries.append((pid, grade_picture(pid, grade, night)))
    for pid, img in entries:
        img.save(os.path.join(OUT, "%d.png" % pid), optimize=True)
    update_manifest(entries)


if __name__ == "__main__":
    main()
