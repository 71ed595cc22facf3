#!/usr/bin/env bash
# The real application under Xvfb with a status area that speaks StatusNotifierItem: a watcher of our own on a bus
# of the trial's own takes Orlune's item, checks that each size of its image is drawn crisp, and clicks it where a
# host would, at the bottom right and at the top left of the screen; the panel opens at the item each time, also for
# a right click and a middle one.
# Usage: status-notifier-trial.sh BUNDLE (KEEP_TRIAL=1 keeps its folder, logs included)
set -euo pipefail
app="$1/Contents/MacOS/Orlune"
here="$(dirname "$0")"
source "$here/../../Support/trial.sh"
watcher="$here/status-notifier-watcher.py"

dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus")"
"$watcher" serve "$work/item" >"$work/watcher.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q watching "$work/watcher.log"

# A home in use already, so that the first click opens the menu rather than the tour.
mkdir -p "$work/home/Library/Preferences" "$work/mac"
echo '{"enabledComponentIDs": ["keepAwake"]}' >"$work/home/Library/Preferences/orlune.app.json"
env -i PATH="$PATH" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" HOME="$work/home" \
    ORLUNE_SIMULATED_MAC="$work/mac" "$app" >"$work/app.log" 2>&1 &
pids+=($!)
wait_for 20 test -s "$work/item"
echo "PASS: the item registers with the watcher"

"$watcher" icons "$work/item" | tee "$work/icons"
if [ "$(cut -d' ' -f1 "$work/icons" | sort -n | xargs)" != "22x22 26x26 52x52" ]; then
    echo "FAIL: the item offers $(cut -d' ' -f1 "$work/icons" | xargs), not 22, 26 and 52 pixels a side" >&2
    exit 1
fi
if grep -v crisp "$work/icons"; then
    echo "FAIL: an image of the item is a blurred copy of another size" >&2
    exit 1
fi
echo "PASS: every size of the item's image is drawn for that size"

# x, y, width and height of the panel's window while it is shown.
panel_frame() {
    local window info
    for window in $(xdotool search --name '^Orlune$'); do
        info=$(xwininfo -id "$window")
        if grep -q 'Width: 320' <<<"$info" && grep -q IsViewable <<<"$info"; then
            awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
                 END {print x, y, w, h}' <<<"$info"
            return
        fi
    done
    return 1
}
is_closed() { ! panel_frame; }

# Whether the panel, once it has grown to its size, hangs just below the point or stands just above it, over it.
placed() {
    local x=$1 y=$2 side=$3 px py pw ph
    read -r px py pw ph <<<"$(panel_frame)" || return 1
    [ "$px" -le "$x" ] && [ "$x" -lt $((px + pw)) ] || return 1
    if [ "$side" = above ]; then
        [ $((py + ph)) -le "$y" ] && [ $((py + ph)) -ge $((y - 40)) ] && [ "$ph" -gt 100 ]
    else
        [ "$py" -gt "$y" ] && [ "$py" -le $((y + 40)) ] && [ "$ph" -gt 100 ]
    fi
}

for click in "1200 790 above Activate" "60 12 below Activate" "1200 790 above ContextMenu" \
    "60 12 below SecondaryActivate"; do
    read -r x y side method <<<"$click"
    # A host's call comes while the pointer is on the item.
    xdotool mousemove "$x" "$y"
    "$watcher" activate "$work/item" "$x" "$y" "$method"
    if ! wait_for 20 panel_frame; then
        echo "FAIL: $method at $x,$y leaves the panel closed" >&2
        exit 1
    fi
    if ! wait_for 20 placed "$x" "$y" "$side"; then
        echo "FAIL: clicked at $x,$y, the panel is at $(panel_frame) (x, y, width, height), not $side the item" >&2
        exit 1
    fi
    "$watcher" activate "$work/item" "$x" "$y" "$method"
    wait_for 20 is_closed
    echo "PASS: $method at $x,$y opens the panel $side the item, and a second one closes it"
done
