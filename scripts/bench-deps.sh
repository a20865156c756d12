#!/usr/bin/env bash
# Installs what only the benchmarks need (not the program): the players the whole-program
# benchmarks time ours against, and the X client library that watches their windows. Only what is
# missing; fast when everything is present.
#   vmpk, qmmp   the launch and idle peers (started, timed to their first window, ended; nothing else)
#   libxcb1-dev  the launch benchmark watches a virtual display for those windows
# fluidsynth (the first-note peer) and xvfb come with scripts/deps.sh.
set -euo pipefail
PACKAGES=(vmpk qmmp libxcb1-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  st=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$st" == "install ok installed" ]] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing the benchmarks' peers: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
