#!/usr/bin/env bash
# The README's recipes for a machine without a display, run as a newcomer runs them: from the
# clone, on a fresh home (no settings, the XDG folders at their defaults), under xvfb-run, with the
# silent or file sinks they name. Each must end by itself within the limit (a song named on the
# command line ends the program at its end) and do what it says; a question nobody can see on the
# hidden display would keep it waiting until the limit.
# Usage: recipes_realtime_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
limit=${QV_RECIPE_LIMIT:-240}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in xvfb-run xauth Xvfb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

# A two-second song: two notes on a piano, 480 ticks a beat at 120 beats a minute.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\40\0\377\121\3\7\241\40\0\300\0\0\220\74\144\207\100\200\74\0\0\220\100\144\207\100\200\100\0\0\377\57\0' \
  >"$work/song.mid"

# The recipes: the README's indented command lines that run under xvfb-run.
mapfile -t recipes < <(grep -E '^    [^#]*xvfb-run' "$src/README.md" | sed 's/^    //')
if [ "${#recipes[@]}" -lt 2 ]; then echo "FAIL: the README has ${#recipes[@]} recipes for a machine without a display"; exit 1; fi

passed=0
failed=0
n=0
for recipe in "${recipes[@]}"; do
  n=$((n + 1))
  home="$work/home$n"
  mkdir -p "$home"
  # The song and the files the recipe writes are the test's own; the command is the README's.
  line=${recipe//\/tmp\//$work/}
  line=${line//song.mid/$work/song.mid}
  line=${line//.\/build\//$build/}
  # Under the sanitizers the program runs on a real X display: libxkbcommon-x11 reads the
  # keymap's names with strndup over buffers of a known length, which strict string checks take
  # for an overflow although strndup reads no further than its bound.
  asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:strict_string_checks=0}
  start=$SECONDS
  (cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
    -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR -u QUAVERMOOR_LANGUAGE -u QUAVERMOOR_AUDIO_SINK -u QUAVERMOOR_SYNTH_DRIVER \
    HOME="$home" BUILD="$build" JOBS=2 ${asan:+ASAN_OPTIONS="$asan:detect_leaks=0"} \
    timeout -k 10 "$limit" bash -c "$line") >"$work/out$n.log" 2>&1
  rc=$?
  took=$((SECONDS - start))
  ok=1
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "FAIL: did not end by itself within $limit s: $recipe"; ok=0
  elif [ "$rc" -ne 0 ]; then
    echo "FAIL: ended with $rc: $recipe"; ok=0
  fi
  # A recipe that says where the song's sound goes finds it there.
  if [[ "$recipe" == *SYNTH_DRIVER=file:* ]]; then
    wav=$(grep -o 'SYNTH_DRIVER=file:[^ ]*' <<<"$line" | sed 's/.*file://')
    size=$(stat -c %s "$wav" 2>/dev/null || echo 0)
    if [ "$size" -le 44 ]; then echo "FAIL: no sound in $wav: $recipe"; ok=0; fi
  fi
  if [ "$ok" -eq 1 ]; then
    passed=$((passed + 1)); echo "ok (${took} s): $recipe"
  else
    failed=$((failed + 1)); tail -n 20 "$work/out$n.log"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
