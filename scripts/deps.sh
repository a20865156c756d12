#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
# Fast when everything is present: one dpkg-query, no apt calls.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang lld
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libfluidsynth-dev fluidsynth libasound2-dev
  timgm6mb-soundfont fluid-soundfont-gm
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  libcdio-dev libtag1-dev libfontconfig-dev
  shared-mime-info desktop-file-utils
  xdg-utils libfile-mimeinfo-perl libqt6svg6
  sox lame xvfb xauth x11-utils openbox libxcb1-dev
  poppler-utils midicsv
  adwaita-qt6 qt6ct
  # Test only: the playlist files are read back by the readers of the players a user already has
  # (tests/playlist/outside_readers_realtime_test.cpp): totem-pl-parser through python3-gi,
  # Audacious headless on a session bus of its own (dbus-daemon), qmmp offscreen.
  gir1.2-totemplparser-1.0 python3-gi audacious audacious-plugins dbus-daemon qmmp
)
# Packages named as arguments are installed instead (scripts/bench-deps.sh names the benchmarks').
if [ $# -gt 0 ]; then PACKAGES=("$@"); fi
missing=()
for p in "${PACKAGES[@]}"; do
  st=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$st" == "install ok installed" ]] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
