#!/usr/bin/python3
"""Runs tools/check_layers.py on small source trees with a planted write of the user's
observing time or site, and checks that it fails where a computation or a drawing makes
one, and lets the forms that own the choice, the tests and mere mentions pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")


def run_check(files):
    """The check's exit code and output on a tree holding `files` (path: text)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as handle:
                handle.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


DARKNESS_CHART = """#include "settings/darkness_chart.h"
#include "core/observing_time.h"

void DrawColumn(int y, int m, int day) {
    SetObservingDateTime(y, m, day, 0, 0, 0);
}
"""

ECLIPSE_PAGE = """#include "core/settings.h"

void DrawInfo(double longitude, double latitude) {
    ::SetSiteCoordinates(longitude, latitude, 0);
}
"""


class SetterCalls(unittest.TestCase):
    def test_a_drawing_that_writes_the_time_or_the_site_fails(self):
        for path, text, name in [("settings/darkness_chart.cpp", DARKNESS_CHART, "SetObservingDateTime"),
                                 ("eclipses/lunar_eclipse_pages.cpp", ECLIPSE_PAGE, "SetSiteCoordinates"),
                                 ("sky/engine/sky_view.cpp", "void F() { SetObservingInstant(t); }\n",
                                  "SetObservingInstant"),
                                 ("astro/rise_set.cpp", "void F() { RestoreSite(s); }\n", "RestoreSite")]:
            with self.subTest(path=path):
                code, output = run_check({path: text})
                self.assertEqual(code, 1)
                self.assertIn(path + ":", output)
                self.assertIn("calls " + name, output)

    def test_the_owners_of_the_choice_the_tests_and_mentions_pass(self):
        code, output = run_check({
            "shell/date_time_form.cpp": "void Apply() { SetObservingDateTime(y, mo, d, h, mi, s); }\n",
            "settings/site_form.cpp": "void Apply() { SetSiteCoordinates(1.0, 2.0, 0); }\n",
            "sky/engine/chart_clock.cpp": "void Step() { SetObservingInstant(t); }\n",
            "core/observing_time.h": "void SetObservingDateTime(int year, int month, int day, int hour, "
                                     "int minute, int second);\n",
            "tests/settings/darkness_chart_test.cpp": DARKNESS_CHART,
            "planets/planet_views.cpp": "// Nothing here calls SetObservingDateTime(...).\n"
                                        "const char* kText = \"SetSiteCoordinates(0, 0, 0)\";\n"
                                        "/* SetObservingInstant(t); */\n"
                                        "void F() { MySetObservingDateTime(1); view.SetSiteName(n); }\n",
        })
        self.assertEqual(code, 0, output)


class ClockReads(unittest.TestCase):
    def test_now_is_read_in_one_place(self):
        planted = "void Now() { int y, mo, d, h, mi, s; GetLocalDateTime(&y, &mo, &d, &h, &mi, &s); }\n"
        code, output = run_check({"scope/polar_assistant.cpp": planted})
        self.assertEqual(code, 1)
        self.assertIn("scope/polar_assistant.cpp:1: reads the device clock", output)
        code, output = run_check({"shell/utilities.cpp": planted, "shell/date_time_form.cpp": planted,
                                  "tests/scope/polar_assistant_test.cpp": planted})
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()
