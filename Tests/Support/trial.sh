# Sourced by the trial scripts: a temporary folder, a virtual display on $DISPLAY, `wait_for`, and whether Orlune's
# panel is open on its menu. Whatever the script starts and adds to `pids` is ended, last first, when it exits.
work=$(mktemp -d)
pids=()
cleanup() {
    # The application first, so it is gone before the display it draws on.
    local pid tries
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        for ((tries = 0; tries < 100; tries++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${KEEP_TRIAL:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for: $*" >&2; return 1; }
        sleep 0.05
    done
}

# The map state of the panel's window while it is as wide as the menu: IsViewable while the menu is shown.
panel_state() {
    local window
    for window in $(xdotool search --name '^Orlune$'); do
        xwininfo -id "$window" | grep -q 'Width: 320' && { xwininfo -id "$window" | grep -o 'Is[A-Za-z]*'; return; }
    done
    echo IsUnMapped
}
is_open() { [ "$(panel_state)" = IsViewable ]; }
is_closed() { ! is_open; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
