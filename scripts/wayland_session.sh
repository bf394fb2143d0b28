#!/usr/bin/env bash
# Runs a program as a native Wayland client (GDK_BACKEND=wayland), for ./run --wayland:
#   in a Wayland session, on that session's compositor;
#   in an X session, in a window of its own: GNOME's compositor (mutter) nested in the X
#   display, on a private session bus and runtime folder, ended with the program.
set -euo pipefail

if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  GDK_BACKEND=wayland exec "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display to nest a Wayland compositor in: start it in a desktop session." >&2
  echo "(The tests run it under a headless compositor: tests/screen/with_desktop.sh wayland 1280x1024 ...)" >&2
  exit 2
fi

scratch=$(mktemp -d /tmp/brk-wayland-XXXXXX)
compositor=""
cleanup() {
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset DBUS_SESSION_BUS_ADDRESS
eval "$(dbus-launch --sh-syntax)"
mutter --nested --wayland --no-x11 --wayland-display brk-wayland >"$scratch/mutter.log" 2>&1 &
compositor=$!
# The compositor's socket appears once it accepts clients.
for _ in $(seq 1 200); do
  [ -S "$XDG_RUNTIME_DIR/brk-wayland" ] && break
  kill -0 "$compositor" 2>/dev/null || { cat "$scratch/mutter.log" >&2; exit 1; }
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/brk-wayland" ] || { echo "mutter did not start" >&2; cat "$scratch/mutter.log" >&2; exit 1; }
WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/brk-wayland" GDK_BACKEND=wayland "$@"
