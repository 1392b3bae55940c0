#!/usr/bin/env bash
# The package check of run.sh and test.sh against stand-in dpkg-query and
# apt-get commands on the PATH: what is asked of apt-get, what is said, and
# the status, for a machine with none of the packages, some of them, one
# removed (dpkg keeps its config files), and an apt-get that fails.
set -uo pipefail
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "ensure_packages: $*" >&2
    failures=$((failures + 1))
}

# The stand-ins read the state from files in $work: "installed" lists one
# "package status" a line; apt-get notes its calls and fails when asked to.
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
# dpkg-query -W -f=FORMAT PKG...: known packages print, unknown ones are an error and exit 1.
status=0
shift 2
for p in "$@"; do
    line=$(grep "^$p " "$STANDIN_DIR/installed" 2>/dev/null)
    if [ -n "$line" ]; then
        echo "$line"
    else
        echo "dpkg-query: no packages found matching $p" >&2
        status=1
    fi
done
exit $status
STANDIN
cat >"$work/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "$*" >>"$STANDIN_DIR/apt-calls"
if [ -f "$STANDIN_DIR/apt-fails" ]; then exit 100; fi
if [ "$1" = "install" ]; then
    for p in "$@"; do
        case "$p" in -*|install) ;; *) echo "$p installed" >>"$STANDIN_DIR/installed" ;; esac
    done
fi
exit 0
STANDIN
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"

# run_case NAME: runs ensure_packages with the packages a b c under the
# same shell options as the scripts; leaves its status, output and apt calls.
run_case() {
    rm -f "$work/apt-calls"
    ( export PATH="$work/bin:$PATH" STANDIN_DIR="$work"
      set -euo pipefail
      source "$source_dir/scripts/deps.sh"
      TOWER_PACKAGES=(a b c)
      ensure_packages ) >"$work/out" 2>&1
    status=$?
    calls=$(cat "$work/apt-calls" 2>/dev/null || true)
    installs=$(grep '^install' <<<"$calls" | sed 's/.* --no-install-recommends //' || true)
}

# None installed: all three are asked for, after an update.
: >"$work/installed"
run_case
[ $status -eq 0 ] || fail "none installed: status $status: $(cat "$work/out")"
[ "$installs" = "a b c" ] || fail "none installed: installed '$installs'"
grep -q '^update' <<<"$calls" || fail "none installed: no apt-get update"
grep -q 'a b c' "$work/out" || fail "none installed: the packages are not named: $(cat "$work/out")"

# Some installed: only the missing one is asked for.
printf 'a installed\nc installed\n' >"$work/installed"
run_case
[ $status -eq 0 ] || fail "some installed: status $status"
[ "$installs" = "b" ] || fail "some installed: installed '$installs'"

# All installed: apt-get is not called and nothing is said.
printf 'a installed\nb installed\nc installed\n' >"$work/installed"
run_case
[ $status -eq 0 ] || fail "all installed: status $status"
[ -z "$calls" ] || fail "all installed: apt-get was called: $calls"
[ ! -s "$work/out" ] || fail "all installed: said $(cat "$work/out")"

# One removed, its config files kept: it is installed again.
printf 'a installed\nb config-files\nc installed\n' >"$work/installed"
run_case
[ $status -eq 0 ] || fail "one removed: status $status"
[ "$installs" = "b" ] || fail "one removed: installed '$installs'"

# apt-get failing: a clear message and a non-zero status.
: >"$work/installed"
touch "$work/apt-fails"
run_case
rm -f "$work/apt-fails"
[ $status -ne 0 ] || fail "apt-get failing: status 0"
grep -q 'error:' "$work/out" || fail "apt-get failing: no message: $(cat "$work/out")"

if [ $failures -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "ensure_packages: the five cases pass"
