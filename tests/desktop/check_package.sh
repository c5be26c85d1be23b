#!/usr/bin/env bash
# Builds the Debian package from a build folder, has lintian judge it (no error may remain)
# and looks inside: both manual pages, made from the programs' --help, the copyright file,
# the changelog and the bash completion, which must complete the options and the keys.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
deb=$(ls "$work"/*.deb)

fail() {
    echo "FAIL: $*"
    exit 1
}

# lintian warns that it runs as root; only errors count.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log"
    fail "lintian reports errors"
}
grep '^E:' "$work/lintian.log" && fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for file in usr/share/man/man1/spirocut.1.gz usr/share/man/man1/spirocut-gcode.1.gz \
    usr/share/doc/spirocut/copyright usr/share/doc/spirocut/changelog.gz \
    usr/share/bash-completion/completions/spirocut-gcode; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done

# The manual pages say what --help says.
zcat "$root/usr/share/man/man1/spirocut-gcode.1.gz" | grep -q -- 'check' ||
    fail "the manual page of spirocut-gcode lacks --check"
zcat "$root/usr/share/man/man1/spirocut-gcode.1.gz" | grep -q 'ThreadType' ||
    fail "the manual page of spirocut-gcode lacks the settings keys"
zcat "$root/usr/share/man/man1/spirocut.1.gz" | grep -q 'JOBFILE' ||
    fail "the manual page of spirocut lacks its usage"
# The synopsis stays in its section: the description starts with the description.
for page in spirocut spirocut-gcode; do
    if zcat "$root/usr/share/man/man1/$page.1.gz" |
        sed -n '/^\.SH DESCRIPTION/,/^\.SH/p' | sed -n '2,3p' | grep -q '^\['; then
        fail "the usage of $page spills into its DESCRIPTION"
    fi
done

# The completion, run against the packaged program.
complete_words() {
    PATH="$root/usr/bin:$PATH" bash -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _spirocut_gcode
        printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$root/usr/share/bash-completion/completions/spirocut-gcode" "$@"
}
[ "$(complete_words spirocut-gcode --che)" = "--check" ] || fail "--che does not complete"
[ "$(complete_words spirocut-gcode --set ThreadT)" = "ThreadType=" ] ||
    fail "--set ThreadT does not complete to the key"
[ "$(complete_words spirocut-gcode --set Use)" = 'Use\ G90.1=' ] ||
    fail "a key with a blank does not stay one word"
[ "$(complete_words spirocut-gcode --fit '')" = "$(printf '0\n1\n2\n3')" ] ||
    fail "--fit does not offer the fits"
echo "package ok: $(basename "$deb")"
