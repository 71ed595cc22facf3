# Sourced after trial.sh: xfce4-panel along the top of the screen, holding its status tray alone, on a session bus of
# its own, which it exports. The tray is its own StatusNotifierItem watcher and host; once this returns it is ready,
# and an application started next takes it. `mark_place` gives the middle of the first item in it, as "x y", with
# the pointer resting there.
status_watcher="$(dirname "${BASH_SOURCE[0]}")/../Orlune/Panel/status-notifier-watcher.py"

# The bus starts the panel's settings store on demand, in the panel's own environment.
config="$work/config/xfce4/xfconf/xfce-perchannel-xml"
mkdir -p "$config" "$work/runtime" "$work/panel-home"
chmod 700 "$work/runtime"
cat >"$config/xfce4-panel.xml" <<'PANEL'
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
PANEL
panel_environment=(HOME="$work/panel-home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime")
env "${panel_environment[@]}" dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus")"
env "${panel_environment[@]}" xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
pids+=($!)
# Qt takes the tray that is there when the application starts.
wait_for 30 "$status_watcher" ready host

# The tray, which the panel embeds at its top left, once it has grown around an item: x, y, width, height.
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
# tray_popup CONDITION: a window that the tray shows below the panel, whose width w meets the awk condition.
tray_popup() {
    local window
    for window in $(xdotool search --onlyvisible --name '^wrapper-2.0$'); do
        xwininfo -id "$window" | awk '/Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} END {exit !(y >= 26 && ('"$1"'))}' &&
            return
    done
    return 1
}
# The item's tooltip, which the tray shows once it has seen the pointer arrive on the item.
tooltip_shown() { tray_popup 'w <= 100'; }
# Leaves the pointer on the item: until the tray has seen it arrive there, a click is taken for that arrival.
mark_place() {
    local x y w h
    wait_for 20 "$status_watcher" ready item
    wait_for 20 tray_frame
    read -r x y w h <<<"$(tray_frame)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    wait_for 20 tooltip_shown
    echo $((x + w / 2)) $((y + h / 2))
}
