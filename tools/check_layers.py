#!/usr/bin/env python3
"""Fails when a file includes a folder above its own, or a subsystem beside its own that it
is not allowed to use.

The folders link one way:
    platform <- core <- theories <- astro <- catalog <- shell <- sky <- subsystems <- app
The subsystems (chart, scope, objects, moon, planets, eclipses, satellites, settings)
stand side by side on sky/; one uses another only by a link named in SIBLING_LINKS (and in
CMakeLists.txt, which links the libraries so). tests/<folder> may include what its folder
may. Every include counts, also of a header holding only inline or constant items. Run from
`make test` (as a CTest case) with the source root as argument.

sky/ holds three kits that stand apart, each in its own folder (SKY_KITS): the sky engine,
the globe kit and the observing computations with their drawing. No kit includes another,
but the drawing of the observing computations includes the computations; and the
computations draw nothing and open no form, so they include nothing of shell/.

The computations of theories/, astro/ and sky/observing/ are pure: they take the site, the
instant and the user's choices as arguments and read none of the settings' globals (the
site, the observing time, the search criteria, the preference words or core's getters of
them). Only the owners named in GLOBAL_READ_OWNERS build the forms' Observer and Instant
from them; a read anywhere else in those folders fails, as an include from above does. The
sky engine reads no observing time but through the chart's clock (CLOCK_READ_OWNERS).

No include circle comes: a file's header and source count as one unit, and a unit that
reaches itself through the includes of others fails, but for the circles CIRCLES_LEFT names.

The user's observing time and site are the user's choice: only the forms that own that
choice, start-up and the chart's clock write them (SETTER_OWNERS). A computation or a
drawing of another instant or place works on its own Observer and Instant and calls none of
the setters (SETTERS); the tests, which set the world up, may. "Now" is read from the device
clock in one shape, DeviceClockInstant (CLOCK_OWNERS).
"""
import os
import re
import sys

