#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  xvfb xauth xdotool poppler-utils fonts-dejavu-core fonts-liberation2 locales
  python3 linuxcnc-uspace desktop-file-utils help2man lintian dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The locales the tests run under: spirocut-gcode takes the user's decimal separator from the
# C library's locale data, which knows only generated locales.
for l in de_DE fr_FR en_US ar_EG; do
  if ! locale -a 2>/dev/null | grep -qix "$l.utf8"; then
    localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
