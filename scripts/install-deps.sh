#!/usr/bin/env bash
# Installs every Debian 12 package the console, the simulator and the tests need.
# Safe to run again: packages already present are skipped, apt runs only when something is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache make pkg-config
  clang libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libqt5svg5-dev
  libjsoncpp-dev libtinyxml2-dev libmariadb-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server mariadb-client
  xvfb xauth imagemagick librsvg2-bin
  libxcb1-dev  # asks the X server whether a compositor runs (frameless window edges)
  lame id3
  fonts-noto-cjk
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