SUBSYSTEMS = ["chart", "scope", "objects", "moon", "planets", "eclipses", "satellites", "settings"]
RANK = {"platform": 0, "core": 1, "theories": 2, "astro": 3, "catalog": 4, "shell": 5, "sky": 6, "app": 8}
RANK.update({name: 7 for name in SUBSYSTEMS})
# The subsystem links, user first, and why each is real.
SIBLING_LINKS = {
    ("planets", "eclipses"): "the Events view lists the event search's events",
    ("planets", "objects"): "the chart command starts the object search",
    ("settings", "objects"): "the compass chart starts the object search",
    ("settings", "scope"): "the site form reads the GPS through the serial port",
}
# Tools made at set-up time use the computations and the catalogs, never the interface.
TOOL_RANK = RANK["catalog"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/([a-z_/]*/)?')
# The kits of sky/, longest folder first so that a file finds the innermost kit holding it.
SKY_KITS = {
    "sky/observing/drawing": "the observing drawing",
    "sky/observing": "the observing computations",
    "sky/engine": "the sky engine",
    "sky/globe": "the globe kit",
}
# The kit links, user first: the only includes from one kit into another.
SKY_KIT_LINKS = {
    ("sky/observing/drawing", "sky/observing"): "the visibility grades are drawn from the estimate",
}
# Folders the observing computations never include: they compute and report, others draw.
COMPUTATION_BARS = {"shell"}
# The folders of pure computations; the observing drawing is a kit of its own and draws in
# the user's night mode as every drawing does.
PURE_FOLDERS = ("theories/", "astro/", "sky/observing/")
PURE_EXCEPT = ("sky/observing/drawing/",)
# The settings' globals and core's getters that read them, each with what it holds.
GLOBAL_READS = {
    "preferences": "the preference words",
    "observerLocation": "the site",
    "observingDateTime": "the observing time",
    "selectionCriteria": "the search criteria",
    "noSiteFlag": "the site prompt flag",
    "CurrentObserver": "the site and Delta T of the settings",
    "CurrentInstant": "the observing time",
    "GetDeltaT": "the Delta T of the settings",
    "PreferenceFloat": "a preference word",
    "PreferenceDouble": "a preference word",
    "GetHorizonAltitude": "a preference word",
    "GetChartFontSize": "the site's sky class",
    "GetApertureMm": "a preference word",
    "GetFocalLengthMm": "a preference word",
    "GetMagnitudeLimits": "a preference word",
    "ObjectLimitRows": "a preference word",
    "StarLimitRows": "a preference word",
    "ApplyChartFlip": "a preference word",
    "ChartFlipOfView": "a preference word",
    "CopyObservingDateToCriteria": "the search criteria",
    "SetSelectionCriteria": "the search criteria",
    "SetCriteria[A-Za-z]*": "the search criteria",
    "SetObserving[A-Za-z]*": "the observing time",
    "SetPreference[A-Za-z]*": "a preference word",
    "SetSite[A-Za-z]*": "the site",
}
GLOBAL_READ = re.compile(r"(?<![\w.])(?:::)?\b(" + "|".join(GLOBAL_READS) + r")\b(?!\s*::)")
# A declaration or definition of a function of that name (a type before it), not a read.
DECLARATION = re.compile(r"^\s*(?:inline\s+)?[A-Za-z_][\w:<>]*[\s&*]+$")
# The owners: the files that build the forms' Observer and Instant from the settings.
GLOBAL_READ_OWNERS = {
    "astro/observer.h": "declares CurrentObserver and CurrentInstant",
    "astro/observer.cpp": "CurrentObserver, CurrentInstant and GetDeltaT read the settings for the forms",
}
# The sky engine draws at the instant its callers pass; only the chart's clock, which steps
# and stores the observing time, reads that time, and the engine asks the clock for it after
# a step.
CLOCK_FOLDERS = ("sky/engine/",)
CLOCK_READS = ("observingDateTime", "CurrentInstant")
CLOCK_READ_OWNERS = {
    "sky/engine/chart_clock.cpp": "the chart's clock steps and stores the observing time",
}
# Include circles: a file's header and source (and its _internal header) count as one unit,
# and no unit reaches itself through the includes of others. These circles stand today,
# each within one folder; the check fails on any other.
CIRCLES_LEFT = {
    frozenset({"platform/gfx", "platform/gfx_objects"}): "the drawing context and its objects",
    frozenset({"platform/dialog", "platform/resources", "platform/window"}): "windows, dialogs and their layouts",
    frozenset({"sky/observing/drawing/object_pictures", "sky/observing/drawing/picture_view"}):
        "the object pictures and their view",
    frozenset({"chart/chart_commands", "chart/chart_form", "chart/chart_keys", "chart/chart_tap",
               "chart/chart_tap_cursor", "chart/scope_cursor"}): "the chart form's files",
    frozenset({"planets/planet_view_form", "planets/time_strips"}): "the planet view and its strips",
    frozenset({"planets/planet_assistant", "planets/planet_assistant_views"}): "the planet form and its views",
    frozenset({"planets/orbit_assistant", "planets/orbit_data_page"}): "the orbit form and its data page",
    frozenset({"eclipses/eclipse_form", "eclipses/eclipse_map", "eclipses/eclipse_path",
               "eclipses/lunar_eclipse_pages"}): "the eclipse form's pages",
    frozenset({"satellites/satellite_data_page", "satellites/satellite_rows", "satellites/satellite_searches",
               "satellites/satellite_views", "satellites/satellites_assistant"}): "the satellite form's pages",
    frozenset({"settings/gps_reader", "settings/site_form"}): "the site form and its GPS reading",
}
INCLUDED_FILE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# The writers of the user's observing time and site, each with what it writes.
SETTERS = {
    "SetObservingDateTime": "the observing time",
    "SetObservingInstant": "the observing time",
    "SetObservingTimeToDeviceClock": "the observing time",
    "SetSiteCoordinates": "the site",
    "SetSiteLatitude": "the site",
    "SetSiteLongitude": "the site",
    "SetSiteZone": "the site",
    "SetSiteName": "the site",
    "SetSiteHeight": "the site",
    "SetSiteTemperature": "the site",
    "SetSitePressure": "the site",
    "SetSiteHumidity": "the site",
    "SetSiteClass": "the site",
    "SetSiteDaylight": "the site",
    "UseStoredSite": "the site",
    "RestoreSite": "the site",
}
SETTER_CALL = re.compile(r"(?<![\w.])(?:::)?\b(" + "|".join(SETTERS) + r")\s*\(")
# The files that may call them, and why: the owners of the records, and the forms and
# start-up steps where the user sets a time or a site, or asks for the device clock's.
SETTER_OWNERS = {
    "core/observing_time.h": "declares the observing time's setters",
    "core/observing_time.cpp": "defines them",
    "core/settings.h": "declares the site's setters",
    "core/settings.cpp": "defines them (a stored site made current, the defaults)",
    "shell/utilities.h": "declares the device clock's time for the forms in \"Automatic\"",
    "shell/utilities.cpp": "sets the observing time to the device clock for those forms",
    "shell/date_time_form.cpp": "the date and time form: the time the user enters",
    "settings/site_form.cpp": "the site form: the site the user enters, picks or stores",
    "settings/world_map.cpp": "the site form's map: the place the user taps",
    "sky/engine/chart_clock.cpp": "the chart's clock: its step and the date a form hands the chart",
    "chart/chart_commands.cpp": "the chart form's date and time command",
    "app/startup_data.cpp": "start-up: the saved date, or the device clock",
    "app/home_form.cpp": "the home form's time editor",
    "app/main.cpp": "the scripted run's site step, as the site form",
    "moon/moon_map.cpp": "the Moon map's date and its hour keys",
    "settings/compass_chart.cpp": "the compass chart: the device clock in \"Automatic\"",
    "settings/day_night_form.cpp": "the day and night form's time bar and its date",
    "scope/scope_control_form.cpp": "the scope form shows the mount at the device clock's time",
    "scope/camera_control.cpp": "the camera sequence's date and its start time",
    "objects/object_info_form.cpp": "the object form's date field, the device clock in \"Automatic\"",
    "objects/selection_criteria_form.cpp": "the criteria form's date",
    "objects/ephemeris_form.cpp": "the Ephemeris form's date",
    "objects/night_tripper_form.cpp": "the evening's list: the device clock in \"Automatic\"",
    "objects/objects_services.cpp": "the object search's start: the device clock in \"Automatic\"",
    "planets/planet_assistant.cpp": "the planet form's \"Show on Chart\": its date becomes the chart's",
}
# Where the setter rule holds: the program's folders (the tests set the world up).
SETTER_FOLDERS = tuple(top + "/" for top in RANK)

# "Now" is read in one shape: the device clock's fields only through DeviceClockInstant, so
# that every "now" carries the same Delta T and Julian days. The files that read the clock.
CLOCK_CALL = re.compile(r"(?<![\w.])(?:::)?\b(GetLocalDateTime)\s*\(")
CLOCK_OWNERS = {
    "shell/utilities.h": "declares the device clock",
    "shell/utilities.cpp": "the one \"now\" (DeviceClockInstant) and the forms' \"Automatic\" time",
    "shell/date_time_form.cpp": "the date and time form shows and sets the device clock",
}


def own_rank(relative):
    parts = relative.split(os.sep)
    if parts[0] in RANK:
        return parts[0], RANK[parts[0]]
    if parts[0] == "tests" and len(parts) > 1 and parts[1] in RANK:
        return "tests/" + parts[1], RANK[parts[1]]
    if parts[0] == "tools" or (parts[0] == "tests" and len(parts) > 1 and parts[1] == "tools"):
        return "tools", TOOL_RANK
    return None, None


def sky_kit(path):
    """The kit of sky/ holding a file or include path (tests/sky/... as sky/...), else None."""
    if path.startswith("tests/"):
        path = path[len("tests/"):]
    for kit in SKY_KITS:
        if path.startswith(kit + "/"):
            return kit
    return None


def sky_kit_fault(relative, included):
    """What is wrong with an include between the kits of sky/, or None."""
    user = sky_kit(relative)
    if user is None:
        return None
    target = sky_kit(included)
    if target is not None and target != user and (user, target) not in SKY_KIT_LINKS:
        return f"a file of {SKY_KITS[user]} ({user}/) includes {SKY_KITS[target]} ({target}/); the kits of sky/ stand apart"
    if user == "sky/observing" and not relative.startswith("tests/") and included.split("/")[0] in COMPUTATION_BARS:
        return f"the observing computations include {included.split('/')[0]}/; they draw nothing and open no form"
    return None


def code_of(line):
    """The line without its // comment and the text of its string literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0]


def checked_reads(relative):
    """The names of GLOBAL_READS a file may not read, with the rule's name, else None."""
    if relative.startswith(PURE_FOLDERS) and not relative.startswith(PURE_EXCEPT):
        if relative in GLOBAL_READ_OWNERS:
            return None
        return set(GLOBAL_READS), "a pure computation", "GLOBAL_READ_OWNERS"
    if relative.startswith(CLOCK_FOLDERS) and relative not in CLOCK_READ_OWNERS:
        return set(CLOCK_READS), "the sky engine", "CLOCK_READ_OWNERS"
    return None


def code_lines(lines):
    """Each line's number and code, without comments (// and /* */) and string texts."""
    in_block_comment = False
    for number, line in enumerate(lines, 1):
        if in_block_comment:
            if "*/" not in line:
                continue
            line = line.split("*/", 1)[1]
            in_block_comment = False
        code = code_of(line)
        if "/*" in code:
            code, rest = code.split("/*", 1)
            in_block_comment = "*/" not in rest
        yield number, code


def global_read_faults(relative, lines):
    """Each read of a settings global in a pure computation outside its owners, and of the
    observing time in the sky engine outside the chart's clock."""
    checked = checked_reads(relative)
    if checked is None:
        return []
    names, who, owners = checked
    faults = []
    for number, code in code_lines(lines):
        for match in GLOBAL_READ.finditer(code):
            if DECLARATION.match(code[:match.start()]):
                continue
            name = match.group(1)
            key = next(k for k in GLOBAL_READS if re.fullmatch(k, name))
            if key not in names:
                continue
            faults.append(f"{relative}:{number}: {who} reads {name} ({GLOBAL_READS[key]}); take it as an "
                          f"argument from the form (tools/check_layers.py {owners})")
    return faults


def unit_of(relative):
    """The unit a file belongs to: its path without the extension and an _internal suffix."""
    stem = os.path.splitext(relative.replace(os.sep, "/"))[0]
    return stem[:-len("_internal")] if stem.endswith("_internal") else stem


def include_circles(graph):
    """The sets of two or more units that reach each other through their includes."""
    index, low, stack, on_stack, circles = {}, {}, [], set(), []
    for start in sorted(graph):
        if start in index:
            continue
        # Tarjan's strongly connected components, walked without recursion.
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            unit, targets = work[-1]
            target = next(targets, None)
            if target is not None:
                if target not in index:
                    index[target] = low[target] = len(index)
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph.get(target, ())))))
                elif target in on_stack:
                    low[unit] = min(low[unit], index[target])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[unit])
            if low[unit] == index[unit]:
                circle = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    circle.add(member)
                    if member == unit:
                        break
                if len(circle) > 1:
                    circles.append(frozenset(circle))
    return circles


