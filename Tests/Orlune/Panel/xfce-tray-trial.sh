#!/usr/bin/env bash
# The real application in the real status tray of xfce4-panel under Xvfb, on a session bus of the trial's own: the
# tray is its own StatusNotifierItem watcher and host, and pops up an item's menu on a right click. A right click on
# Orlune's mark shows Orlune's menu, in the panel's words, whose entries act; a left or a middle click toggles the
# panel.
# Usage: xfce-tray-trial.sh BUNDLE (KEEP_TRIAL=1 keeps its folder, logs included)
set -euo pipefail
app="$1/Contents/MacOS/Orlune"
here="$(dirname "$0")"
source "$here/../../Support/trial.sh"
source "$here/../../Support/xfce-panel.sh"

mkdir -p "$work/home/Library/Preferences" "$work/mac"
echo '{"enabledComponentIDs": ["keepAwake"]}' >"$work/home/Library/Preferences/orlune.app.json"
env -i PATH="$PATH" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" HOME="$work/home" \
    ORLUNE_SIMULATED_MAC="$work/mac" "$app" >"$work/app.log" 2>&1 &
orlune=$!
pids+=($orlune)

place=$(mark_place)
read -r item_x item_y <<<"$place"

# A menu that the tray has popped up below the panel, wider than a tooltip.
tray_menu_shown() { tray_popup 'w > 100'; }
tray_menu_gone() { ! tray_menu_shown; }
armed() { grep -q lidCloseControl.enable "$work/mac/effects.jsonl"; }
disarmed() { grep -q lidCloseControl.clear "$work/mac/effects.jsonl"; }
has_quit() { ! ps -p "$orlune" -o stat= | grep -qv Z; }

if ! "$status_watcher" menu >"$work/menu"; then
    echo "FAIL: the item offers no menu to the tray" >&2
    exit 1
fi
expected="Off. Closing the lid sleeps your Mac. (off)
-
Arm Orlune
Keep Awake With Lid Open ✓ …>
Lock for Cleaning
-
Components…
Settings…
About Orlune
-
Quit Orlune"
if [ "$(cat "$work/menu")" != "$expected" ]; then
    echo "FAIL: the item's menu is not the panel's menu:" >&2
    cat "$work/menu" >&2
    exit 1
fi
echo "PASS: the item offers the panel's menu, in its words, with the panel's check beside Keep Awake"

# Under load the tray now and then drops a click on its item, most of all one that comes while another window held
# the pointer; a click that nothing came of is given again. PanelFocusTests and the other trials count the toggles.
click_shows() {
    xdotool mousemove "$item_x" "$item_y" click "$1"
    wait_for 3 "$2"
}
# Right-clicked, the tray shows that menu, whose first choice is Arm Orlune.
if ! wait_for 20 click_shows 3 tray_menu_shown; then
    echo "FAIL: a right click on the mark shows no menu" >&2
    exit 1
fi
xdotool key Down Return
if ! wait_for 20 armed; then
    echo "FAIL: Arm Orlune, chosen in the menu of a right click, does not arm" >&2
    exit 1
fi
wait_for 20 tray_menu_gone
if is_open; then
    echo "FAIL: a right click opens the panel as well as the menu" >&2
    exit 1
fi
echo "PASS: a right click shows Orlune's menu, and its Arm Orlune arms"

# The menu follows the state: armed, its first choice disarms.
unarm_offered() { "$status_watcher" menu | grep -qx Unarm; }
wait_for 20 unarm_offered
wait_for 20 click_shows 3 tray_menu_shown
xdotool key Down Return
if ! wait_for 20 disarmed; then
    echo "FAIL: the menu of a right click does not offer to unarm an armed Orlune" >&2
    exit 1
fi
echo "PASS: armed, the same place in the menu unarms"

for button in 1 2; do
    if ! wait_for 20 click_shows "$button" is_open; then
        echo "FAIL: a click of button $button on the mark leaves the panel closed" >&2
        exit 1
    fi
    wait_for 20 click_shows "$button" is_closed
done
echo "PASS: a left or a middle click opens the panel, and another one closes it"

# The menu's last entry quits.
wait_for 20 click_shows 3 tray_menu_shown
xdotool key Up Return
if ! wait_for 20 has_quit; then
    echo "FAIL: Quit Orlune, chosen in the menu of a right click, leaves Orlune running" >&2
    exit 1
fi
echo "PASS: its Quit Orlune quits"
