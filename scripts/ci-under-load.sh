#!/usr/bin/env bash
# Runs .ci/run several times in a row, each on a fresh clone of a commit, while another job keeps
# every core busy, and prints each run's result and time. It shows whether the suite holds on a
# loaded machine (the tests that need real time must pass there too).
#
# usage: scripts/ci-under-load.sh [-n RUNS] [-l build|spin|none] [-c COMMIT] [-k] [REPO]
#   -n RUNS    how many runs of .ci/run (default 3)
#   -l LOAD    build: a clone of REPO is built again and again with -j$(nproc), no ccache (default);
#              spin:  one busy loop per core; none: no load (for a quiet run's time)
#   -c COMMIT  what to clone (default: REPO's HEAD; uncommitted changes are not seen)
#   -k         keep each run's clone (by default it is removed after the run; logs are always kept)
#   REPO       the repository (default: the one this script is in)
# Logs go to $CI_LOAD_DIR (default /tmp/ci-under-load). Exits 0 only when every run passed.
set -euo pipefail

runs=3 load=build commit="" keep=0
while getopts "n:l:c:kh" opt; do
  case "$opt" in
    n) runs=$OPTARG ;;
    l) load=$OPTARG ;;
    c) commit=$OPTARG ;;
    k) keep=1 ;;
    *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
repo=$(cd "${1:-$(dirname "$0")/..}" && git rev-parse --show-toplevel)
[ -n "$commit" ] || commit=$(git -C "$repo" rev-parse HEAD)
commit=$(git -C "$repo" rev-parse --verify "$commit^{commit}")
case "$load" in build|spin|none) ;; *) echo "unknown load: $load" >&2; exit 2 ;; esac

top=${CI_LOAD_DIR:-/tmp/ci-under-load}
mkdir -p "$top"
stamp=$(date +%Y%m%d-%H%M%S)
logs="$top/logs-$stamp"
mkdir -p "$logs"

clone() {  # clone DIR: a clean checkout of the commit, as CI makes it
  rm -rf "$1"
  git clone -q --no-checkout "$repo" "$1"
  git -C "$1" checkout -q --detach "$commit"
}

load_pid=""
stop_load() {
  if [ -n "$load_pid" ] && kill -0 "$load_pid" 2>/dev/null; then
    kill -TERM -- "-$load_pid" 2>/dev/null || true
    wait "$load_pid" 2>/dev/null || true
  fi
  load_pid=""
}
trap stop_load EXIT
trap 'exit 130' INT TERM

# The load runs in a session of its own, so that stopping it stops every compiler it started.
case "$load" in
  build)
    clone "$top/load"
    echo "configuring the load build in $top/load"
    CCACHE_DISABLE=1 cmake -S "$top/load" -B "$top/load/build" -DQV_TESTS=ON -DQV_BENCH=ON >"$logs/load.log" 2>&1
    setsid bash -c 'export CCACHE_DISABLE=1
      while :; do cmake --build "$1" -j "$(nproc)" --clean-first >/dev/null 2>&1 || sleep 1; done' \
      load "$top/load/build" &
    load_pid=$!
    ;;
  spin)
    setsid bash -c 'for _ in $(seq "$(nproc)"); do (while :; do :; done) & done; wait' &
    load_pid=$!
    ;;
esac
[ -z "$load_pid" ] || { sleep 20; echo "load ($load) running; load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }

echo "commit $(git -C "$repo" log -1 --format='%h %s' "$commit")"
passed=0
for i in $(seq "$runs"); do
  work="$top/run-$i"
  clone "$work"
  log="$logs/run-$i.log"
  start=$(date +%s)
  set +e
  (cd "$work" && CI=true bash .ci/run </dev/null >"$log" 2>&1)
  rc=$?
  set -e
  secs=$(( $(date +%s) - start ))
  time=$(printf '%dm%02ds' $((secs / 60)) $((secs % 60)))
  if [ "$rc" -eq 0 ]; then
    passed=$((passed + 1))
    echo "run $i: passed in $time (load average $(cut -d' ' -f1-3 /proc/loadavg)); log $log"
  else
    echo "run $i: FAILED (exit $rc) in $time; log $log"
    # The failing tests and sanitizer reports, as ctest and the fuzz runs print them.
    grep -E '\((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception)\)|tests failed out of|ERROR: (Address|Leak)Sanitizer|runtime error:|found a failing input|\*\*\*Failed|Error [0-9]+$' \
      "$log" | sort -u | head -40 | sed 's/^/    /' || true
  fi
  grep -E 'tests passed|Total Test time' "$log" | sed 's/^/    /' || true
  [ "$keep" -eq 1 ] || rm -rf "$work"
done
stop_load
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
