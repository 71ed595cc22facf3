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
watcher="$here/status-notifier-watcher.py"

# One panel along the top of the screen that holds the status tray alone. The bus starts the panel's settings store
# on demand, so it is given this folder before it starts.
config="$work/config/xfce4/xfconf/xfce-perchannel-xml"
mkdir -p "$config" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$config/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
export HOME="$work/panel-home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME"
dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus")"
xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
pids+=($!)

# Qt takes the tray that is there when Orlune starts: the host must be ready first.
wait_for 30 "$watcher" ready host

mkdir -p "$work/home/Library/Preferences" "$work/mac"
echo '{"enabledComponentIDs": ["keepAwake"]}' >"$work/home/Library/Preferences/orlune.app.json"
env -i PATH="$PATH" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" HOME="$work/home" \
    ORLUNE_SIMULATED_MAC="$work/mac" "$app" >"$work/app.log" 2>&1 &
orlune=$!
pids+=($orlune)

wait_for 20 "$watcher" ready item

# The tray, which the panel embeds at its top left, once it has grown around the item: x, y, width, height.
tray_frame() {
    local window info
    for window in $(xdotool search --name '^wrapper-2.0$'); do
        info=$(xwininfo -id "$window")
        awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
             /Map State/ {m=$3} END {if (m == "IsViewable" && y == 0 && h == 26 && w > 1) print x, y, w, h; else exit 1}' \
            <<<"$info" && return
    done
    return 1
}
wait_for 20 tray_frame
read -r tx ty tw th <<<"$(tray_frame)"
item_x=$((tx + tw / 2))
item_y=$((ty + th / 2))

# A menu that the tray has popped up below the panel.
tray_menu_shown() {
    local window
    for window in $(xdotool search --onlyvisible --name '^wrapper-2.0$'); do
        xwininfo -id "$window" | awk '/Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} END {exit !(y >= 26 && w > 100)}' &&
            return
    done
    return 1
}
tray_menu_gone() { ! tray_menu_shown; }
panel_state() {
    local window
    for window in $(xdotool search --name '^Orlune$'); do
        xwininfo -id "$window" | grep -q 'Width: 320' && { xwininfo -id "$window" | grep -o 'Is[A-Za-z]*'; return; }
    done
    echo IsUnMapped
}
is_open() { [ "$(panel_state)" = IsViewable ]; }
is_closed() { ! is_open; }
armed() { grep -q lidCloseControl.enable "$work/mac/effects.jsonl"; }
disarmed() { grep -q lidCloseControl.clear "$work/mac/effects.jsonl"; }
has_quit() { ! ps -p "$orlune" -o stat= | grep -qv Z; }

if ! "$watcher" menu >"$work/menu"; then
    echo "FAIL: the item offers no menu to the tray" >&2
    exit 1
fi
expected="Off. Closing the lid sleeps your Mac. (off)
-
Arm Orlune
Keep Awake With Lid Open …>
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
echo "PASS: the item offers the panel's menu, in its words"

# Right-clicked, the tray shows that menu, whose first choice is Arm Orlune.
xdotool mousemove "$item_x" "$item_y" click 3
if ! wait_for 20 tray_menu_shown; then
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
xdotool mousemove "$item_x" "$item_y" click 3
wait_for 20 tray_menu_shown
xdotool key Down Return
if ! wait_for 20 disarmed; then
    echo "FAIL: the menu of a right click does not offer to unarm an armed Orlune" >&2
    exit 1
fi
echo "PASS: armed, the same place in the menu unarms"

for button in 1 2; do
    xdotool mousemove "$item_x" "$item_y" click "$button"
    if ! wait_for 20 is_open; then
        echo "FAIL: a click of button $button on the mark leaves the panel closed" >&2
        exit 1
    fi
    xdotool click "$button"
    wait_for 20 is_closed
done
echo "PASS: a left or a middle click opens the panel, and a second one closes it"

# The menu's last entry quits.
xdotool mousemove "$item_x" "$item_y" click 3
wait_for 20 tray_menu_shown
xdotool key Up Return
if ! wait_for 20 has_quit; then
    echo "FAIL: Quit Orlune, chosen in the menu of a right click, leaves Orlune running" >&2
    exit 1
fi
echo "PASS: its Quit Orlune quits"
