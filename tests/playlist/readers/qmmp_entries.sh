#!/usr/bin/env bash
# Prints the entries qmmp reads from a playlist file, one title a line: qmmp started on the
# offscreen platform with a home of its own and the file on its command line, as a file manager
# starts it, the list read back through its own command line. It waits until EXPECTED entries are
# in or 20 s have passed.
# Usage: qmmp_entries.sh PLAYLIST EXPECTED. Exit 3 when qmmp is not installed.
set -u
command -v qmmp >/dev/null || exit 3
playlist=$1
expected=$2
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
qmmp "$playlist" >/dev/null 2>&1 &
player=$!
trap 'kill "$player" 2>/dev/null; wait "$player" 2>/dev/null; rm -rf "$home"' EXIT
dump() { qmmp --no-start --pl-dump 1 2>/dev/null | grep -E '^[0-9]+\. '; }
for _ in $(seq 1 200); do [ "$(dump | wc -l)" -ge "$expected" ] && break; sleep 0.1; done
dump | sed -E 's/^[0-9]+\. //; s/ \[\*\]$//'
qmmp --no-start --quit >/dev/null 2>&1
for _ in $(seq 1 50); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
