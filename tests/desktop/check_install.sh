#!/bin/sh
# Checks the desktop integration of an installed brk-midi-pedal.
#   check_install.sh install <builddir> <srcdir> <print_usb_ids>
#       installs into temporary DESTDIRs (prefix /usr and another prefix) and
#       validates the desktop entry, AppStream metainfo, MIME type, icons and
#       udev rule against each other and against the ids the program compiles;
#   check_install.sh deb <builddir> <srcdir> <print_usb_ids>
#       builds the Debian package and checks its file list, control fields and
#       maintainer scripts.
set -u  # not -e: every check runs, and each failure is reported by fail()

if [ $# -ne 4 ]; then
    echo "usage: $0 install|deb <builddir> <srcdir> <print_usb_ids>" >&2
    exit 2
fi
mode=$1
builddir=$2
srcdir=$3
print_usb_ids=$4

APP_ID=org.brannick.MidiPedal
RULE=70-brk-midi-pedal.rules
HELPER=libexec/brk-midi-pedal/brk-midi-pedal-udev-helper
POLICY=share/polkit-1/actions/$APP_ID.policy
POLKIT_ACTION=$APP_ID.install-udev-rule

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need_tool() {
    command -v "$1" >/dev/null 2>&1 || { echo "FAIL: $1 is missing (Debian package $2)" >&2; exit 1; }
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# The files every installation and the package hold, relative to the prefix.
expected_files() {
    cat <<EOF
bin/brk-midi-pedal
bin/brk-pedal
$HELPER
lib/udev/rules.d/$RULE
share/bash-completion/completions/brk-pedal
share/applications/$APP_ID.desktop
share/doc/brk-midi-pedal/README.md
share/icons/hicolor/16x16/apps/brk-midi-pedal.png
share/icons/hicolor/256x256/apps/brk-midi-pedal.png
share/icons/hicolor/32x32/apps/brk-midi-pedal.png
share/icons/hicolor/48x48/apps/brk-midi-pedal.png
share/icons/hicolor/scalable/apps/brk-midi-pedal.svg
share/metainfo/$APP_ID.metainfo.xml
share/man/man1/brk-pedal.1.gz
share/mime/packages/$APP_ID.xml
$POLICY
EOF
    for language in $(grep -v '^#' "$srcdir/po/LINGUAS"); do
        echo "share/locale/$language/LC_MESSAGES/brk-midi-pedal.mo"
    done
}

# Width and height of a PNG file, from its IHDR chunk.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $3 * 256 + $4, $7 * 256 + $8 }'
}

# Value of a key in the [Desktop Entry] group.
desktop_key() {
    sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$2=//p" "$1"
}

check_install_prefix_usr() {
    root=$tmp/usr-root
    DESTDIR=$root cmake --install "$builddir" --prefix /usr >"$tmp/install.log" 2>&1 ||
        { cat "$tmp/install.log" >&2; fail "cmake --install --prefix /usr failed"; return; }
    usr=$root/usr

    expected_files | while read -r file; do
        [ -f "$usr/$file" ] || echo "$file"
    done >"$tmp/missing"
    [ -s "$tmp/missing" ] && fail "not installed under /usr: $(tr '\n' ' ' <"$tmp/missing")"
    [ -x "$usr/bin/brk-midi-pedal" ] || fail "the executable is not executable"
    check_command_line_tool "$usr"
    check_access_helper /usr "$usr"
    grep -q "/etc/udev/rules.d" "$tmp/install.log" &&
        fail "the install into /usr tells to copy the udev rule although udev reads it there"

    for size in 16 32 48 256; do
        png=$usr/share/icons/hicolor/${size}x${size}/apps/brk-midi-pedal.png
        [ -f "$png" ] && [ "$(png_size "$png")" != "${size}x${size}" ] &&
            fail "$png is $(png_size "$png"), not ${size}x${size}"
    done

    # Desktop entry.
    desktop=$usr/share/applications/$APP_ID.desktop
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -n "$out" ] && fail "desktop-file-validate complains: $out"
    [ "$(desktop_key "$desktop" Exec)" = "brk-midi-pedal %f" ] ||
        fail "Exec is '$(desktop_key "$desktop" Exec)', not 'brk-midi-pedal %f'"
    icon=$(desktop_key "$desktop" Icon)
    [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "the desktop entry's Icon '$icon' is not an installed hicolor icon"

    # Every translated language in the desktop entry's and the metainfo's texts, and its
    # catalog where the program looks for it (share/locale beside bin); the program's name
    # stays as it is.
    for language in $(grep -v '^#' "$srcdir/po/LINGUAS"); do
        for key in GenericName Comment Keywords; do
            [ -n "$(desktop_key "$desktop" "$key\\[$language\\]")" ] || fail "the desktop entry has no $key[$language]"
        done
        grep -q "<summary xml:lang=\"$language\">" "$usr/share/metainfo/$APP_ID.metainfo.xml" ||
            fail "the metainfo has no summary in $language"
        msgunfmt "$usr/share/locale/$language/LC_MESSAGES/brk-midi-pedal.mo" 2>/dev/null |
            grep -q "^\"Language: $language\\\\n\"" || fail "the $language catalog is not a $language catalog"
    done
    grep -q '^Name\[' "$desktop" && fail "the program's name is translated in the desktop entry"

    # AppStream metainfo: the validator, then the whole tree (launchable, icons).
    metainfo=$usr/share/metainfo/$APP_ID.metainfo.xml
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    out=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $out"
    grep -q '<component type="desktop-application">' "$metainfo" || fail "metainfo is not a desktop-application"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $APP_ID.desktop"

    # udev rule and modalias against the ids the program is built with.
    ids=$("$print_usb_ids") || { fail "$print_usb_ids failed"; return; }
    vendor=${ids% *}
    product=${ids#* }
    rule=$usr/lib/udev/rules.d/$RULE
    rules=$(grep -v '^[[:space:]]*#' "$rule" | grep -v '^[[:space:]]*$')
    [ "$(printf '%s\n' "$rules" | wc -l)" -eq 1 ] || fail "$RULE should hold one rule: $rules"
    case $rules in
        *'KERNEL=="hidraw*"'*) ;;
        *) fail "the rule does not match hidraw nodes: $rules" ;;
    esac
    case $rules in
        *'TAG+="uaccess"'*) ;;
        *) fail "the rule does not tag the node uaccess: $rules" ;;
    esac
    rule_vendor=$(printf '%s\n' "$rules" | sed -n 's/.*ATTRS{idVendor}=="\([^"]*\)".*/\1/p')
    rule_product=$(printf '%s\n' "$rules" | sed -n 's/.*ATTRS{idProduct}=="\([^"]*\)".*/\1/p')
    [ "$rule_vendor:$rule_product" = "$vendor:$product" ] ||
        fail "the rule names $rule_vendor:$rule_product, the program $vendor:$product"
    modalias=$(sed -n 's:.*<modalias>\(.*\)</modalias>.*:\1:p' "$metainfo")
    expected_modalias="usb:v$(echo "$vendor" | tr a-f A-F)p$(echo "$product" | tr a-f A-F)d*"
    [ "$modalias" = "$expected_modalias" ] ||
        fail "metainfo modalias '$modalias', expected '$expected_modalias'"

    # MIME type: the glob, the desktop entry and the metainfo name the same type,
    # and shared-mime-info builds a database that maps *.mxs to it.
    mime=$usr/share/mime/packages/$APP_ID.xml
    mime_type=$(sed -n 's:.*<mime-type type="\([^"]*\)".*:\1:p' "$mime")
    glob=$(sed -n 's:.*<glob pattern="\([^"]*\)".*:\1:p' "$mime")
    [ "$glob" = "*.mxs" ] || fail "the MIME glob is '$glob', not '*.mxs'"
    grep -q '<magic' "$mime" && fail "the MIME type has magic, but presets are enciphered as a whole"
    grep -q '<comment>..*</comment>' "$mime" || fail "the MIME type has no comment"
    [ "$(desktop_key "$desktop" MimeType)" = "$mime_type;" ] ||
        fail "desktop MimeType '$(desktop_key "$desktop" MimeType)' vs MIME type '$mime_type'"
    grep -q "<mediatype>$mime_type</mediatype>" "$metainfo" || fail "metainfo does not provide $mime_type"
    # (update-mime-database reports a file it cannot parse, but still exits with 0.)
    out=$(update-mime-database "$usr/share/mime" 2>&1) || fail "update-mime-database failed: $out"
    case $out in
        *Failed*|*error*) fail "update-mime-database rejects $mime: $out" ;;
    esac
    grep -qx "[0-9]*:$mime_type:\*\.mxs" "$usr/share/mime/globs2" 2>/dev/null ||
        fail "the built MIME database does not map *.mxs to $mime_type"
}

