#!/usr/bin/env bash
# Times the program's Sun, Moon, planet, rise-and-set and SGP4 functions and the same
# measures of two peer libraries on the same inputs in one run, and prints them side by
# side with their ratio: astronomy-engine (npm) on the same 1,000 instants, satellite.js
# (npm) on the same element sets and minutes from their epochs, and on the same pass
# searches. A benchmark, not a test: nothing fails on the figures.
#
#   bash bench/peers/run.sh BUILD_FOLDER   (make bench-peers builds and runs it)
#
# The sides take turns, PEER_ROUNDS times each (default 3), and each measure keeps its
# best run: on a shared machine a run can fall into a busy spell, and the ratio should
# compare the sides at their best rather than whichever ran in the busier one. Run it
# pinned to one quiet core (taskset -c N bash bench/peers/run.sh ...) so that every side
# shares that core.
#
# Needs node and npm (Debian: nodejs, npm). The libraries are installed once, at the
# versions below, into BUILD_FOLDER/peers and reused.
set -euo pipefail
build="${1:?usage: run.sh BUILD_FOLDER}"
here="$(cd "$(dirname "$0")" && pwd)"
astronomy_engine=2.1.19
satellite_js=7.2.0
cache="$build/peers"

for tool in node npm; do
    command -v "$tool" > /dev/null || { echo "run.sh: $tool is missing (apt-get install nodejs npm)" >&2; exit 1; }
done
# install NAME VERSION: unless that version is in the cache already.
install() {
    local manifest="$cache/node_modules/$1/package.json"
    if [ ! -f "$manifest" ] || ! grep -q "\"version\": \"$2\"" "$manifest"; then
        mkdir -p "$cache"
        npm install --prefix "$cache" --no-audit --no-fund --silent --save-exact "$1@$2"
    fi
}
install astronomy-engine "$astronomy_engine"
install satellite.js "$satellite_js"

rounds="${PEER_ROUNDS:-3}"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: PEER_ROUNDS must be a positive whole number, not '$rounds'" >&2; exit 1; }
instants="$cache/instants.txt"
elements="$cache/elements.txt"
minutes="$cache/minutes.txt"
searches="$cache/pass_searches.txt"
ours="$cache/velkarion.tsv"
astronomy="$cache/astronomy-engine.tsv"
satellites="$cache/satellite.js.tsv"
: > "$ours"
: > "$astronomy"
: > "$satellites"
for ((round = 1; round <= rounds; ++round)); do
    "$build/velkarion_peer_times" "$instants" "$elements" "$minutes" "$searches" >> "$ours"
    node "$here/astronomy_engine_times.js" "$cache/node_modules" "$instants" >> "$astronomy"
    node "$here/satellite_js_times.mjs" "$cache/node_modules" "$elements" "$minutes" "$searches" >> "$satellites"
done

# compare PEER_NAME PEER_FILE: the measures the peer times, ours beside its, the ratio and,
# where the project aims at one, the target ratio.
compare() {
    awk -F'\t' -v peer="$1" '
        /^#/ { next }
        NR == FNR {
            if (!($1 in ours) || $2 < ours[$1]) ours[$1] = $2
            next
        }
        {
            if (!($1 in theirs)) order[++n] = $1
            if (!($1 in theirs) || $2 < theirs[$1]) theirs[$1] = $2
        }
        END {
            # The ratios this project aims at: the Moon, a planet alone (Mars), SGP4 and the
            # pass search (microseconds per satellite-day).
            target["moon"] = 10
            target["mars"] = 5
            target["sgp4"] = 3
            target["passes_per_satellite_day"] = 3
            printf "%-24s %12s %20s %8s  %s\n", "measure", "Velkarion", peer, "ratio", "target"
            for (i = 1; i <= n; ++i) {
                m = order[i]
                ratio = theirs[m] / ours[m]
                aim = ""
                if (m in target) aim = sprintf(">= %dx %s", target[m], ratio >= target[m] ? "met" : "NOT met")
                printf "%-24s %12.3f %20.3f %7.2fx  %s\n", m, ours[m], theirs[m], ratio, aim
            }
        }' "$ours" "$2"
}

echo "Microseconds per call on the same inputs (best of 15 passes; best of $rounds runs of each side, taken in turns):"
compare "astronomy-engine $astronomy_engine" "$astronomy"
echo
compare "satellite.js $satellite_js" "$satellites"