def circle_faults(root):
    """Each include circle between the program's units beyond those CIRCLES_LEFT names."""
    graph = {}
    for top in RANK:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                unit = unit_of(os.path.relpath(path, root))
                with open(path, encoding="utf-8", errors="replace") as handle:
                    for line in handle:
                        match = INCLUDED_FILE.match(line)
                        if match and os.path.isfile(os.path.join(root, match.group(1))):
                            target = unit_of(match.group(1))
                            if target != unit:
                                graph.setdefault(unit, set()).add(target)
    return [f"include circle: {', '.join(sorted(circle))} reach each other; move what both need into a "
            "header of its own (tools/check_layers.py CIRCLES_LEFT)"
            for circle in include_circles(graph) if circle not in CIRCLES_LEFT]


def setter_faults(relative, lines):
    """Each call of a setter of the observing time or the site outside SETTER_OWNERS."""
    if not relative.startswith(SETTER_FOLDERS) or relative in SETTER_OWNERS:
        return []
    faults = []
    for number, code in code_lines(lines):
        for match in SETTER_CALL.finditer(code):
            if DECLARATION.match(code[:match.start()]):
                continue
            name = match.group(1)
            faults.append(f"{relative}:{number}: calls {name}, which writes the user's {SETTERS[name][4:]}; "
                          "a computation or drawing takes its own Observer and Instant (tools/check_layers.py "
                          "SETTER_OWNERS names the forms that own the user's choice)")
    return faults


