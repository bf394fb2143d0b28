#!/bin/sh
# Writes the translation template: every text the programs show (the keywords below are the
# ones the code marks texts with), the desktop entry's and the AppStream metadata's.
#   po/extract-template.sh <srcdir> <version> <output.pot>
set -eu
if [ $# -ne 3 ]; then
    echo "usage: $0 <srcdir> <version> <output.pot>" >&2
    exit 2
fi
src=$1
version=$2
out=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

cd "$src"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$tmp/files"
# _ and wxTRANSLATE: the toolkit's; Translate and N_: the toolkit-free code's (core/util/translation.h).
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=_ --keyword=wxTRANSLATE --keyword=Translate --keyword=N_ \
    --add-comments=TRANSLATORS: --add-location=file --package-name=brk-midi-pedal --package-version="$version" \
    --files-from="$tmp/files" --output="$tmp/code.pot"
# The program's name (Name) is the same in every language.
xgettext --language=Desktop --keyword= --keyword=GenericName --keyword=Comment --keyword=Keywords \
    --add-location=file --output="$tmp/desktop.pot" data/org.brannick.MidiPedal.desktop.in
xgettext --its=po/its/brk-metainfo.its --add-location=file --output="$tmp/metainfo.pot" \
    data/org.brannick.MidiPedal.metainfo.xml.in
# No creation date: the template changes only when a text does.
msgcat --use-first "$tmp/code.pot" "$tmp/desktop.pot" "$tmp/metainfo.pot" | sed '/^"POT-Creation-Date:/d' >"$out"
