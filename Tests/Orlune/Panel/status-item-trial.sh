#!/usr/bin/env bash
# Drives the real application under Xvfb, with a status area, by pointer and keyboard: the status item opens the
# panel, the Keep Awake submenu holds and shows its mark, "Arm Orlune" arms the simulated Mac, rapid toggling ends
# in the right state, Escape closes the panel, a right or middle click opens it as a click does (and pops up no menu
# of the item's own), and the menu's shortcuts open the settings and quit.
# Usage: status-item-trial.sh BUNDLE (KEEP_TRIAL=1 keeps its folder, logs included)
set -euo pipefail
app="$1/Contents/MacOS/Orlune"
source "$(dirname "$0")/../../Support/trial.sh"
# The stand-in tray now and then fails to reach the display as it starts, under load, and dies of it before Orlune is
# even launched; then it is started again.
tray_settled() { xdotool search --name '^Docker$' || ! kill -0 "$1"; }
for _ in 1 2 3; do
    wmdocker >>"$work/tray.log" 2>&1 &
    pids+=($!)
    wait_for 10 tray_settled $!
    xdotool search --name '^Docker$' >/dev/null && break
done
wait_for 1 xdotool search --name '^Docker$'

mkdir -p "$work/home/Library/Preferences" "$work/mac"
echo '{"enabledComponentIDs": ["keepAwake"]}' >"$work/home/Library/Preferences/orlune.app.json"
env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" ORLUNE_SIMULATED_MAC="$work/mac" "$app" >"$work/app.log" 2>&1 &
orlune=$!
pids+=($orlune)
tray=$(xdotool search --name '^Docker$' | head -1)
wait_for 20 xdotool search --name '^Orlune$'
xdotool windowmap "$tray"
wait_for 10 bash -c "xwininfo -id $tray | grep -q IsViewable"

# The panel on its settings, which are wider than the menu.
shows_settings() {
    local window
    for window in $(xdotool search --name '^Orlune$'); do
        xwininfo -id "$window" | grep -q 'Width: 720' && xwininfo -id "$window" | grep -q IsViewable && return
    done
    return 1
}
# Ended, and not merely waiting to be reaped.
has_quit() { ! ps -p "$orlune" -o stat= | grep -qv Z; }
# Keys go to the window that has the keyboard, which the panel asks for once it is on screen.
has_keyboard() {
    local focused
    focused=$(xdotool getwindowfocus) && xwininfo -id "$focused" | grep -q 'Width: 320'
}

# Pixels of the light theme's gold in the panel's left margin, where a row's check mark stands.
marks() {
    local window
    for window in $(xdotool search --name '^Orlune$'); do
        if xwininfo -id "$window" | grep -q 'Width: 320'; then
            # The panel holds the pointer, so the picture is taken of the whole screen.
            local x y
            x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
            y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
            import -window root png:- | convert png:- -crop "40x400+$x+$y" -depth 8 txt:- | grep -ci "#856000" || true
            return
        fi
    done
    echo 0
}
has_mark() { [ "$(marks)" -gt 0 ]; }
# A window of Orlune's on screen, beside its panel and its mark: a menu that the tray popped up on Orlune's behalf.
other_window() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$orlune"); do
        xwininfo -id "$window" | awk '/Width:/ {w=$2} END {exit !(w > 100 && w != 320)}' && return
    done
    return 1
}

# The status item sits in the tray's top left cell.
xdotool mousemove 13 13 click 1
wait_for 20 is_open
echo "PASS: a click on the status item opens the panel"

# Keep Awake is on, so its hold runs and its row carries the mark; a duration from its submenu keeps it running.
wait_for 20 has_mark
wait_for 20 has_keyboard
xdotool key Down Down Right Down Down Return
wait_for 20 is_closed
wait_for 20 grep -q 'lid-open Keep Awake' "$work/mac/effects.jsonl"
xdotool click 1
wait_for 20 is_open
wait_for 20 has_mark
echo "PASS: the Keep Awake submenu starts a hold and shows its mark"

# The first choice below the status line is "Arm Orlune".
wait_for 20 has_keyboard
xdotool key Down Return
wait_for 20 grep -q lidCloseControl.enable "$work/mac/effects.jsonl"
wait_for 20 is_closed
echo "PASS: Arm Orlune arms"

# The very next click after the close, and each one after it, toggles the panel once.
xdotool mousemove 13 13 click 1
wait_for 20 is_open
for _ in 1 2 3 4; do xdotool click 1; done
wait_for 20 is_open
for _ in 1 2 3; do xdotool click 1; done
wait_for 20 is_closed
echo "PASS: rapid toggling ends in the right state"

xdotool click 1
wait_for 20 is_open
wait_for 20 has_keyboard
xdotool key Escape
wait_for 20 is_closed
echo "PASS: Escape closes the panel"

xdotool mousemove 13 13 click 3
if ! wait_for 20 is_open; then
    echo "FAIL: a right click on the status item leaves the panel closed" >&2
    exit 1
fi
if other_window; then
    echo "FAIL: a right click on the status item pops up a menu beside the panel" >&2
    exit 1
fi
xdotool click 3
wait_for 20 is_closed
xdotool click 2
if ! wait_for 20 is_open; then
    echo "FAIL: a middle click on the status item leaves the panel closed" >&2
    exit 1
fi
xdotool click 2
wait_for 20 is_closed
echo "PASS: a right or a middle click on the status item opens the panel, and a second one closes it"

xdotool click 1
wait_for 20 is_open
wait_for 20 has_keyboard
xdotool key ctrl+comma
if ! wait_for 20 shows_settings; then
    echo "FAIL: Ctrl+, in the menu leaves the settings closed" >&2
    exit 1
fi
xdotool click 1
wait_for 20 is_closed
xdotool click 1
wait_for 20 is_open
wait_for 20 has_keyboard
xdotool key ctrl+q
if ! wait_for 20 has_quit; then
    echo "FAIL: Ctrl+Q in the menu leaves Orlune running" >&2
    exit 1
fi
echo "PASS: Ctrl+, opens the settings and Ctrl+Q quits while the panel has the keyboard"
