#!/usr/bin/env bash
# The game end to end without a window or a game server: a first run makes
# the fresh save and its hourly backup and shows the tower in the scene; a
# second run after the check value was changed outside the game (the player
# is told with message 2081, which the controller's tests show) ends with a
# save whose check value matches again.
set -euo pipefail
tower="$1"
salt="${2:-t0wEr6}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"

fail() {
    echo "headless run: $*" >&2
    exit 1
}

"$tower" --headless --home "$home" --run 5 --shot "$work/first.png" >"$work/first.log" 2>&1 ||
    fail "the first run failed: $(tail -5 "$work/first.log")"
[ -s "$home/Documents/info.json" ] || fail "no save after the first run"
backups=$(find "$home/Documents/backup" -name '*.backup' | wc -l)
[ "$backups" -eq 1 ] || fail "$backups backups after the first run"
grep -q "^scene: 2 floors, " "$work/first.log" || fail "the floors did not reach the scene"

defaults="$home/userdefaults.json"
[ -s "$defaults" ] || fail "no user defaults after the first run"
# A check value that fits no save.
sed -e 's/"jv" *: *"[0-9a-f]*"/"jv":"00000000000000000000000000000000"/' -e 't' \
    -e 's/^{/{"jv":"00000000000000000000000000000000",/' "$defaults" >"$work/defaults" && mv "$work/defaults" "$defaults"

"$tower" --headless --home "$home" --run 5 --shot "$work/second.png" >"$work/second.log" 2>&1 ||
    fail "the second run failed: $(tail -5 "$work/second.log")"
stored=$(grep -o '"jv" *: *"[0-9a-f]*"' "$defaults" | grep -o '[0-9a-f]\{32\}')
inner=$(md5sum "$home/Documents/info.json" | cut -c1-32)
expected=$(printf '%s%s' "$inner" "$salt" | md5sum | cut -c1-32)
[ "$stored" = "$expected" ] || fail "the check value does not match the save ($stored, $expected)"
echo "headless run: both runs ended cleanly"
