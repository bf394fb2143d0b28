#!/bin/sh
# Renders the icon's PNG sizes from its SVG source. Run it after editing the SVG and
# commit the PNGs with it: the build embeds the PNGs and needs no SVG renderer.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 256; do
    rsvg-convert -w "$size" -h "$size" brk-midi-pedal.svg -o "brk-midi-pedal-$size.png"
done
