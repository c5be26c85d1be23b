#!/usr/bin/env bash
# Runs the tests that file permissions decide (a file or folder without read or write
# permission; the settings file tests and the window's on places it cannot store in) as an
# unprivileged user, where they would skip as root:
#   run-unprivileged-tests.sh <build folder>
# As root, the test programs are copied into a fresh world-readable folder owned by "nobody",
# which runs them with HOME, TMPDIR and the working folder in a folder of its own (the
# checkout may lie in a folder that user cannot enter); every test must run and pass, none
# may skip. Run by another user, the tests already ran unprivileged with the others.
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "unprivileged tests: not root, the permission tests ran with the others"
    exit 0
fi
user=nobody
group=$(id -gn "$user")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin" "$work/home"
cp "$build/tests/params/settings_file_tests" "$build/tests/window/tst_file_values" "$work/bin/"
chown -R "$user:$group" "$work/bin" "$work/home"
chmod 700 "$work/home"

run_as_user() {
    (cd "$work/home" && exec setpriv --reuid="$user" --regid="$group" --clear-groups \
        env HOME="$work/home" TMPDIR="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_RUNTIME_DIR="$work/home" LC_ALL=C "$@")
}

log=$work/home/settings_file_tests.log
status=0
run_as_user "$work/bin/settings_file_tests" --gtest_color=no >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || { echo "unprivileged tests: failed (status $status)" >&2; exit 1; }
if grep -q '^\[  SKIPPED \]' "$log"; then
    echo "unprivileged tests: some tests skipped; every one must run here" >&2
    exit 1
fi
passed=$(grep -c '^\[       OK \]' "$log" || true)
echo "unprivileged tests: $passed settings and atomic-file tests passed as $user, none skipped"

# The window on settings files it cannot replace (a read-only file or folder, a stale lock).
log=$work/home/tst_file_values.log
status=0
run_as_user env QT_QPA_PLATFORM=offscreen "$work/bin/tst_file_values" \
    unwritablePlaceIsSaidAtStartUp >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || { echo "unprivileged tests: window failed (status $status)" >&2; exit 1; }
if grep -q '^SKIP' "$log"; then
    echo "unprivileged tests: some window tests skipped; every one must run here" >&2
    exit 1
fi
passed=$(grep -c '^PASS' "$log" || true)
echo "unprivileged tests: $passed window test functions passed as $user, none skipped"