def clock_faults(relative, lines):
    """Each read of the device clock's fields outside CLOCK_OWNERS."""
    if not relative.startswith(SETTER_FOLDERS) or relative in CLOCK_OWNERS:
        return []
    faults = []
    for number, code in code_lines(lines):
        for match in CLOCK_CALL.finditer(code):
            if DECLARATION.match(code[:match.start()]):
                continue
            faults.append(f"{relative}:{number}: reads the device clock by GetLocalDateTime; take \"now\" from "
                          "DeviceClockInstant(observer) (tools/check_layers.py CLOCK_OWNERS)")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    faults = []
    for top in list(RANK) + ["tests", "tools"]:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                owner, rank = own_rank(relative)
                if owner is None:
                    continue
                if owner == "sky" and sky_kit(relative.replace(os.sep, "/")) is None:
                    faults.append(f"{relative}: stands outside the kits of sky/ (tools/check_layers.py SKY_KITS)")
                with open(path, encoding="utf-8", errors="replace") as handle:
                    lines = handle.read().splitlines()
                faults.extend(global_read_faults(relative.replace(os.sep, "/"), lines))
                faults.extend(setter_faults(relative.replace(os.sep, "/"), lines))
                faults.extend(clock_faults(relative.replace(os.sep, "/"), lines))
                for number, line in enumerate(lines, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    included = target + "/" + (match.group(2) or "")
                    kit_fault = sky_kit_fault(relative.replace(os.sep, "/"), included)
                    if kit_fault:
                        faults.append(f"{relative}:{number}: {kit_fault}")
                    if target in RANK and RANK[target] > rank:
                        faults.append(f"{relative}:{number}: {owner} includes {target}/ (a folder above it)")
                    elif target in SUBSYSTEMS and rank == RANK["chart"]:
                        user = owner.split("/")[-1]
                        if target != user and (user, target) not in SIBLING_LINKS:
                            faults.append(f"{relative}:{number}: {user} includes {target}/, a subsystem beside "
                                          "it that it has no link to (tools/check_layers.py SIBLING_LINKS)")
    faults.extend(circle_faults(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s), read(s) or file(s) break the layers; the folders link one way: "
              "platform, core, theories, astro, catalog, shell, sky, the subsystems, app; "
              "a subsystem uses another only by a named link; the kits of sky/ stand apart; "
              "the computations of theories/, astro/ and sky/observing/ read no settings global; "
              "the sky engine reads the observing time only through the chart's clock; "
              "only the forms that own the user's choice set the observing time or the site; "
              "\"now\" comes from DeviceClockInstant alone; "
              "no new include circle.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
