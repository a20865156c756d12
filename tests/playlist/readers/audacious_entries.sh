#!/usr/bin/env bash
# Prints the entries Audacious reads from a playlist file, one path a line: Audacious started
# headless, on a session bus and a home of its own, the file added as a user adds it, the list read
# back through audtool. It waits until EXPECTED entries are in or 20 s have passed (the list fills
# in the background), so a file it reads short is printed short.
# Usage: audacious_entries.sh PLAYLIST EXPECTED. Exit 3 when Audacious is not installed.
set -u
for tool in audacious audtool dbus-run-session; do command -v "$tool" >/dev/null || exit 3; done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
dbus-run-session -- bash -c '
  playlist=$1 expected=$2
  audacious --headless >/dev/null 2>&1 &
  player=$!
  for _ in $(seq 1 300); do audtool version >/dev/null 2>&1 && break; sleep 0.1; done
  audtool playlist-addurl "$playlist"
  for _ in $(seq 1 200); do [ "$(audtool playlist-length)" -ge "$expected" ] && break; sleep 0.1; done
  length=$(audtool playlist-length)
  for i in $(seq 1 "$length"); do audtool playlist-song-filename "$i"; done
  audtool shutdown
  wait "$player"' bash "$1" "$2" 2>/dev/null
