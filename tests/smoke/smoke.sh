#!/usr/bin/env bash
# Runs inside xvfb-run:
#   smoke.sh <spirocut> <grab_screen> <picture.png> <job.ini> <tst_save_matches_cli>
# Starts a copy of the program beside a copy of the job's settings file, photographs the
# screen, opens the toolpath preview through "View", "Toolpath Preview" and photographs it
# (<picture>-preview.png), closes the window through "File", "Exit" and checks that the
# shut-down rewrote the settings file, the preview's state included; a second start must
# bring the preview back by itself. Then, on the same X server, the window saves its program
# for that job through "Save Code", and the file must equal what spirocut-gcode prints for it.
set -uo pipefail
program=$1
grab=$2
picture=$3
job=$4
save_check=$5

fail() {
    echo "smoke: $*" >&2
    exit 1
}

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/spirocut"
# A two-start M16x2 job with a header, a start angle the first regeneration brings into
# [0, 360), and no Footer key (the store adds it).
cp "$job" "$work/Data.ini"

start() {
    "$work/spirocut" &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Spirocut G Code Generator$' |
        head -n 1)
    [ -n "$wid" ] || fail "the window did not appear"
}

preview_shown() {
    timeout "$1" xdotool search --sync --onlyvisible --name '^Spirocut Toolpath Preview$' \
        >/dev/null 2>&1
}

# Closes the window the way a user does: File, Exit.
close_through_file_exit() {
    timeout 10 xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
    xdotool key --clearmodifiers alt+f
    sleep 1
    xdotool key x
    for _ in $(seq 1 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the window did not close through File, Exit"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

start
sleep 2
"$grab" "$picture" || fail "no screenshot"
echo "smoke: screenshot in $picture"

# The preview, the way a user opens it: View, Toolpath Preview.
timeout 10 xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
xdotool key --clearmodifiers alt+v
sleep 1
xdotool key p
preview_shown 20 || fail "the preview did not open through View, Toolpath Preview"
sleep 2
preview_picture=${picture%.png}-preview.png
"$grab" "$preview_picture" || fail "no screenshot of the preview"
echo "smoke: screenshot of the preview in $preview_picture"

close_through_file_exit

ini=$work/Data.ini
for expected in 'toolD=8' 'toolD1=4' 'D=16' 'N=2' 'SA=270' 'CentreType=1' 'Header=M3 S12000' \
    'Footer=M2' 'Use G90.1=1'; do
    grep -qxF "$expected" <(tr -d '\r' <"$ini") || fail "Data.ini lacks '$expected' after shut-down"
done
grep -qxF 'Open=1' <(sed -n '/^\[Preview\]/,$p' "$ini") || fail "Data.ini lacks the open preview"
grep -qE '^Geometry=-?[0-9]+,-?[0-9]+,[0-9]+,[0-9]+$' "$ini" || fail "Data.ini lacks the preview's geometry"
echo "smoke: settings file rewritten"

# The next start brings the preview back by itself.
start
preview_shown 20 || fail "the preview did not reopen at the next start"
close_through_file_exit
grep -qxF 'Open=1' <(sed -n '/^\[Preview\]/,$p' "$ini") || fail "the reopened preview was not kept"
echo "smoke: the preview reopened at the next start"

"$save_check" || fail "the saved program differs from spirocut-gcode's"
echo "smoke: passed"
