#!/usr/bin/env bash
# The real application on a fresh home under Xvfb, driven by the keyboard: the tour opens by itself, Return walks it
# through the settings and the menu to its end, and the next run does not open it again: launched once more, Orlune
# (which has no status area here) shows its plain menu.
# Usage: tour-trial.sh BUNDLE (KEEP_TRIAL=1 keeps its folder, logs included)
set -euo pipefail
app="$1/Contents/MacOS/Orlune"
source "$(dirname "$0")/../../../Support/trial.sh"

mkdir -p "$work/home" "$work/mac"
run() {
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" ORLUNE_SIMULATED_MAC="$work/mac" "$app" >>"$work/app.log" 2>&1
}
# The width of the panel on screen: 720 with the settings, 320 with the menu.
panel_width() {
    local window
    for window in $(xdotool search --onlyvisible --name '^Orlune$'); do
        xwininfo -id "$window" | awk '/Width:/ {print $2}'
        return
    done
    return 1
}
shows() { [ "$(panel_width)" = "$1" ]; }
# The tour's record: its step and disposition.
state() {
    python3 -c 'import json, sys; r = json.load(open(sys.argv[1])).get("gettingStarted.progress.v1", {}); print(r.get("step"), r.get("disposition"))' \
        "$work/home/Library/Preferences/orlune.app.json" 2>/dev/null
}
completed() { [ "$(state)" = "13 completed" ]; }
moved_from() { [ "$(state)" != "$1" ]; }

run &
pids+=($!)
first=$!
# A launch compiles and draws its views in software, which on a busy machine takes a good part of a minute.
wait_for 60 shows 720
echo "PASS: on a fresh home the tour opens by itself in the settings"

for _ in $(seq 1 20); do
    completed && break
    before=$(state)
    xdotool key Return
    # On the editor step a press only accepts the practice value, and the step stays.
    wait_for 3 moved_from "$before" 2>/dev/null || true
done
completed
echo "PASS: Return walks the tour through the settings and the menu to its end"

kill "$first"
wait "$first" 2>/dev/null || true
run &
pids+=($!)
wait_for 60 grep -q 'lid observer baseline' "$work/home/Library/Application Support/Orlune/diagnostics.log"
# Without a status area, launching Orlune again opens its panel, as a click on the status item would.
run
wait_for 60 shows 320
completed
echo "PASS: the next run shows the plain menu, and the tour stays finished"