# brk-pedal, its manual page and its bash completion, as installed under $1.
check_command_line_tool() {
    usr=$1
    [ -x "$usr/bin/brk-pedal" ] || { fail "brk-pedal is not executable"; return; }
    "$usr/bin/brk-pedal" udev-rule >"$tmp/printed.rules" 2>"$tmp/printed.err" ||
        fail "brk-pedal udev-rule failed: $(cat "$tmp/printed.err")"
    cmp -s "$tmp/printed.rules" "$usr/lib/udev/rules.d/$RULE" ||
        fail "brk-pedal udev-rule prints another rule than the one installed"

    manual=$usr/share/man/man1/brk-pedal.1.gz
    gzip -t "$manual" 2>/dev/null || fail "$manual is not a gzip file"
    gzip -dc "$manual" | grep -q '^\.TH BRK-PEDAL 1' || fail "$manual is not the manual page of brk-pedal (section 1)"
    if command -v man >/dev/null 2>&1; then
        out=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
        [ -n "$out" ] && fail "man reports problems in $manual: $out"
    fi

    # The completion, sourced in a bash with the bash-completion helpers it calls
    # stood in for, completes the command names and the options of one of them.
    completion=$usr/share/bash-completion/completions/brk-pedal
    bash -n "$completion" || { fail "$completion has a syntax error"; return; }
    out=$(bash -c '
        _init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]};
                             words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; }
        _filedir() { COMPREPLY=(FILE); }
        . "$1"
        complete -p brk-pedal >/dev/null || { echo "no completion for brk-pedal"; exit 1; }
        COMP_WORDS=(brk-pedal ap); COMP_CWORD=1; _brk_pedal; echo "${COMPREPLY[*]}"
        COMP_WORDS=(brk-pedal apply --p); COMP_CWORD=2; _brk_pedal; echo "${COMPREPLY[*]}"
        COMP_WORDS=(brk-pedal import a.json -o ""); COMP_CWORD=4; _brk_pedal; echo "${COMPREPLY[*]}"
        COMP_WORDS=(brk-pedal apply --shape s); COMP_CWORD=3; _brk_pedal; echo "${COMPREPLY[*]}"
    ' sh "$completion" 2>&1)
    [ "$out" = "apply
--permanent --previous
FILE
s-curve" ] || fail "the bash completion completes otherwise: $out"
}

