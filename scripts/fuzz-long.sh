#!/usr/bin/env bash
# Runs every fuzz target for a long time (10 minutes by default), all at once, sharing the cores
# among them, and keeps what they find: every failing input, and the inputs that reach new code
# (merged down to the smallest set that covers what the run reached), go into
# tests/fixtures/fuzz/<target>/, which every build replays (tests/CMakeLists.txt). CI runs each
# target only briefly; this is the run to make before a release or after a change to a reader.
#
# usage: scripts/fuzz-long.sh [-t SECONDS] [-j CORES] [-n]
#   -t SECONDS  how long each target runs (default 600)
#   -j CORES    how many cores to use in all (default: all, nproc); each target gets a share
#   -n          keep nothing: report only (the fixtures stay as they are)
# Prints per target its executions, its corpus and whether it found a failing input; exits 1 when
# one did (the input is kept as a fixture all the same, so the replay test fails until it is mended).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=600 cores=$(nproc) keep=1
while getopts "t:j:nh" opt; do
  case "$opt" in
    t) seconds=$OPTARG ;;
    j) cores=$OPTARG ;;
    n) keep=0 ;;
    *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done

targets=(fuzz_midi_file fuzz_playlist_files fuzz_message_file fuzz_settings_store)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$cores" --target "${targets[@]}"

share=$(( cores / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-long.XXXXXX")
echo "fuzzing ${#targets[@]} targets for $seconds s each, $share processes each; work in $work"

seedsOf() {
  local t=$1
  echo "$root/tests/fixtures/fuzz/$t"
  [ "$t" = fuzz_midi_file ] && echo "$root/tests/fixtures/midi"
  return 0
}

for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/found"
  seeds=()
  while read -r s; do [ -d "$s" ] && seeds+=("$s"); done < <(seedsOf "$t")
  # Fork mode: the processes share one corpus, and a failure found does not end the run.
  (cd "$work/$t" && exec "$root/build-fuzz/tests/fuzz/$t" -fork="$share" -ignore_crashes=1 -ignore_timeouts=1 \
      -ignore_ooms=1 -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$t/found/" "$work/$t/corpus" "${seeds[@]}" >"$work/$t/log" 2>&1) &
done
wait || true

status=0
printf '%-22s %12s %8s %8s  %s\n' target executions corpus kept findings
for t in "${targets[@]}"; do
  log=$work/$t/log
  execs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#' || true)
  findings=$(find "$work/$t/found" -type f | wc -l)
  # The new inputs, merged down to the ones that each reach something the others do not.
  mkdir -p "$work/$t/merged"
  "$root/build-fuzz/tests/fuzz/$t" -merge=1 -max_len=8192 -timeout=10 "$work/$t/merged" "$work/$t/corpus" \
    >"$work/$t/merge.log" 2>&1 || true
  kept=0
  if [ "$keep" = 1 ]; then
    dest=$root/tests/fixtures/fuzz/$t
    mkdir -p "$dest"
    for f in "$work/$t/merged"/* "$work/$t/found"/*; do
      [ -f "$f" ] || continue
      name=$(basename "$f")
      case "$name" in crash-*|timeout-*|oom-*|leak-*|slow-unit-*) prefix=${name%%-*}- ;; *) prefix=corpus- ;; esac
      sum=$(sha1sum "$f" | cut -c1-12)
      [ -e "$dest/$prefix$sum" ] || { cp "$f" "$dest/$prefix$sum"; kept=$((kept + 1)); }
    done
  fi
  printf '%-22s %12s %8s %8s  %s\n' "$t" "${execs:-?}" "$(find "$work/$t/merged" -type f | wc -l)" "$kept" \
    "$findings$( [ "$findings" -gt 0 ] && echo " ($(ls "$work/$t/found" | tr '\n' ' '))" )"
  [ "$findings" -eq 0 ] || status=1
done
echo "logs in $work"
exit $status
