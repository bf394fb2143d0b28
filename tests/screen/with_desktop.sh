#!/bin/sh
# Runs a command on a display of its own with a real desktop around it, and ends that desktop
# after it: the window under a window manager, or as a native Wayland client.
#   with_desktop.sh openbox WxH command...   Xvfb of that size with openbox managing it
#   with_desktop.sh mutter-x11 WxH command... Xvfb of that size with mutter as its window manager
#   with_desktop.sh wayland WxH command...   mutter as a headless Wayland compositor with one
#                                             virtual monitor of that size (GDK_BACKEND=wayland)
# The command starts only once the manager or compositor has said it is ready: a window
# manager by announcing itself on the root window, the compositor by its socket.
set -eu
kind=$1 size=$2
shift 2

scratch=$(mktemp -d /tmp/brk-desktop-XXXXXX)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for pid in $pids; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private session bus and runtime folder: mutter wants both, and nothing of the user's
# session may leak in or be touched.
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY
if [ "$kind" != openbox ]; then
  eval "$(dbus-launch --sh-syntax)"
  pids="$DBUS_SESSION_BUS_PID"
fi

# Waits (bounded by the deadline) until "$@" succeeds; each check is cheap.
wait_until() {
  deadline=$(( $(date +%s) + 20 ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

case "$kind" in
  openbox|mutter-x11)
    # -displayfd: the server names a free display once it accepts connections.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    pids="$pids $!"
    wait_until test -s "$scratch/display" || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
    DISPLAY=":$(head -n 1 "$scratch/display")"
    export DISPLAY
    # The manager announces itself on the root window once it manages the screen: the work
    # area (_NET_WORKAREA) comes last, after _NET_SUPPORTING_WM_CHECK. xprop -spy prints each change of the root window's properties as it
    # happens (a line at a time: stdbuf); named, a property not yet known would end it at once.
    mkfifo "$scratch/announce"
    stdbuf -oL xprop -root -spy >"$scratch/announce" 2>/dev/null &
    spy=$!
    if [ "$kind" = openbox ]; then
      openbox --sm-disable >"$scratch/wm.log" 2>&1 &
    else
      mutter --x11 --replace --sm-disable >"$scratch/wm.log" 2>&1 &
    fi
    pids="$pids $!"
    if ! grep -q -m 1 "^_NET_WORKAREA(CARDINAL)" "$scratch/announce"; then
      echo "the window manager did not start" >&2; cat "$scratch/wm.log" >&2; exit 1
    fi
    kill "$spy" 2>/dev/null || true
    export BRK_WINDOW_MANAGER="$kind"
    ;;
  wayland)
    mutter --headless --wayland --no-x11 --virtual-monitor "$size" --wayland-display brk-wayland \
      >"$scratch/compositor.log" 2>&1 &
    pids="$pids $!"
    wait_until test -S "$XDG_RUNTIME_DIR/brk-wayland" ||
      { echo "mutter did not start" >&2; cat "$scratch/compositor.log" >&2; exit 1; }
    # An absolute socket path: the test process gives itself a runtime folder of its own.
    export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/brk-wayland" GDK_BACKEND=wayland BRK_WINDOW_MANAGER=wayland
    ;;
  *)
    echo "unknown desktop: $kind" >&2
    exit 2
    ;;
esac

"$@"