# The udev rule's helper and its polkit action, as installed under the prefix $1 (found
# at $2): pkexec runs the helper only by the path the action names, which must be the path
# the installed programs run and the path the helper is at.
check_access_helper() {
    prefix=$1
    root_prefix=$2
    [ -x "$root_prefix/$HELPER" ] || { fail "the helper $HELPER is not installed executable"; return; }
    policy=$root_prefix/$POLICY
    [ -f "$policy" ] || { fail "the polkit action $POLICY is not installed"; return; }
    grep -q "<action id=\"$POLKIT_ACTION\">" "$policy" || fail "the polkit action is not $POLKIT_ACTION"
    exec_path=$(sed -n 's:.*<annotate key="org.freedesktop.policykit.exec.path">\(.*\)</annotate>.*:\1:p' "$policy")
    [ "$exec_path" = "$prefix/$HELPER" ] || fail "the polkit action names '$exec_path', not '$prefix/$HELPER'"
    grep -q '<message>..*</message>' "$policy" || fail "the polkit action has no message for the password prompt"
    if command -v xmllint >/dev/null 2>&1; then
        xmllint --noout "$policy" 2>"$tmp/xmllint.log" || fail "the polkit action is no well-formed XML: $(cat "$tmp/xmllint.log")"
    fi
    # brk-pedal udev-rule --install (and the window, through the same code) asks pkexec for
    # the helper where it is installed: a stand-in pkexec records what it is asked for.
    mkdir -p "$tmp/pkexec-stub"
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >"%s"\nexit 126\n' "$tmp/pkexec-asked" >"$tmp/pkexec-stub/pkexec"
    chmod +x "$tmp/pkexec-stub/pkexec"
    rm -f "$tmp/pkexec-asked"
    PATH="$tmp/pkexec-stub:$PATH" "$root_prefix/bin/brk-pedal" udev-rule --install >/dev/null 2>&1
    [ "$(cat "$tmp/pkexec-asked" 2>/dev/null)" = "$prefix/$HELPER install-rule" ] ||
        fail "brk-pedal asks pkexec for '$(cat "$tmp/pkexec-asked" 2>/dev/null)', not '$prefix/$HELPER install-rule'"
    # The helper refuses to run without its one command, whatever the caller adds.
    "$root_prefix/$HELPER" >/dev/null 2>&1
    [ $? -eq 2 ] || fail "the helper does not refuse a run without its command"
}

