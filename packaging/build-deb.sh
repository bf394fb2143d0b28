#!/bin/sh
# Builds the Debian package from a configured build directory and prints its path.
#   packaging/build-deb.sh <builddir> [<outdir>]
# The package goes to <outdir> (default <builddir>/package).
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <builddir> [<outdir>]" >&2
    exit 2
fi
builddir=$(cd "$1" && pwd)
if [ ! -f "$builddir/CPackConfig.cmake" ]; then
    echo "$0: $builddir is not a configured build directory (no CPackConfig.cmake)" >&2
    exit 1
fi
outdir=${2:-$builddir/package}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)

cmake --build "$builddir" -j2 --target brk-midi-pedal brk-pedal brk-midi-pedal-udev-helper brk-pedal-manual translations >&2

# A package left by an earlier version must not be taken for this one.
rm -f "$outdir"/brk-midi-pedal_*.deb
cpack --config "$builddir/CPackConfig.cmake" -G DEB -B "$outdir" >&2

deb=$(ls "$outdir"/brk-midi-pedal_*.deb 2>/dev/null || true)
if [ -z "$deb" ] || [ "$(printf '%s\n' "$deb" | wc -l)" -ne 1 ]; then
    echo "$0: cpack produced no single package in $outdir" >&2
    exit 1
fi
printf '%s\n' "$deb"
