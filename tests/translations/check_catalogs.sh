#!/bin/sh
# Fails when a text of the sources is missing from the translation template (or the template
# holds one the sources no longer have), or when a catalog leaves a text of the template
# untranslated or fuzzy, or its translation breaks a format.
#   check_catalogs.sh <srcdir> <version>
set -u
src=$1
version=$2
po=$src/po
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The template as the sources make it now, against the one in po/: the same texts both ways.
sh "$po/extract-template.sh" "$src" "$version" "$tmp/fresh.pot" || fail "extracting the template failed"
msgcmp --use-untranslated "$tmp/fresh.pot" "$po/brk-midi-pedal.pot" >"$tmp/stale.log" 2>&1 ||
    fail "po/brk-midi-pedal.pot holds texts the sources no longer have (run the target update-po):
$(cat "$tmp/stale.log")"
msgcmp --use-untranslated "$po/brk-midi-pedal.pot" "$tmp/fresh.pot" >"$tmp/new.log" 2>&1 ||
    fail "texts of the sources are missing from po/brk-midi-pedal.pot (run the target update-po):
$(cat "$tmp/new.log")"

for language in $(grep -v '^#' "$po/LINGUAS"); do
    catalog=$po/$language.po
    [ -f "$catalog" ] || { fail "$language is in po/LINGUAS but has no catalog"; continue; }
    # Every text of the template translated (msgcmp counts an empty or fuzzy one as missing).
    msgcmp "$catalog" "$tmp/fresh.pot" >"$tmp/$language.log" 2>&1 ||
        fail "$language.po misses translations:
$(cat "$tmp/$language.log")"
    # Formats kept (--check), and nothing fuzzy or untranslated in the statistics.
    statistics=$(msgfmt --check --statistics -o /dev/null "$catalog" 2>&1) ||
        fail "$language.po does not compile: $statistics"
    case $statistics in
        *fuzzy* | *untranslated*) fail "$language.po: $statistics" ;;
    esac
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "template and catalogs complete"
