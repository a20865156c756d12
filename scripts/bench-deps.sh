#!/usr/bin/env bash
# Installs what only the benchmarks need (not the program), when missing:
#   vmpk, qmmp       the launch and idle peers (started, timed to their first window, ended; nothing else)
#   timidity         a first-sound peer beside fluidsynth (renders the same song with the same SoundFont)
#   libxcb1-dev      the launch benchmark watches a virtual display for those windows
#   python3-mutagen  the tag-reading peer of the file search (bench/mutagen_tags.py)
# fluidsynth (the first-note peer), xvfb and openbox (its virtual display and window manager) come
# with the program's own list in scripts/deps.sh.
set -euo pipefail
exec bash "$(dirname "$0")/deps.sh" vmpk qmmp timidity libxcb1-dev python3-mutagen