check_install_other_prefix() {
    root=$tmp/opt-root
    DESTDIR=$root cmake --install "$builddir" --prefix /opt/brk >"$tmp/install-opt.log" 2>&1 ||
        { cat "$tmp/install-opt.log" >&2; fail "cmake --install --prefix /opt/brk failed"; return; }
    [ -f "$root/opt/brk/lib/udev/rules.d/$RULE" ] || fail "the rule is not under the prefix /opt/brk"
    [ -e "$root/usr" ] || [ -e "$root/etc" ] && fail "an install into /opt/brk wrote outside its prefix"
    grep -q "cp '/opt/brk/lib/udev/rules.d/$RULE' /etc/udev/rules.d/" "$tmp/install-opt.log" ||
        fail "the install into /opt/brk does not say how to copy the rule: $(cat "$tmp/install-opt.log")"
    grep -q "udevadm control --reload-rules" "$tmp/install-opt.log" ||
        fail "the install into /opt/brk does not say how to reload udev"
    grep -q "cp '/opt/brk/$POLICY' /usr/share/polkit-1/actions/" "$tmp/install-opt.log" ||
        fail "the install into /opt/brk does not say how to copy the polkit action"
    grep -q "polkit reads actions" "$tmp/install.log" &&
        fail "the install into /usr tells to copy the polkit action although polkit reads it there"
}

