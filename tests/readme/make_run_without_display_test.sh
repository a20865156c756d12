#!/usr/bin/env bash
# `make run` on a machine without a display says so at once: before it installs or builds
# anything (a build there took minutes only to end with the same message).
# Usage: make_run_without_display_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A build tree that does not exist yet: the run must not make it. The limit only keeps a failing
# run from building the whole program.
out=$(cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  timeout 60 make --no-print-directory run BUILD="$work/never-built" JOBS=1 2>&1)
rc=$?
fail=0
if ! grep -q "No display found" <<<"$out"; then echo "FAIL: no message about the display"; fail=1; fi
if [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ]; then echo "FAIL: make run ended with $rc"; fail=1; fi
if [ -e "$work/never-built" ]; then echo "FAIL: the build tree was made before the message"; fail=1; fi
# The message gives a recipe that the README has.
recipe=$(grep -o 'QUAVERMOOR_LANGUAGE=.*' <<<"$out" | head -n1)
if [ -z "$recipe" ] || ! grep -qF -- "$recipe" "$src/README.md"; then
  echo "FAIL: the message's recipe is not the README's: $recipe"; fail=1
fi
echo "$out"
if [ "$fail" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$fail"