check_deb() {
    need_tool dpkg-deb dpkg
    deb=$(sh "$srcdir/packaging/build-deb.sh" "$builddir" "$tmp/out" 2>"$tmp/build-deb.log") ||
        { cat "$tmp/build-deb.log" >&2; fail "packaging/build-deb.sh failed"; return; }
    [ -f "$deb" ] || { fail "build-deb.sh printed '$deb', which is no file"; return; }

    # Regular files: exactly the expected ones, under /usr, owned by root.
    dpkg-deb -c "$deb" >"$tmp/contents"
    grep -v '^d' "$tmp/contents" | awk '{ print $6 }' | sed 's:^\./usr/::' | sort >"$tmp/files"
    expected_files | sort >"$tmp/expected"
    diff "$tmp/expected" "$tmp/files" >"$tmp/diff" || fail "package files differ: $(cat "$tmp/diff")"
    awk '$2 != "root/root"' "$tmp/contents" | grep -q . && fail "package files not owned by root"
    for program in bin/brk-midi-pedal bin/brk-pedal $HELPER; do
        grep -q " \./usr/$program\$" "$tmp/contents" &&
            ! grep -q "^-rwxr-xr-x .* \./usr/$program\$" "$tmp/contents" &&
            fail "the packaged $program's mode is not 0755"
    done

    # The program's permission hint names the README where the package puts it.
    dpkg-deb -x "$deb" "$tmp/unpacked"
    grep -q "/usr/share/doc/brk-midi-pedal/README.md" "$tmp/unpacked/usr/bin/brk-midi-pedal" ||
        fail "the packaged program does not name /usr/share/doc/brk-midi-pedal/README.md"
    check_access_helper /usr "$tmp/unpacked/usr"

    # Control fields: name, version, architecture, computed dependencies.
    [ "$(dpkg-deb -f "$deb" Package)" = brk-midi-pedal ] || fail "Package is $(dpkg-deb -f "$deb" Package)"
    version=$(sed -n 's/^project(brk_midi_pedal VERSION \([0-9.]*\).*/\1/p' "$srcdir/CMakeLists.txt")
    case $(dpkg-deb -f "$deb" Version) in
        "$version"|"$version"-*) ;;
        *) fail "Version $(dpkg-deb -f "$deb" Version) is not the project's $version" ;;
    esac
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "Architecture is $(dpkg-deb -f "$deb" Architecture)"
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libc6 libstdc++6 libhidapi-hidraw0 libwxgtk3.2; do
        case ", $depends" in
            *", $package"*) ;;
            *) fail "Depends lacks $package: $depends" ;;
        esac
    done

    case ", $(dpkg-deb -f "$deb" Recommends)," in
        *", pkexec,"*) ;;
        *) fail "Recommends lacks pkexec, which runs the udev rule's helper: $(dpkg-deb -f "$deb" Recommends)" ;;
    esac

    # Maintainer scripts: present, executable, sound, and quiet when nothing is there to reload.
    dpkg-deb -e "$deb" "$tmp/control"
    for script in postinst postrm; do
        file=$tmp/control/$script
        [ -x "$file" ] || { fail "$script missing or not executable"; continue; }
        sh -n "$file" || fail "$script has a syntax error"
        grep -q udevadm "$file" || fail "$script does not reload the udev rules"
        grep -q update-mime-database "$file" || fail "$script does not update the MIME database"
        grep -q update-desktop-database "$file" || fail "$script does not update the desktop database"
        PATH=/nonexistent /bin/sh "$file" configure >"$tmp/$script.out" 2>&1 ||
            fail "$script fails when no tool is installed: $(cat "$tmp/$script.out")"
    done
    # With the tools present (stand-ins that record their calls), each is called
    # on the system's directories.
    mkdir -p "$tmp/stubs"
    for tool in update-mime-database update-desktop-database gtk-update-icon-cache; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$tmp/calls" >"$tmp/stubs/$tool"
        chmod +x "$tmp/stubs/$tool"
    done
    PATH=$tmp/stubs /bin/sh "$tmp/control/postinst" configure >/dev/null 2>&1 ||
        fail "postinst configure fails with the tools present"
    grep -q "^update-mime-database /usr/share/mime$" "$tmp/calls" 2>/dev/null ||
        fail "postinst did not update /usr/share/mime"
    grep -q "^update-desktop-database .*/usr/share/applications$" "$tmp/calls" 2>/dev/null ||
        fail "postinst did not update /usr/share/applications"
    : >"$tmp/calls"
    PATH=$tmp/stubs /bin/sh "$tmp/control/postrm" upgrade >/dev/null 2>&1 || fail "postrm upgrade fails"
    [ -s "$tmp/calls" ] && fail "postrm upgrade reloads although the files stay: $(cat "$tmp/calls")"
}

case $mode in
    install)
        need_tool desktop-file-validate desktop-file-utils
        need_tool appstreamcli appstream
        need_tool update-mime-database shared-mime-info
        check_install_prefix_usr
        check_install_other_prefix
        ;;
    deb)
        check_deb
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 2
        ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all $mode checks passed"
