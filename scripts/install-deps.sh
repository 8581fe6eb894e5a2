#!/usr/bin/env bash
# Installs every Debian package the library, its tests and its benchmarks need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  # platform and data access
  zlib1g-dev libx11-dev libsqlite3-dev sqlite3 unixodbc unixodbc-dev libsqliteodbc tdsodbc
  # report engine
  libcairo2-dev libpango1.0-dev libjpeg62-turbo-dev libpng-dev libqrencode-dev libcups2-dev
  nlohmann-json3-dev libxlsxwriter-dev libgdk-pixbuf-2.0-dev fontconfig
  fonts-wqy-zenhei fonts-wqy-microhei fonts-dejavu-core fonts-liberation
  # windows
  libgtk-3-dev
  # test tools: printing, rendering checks, a display
  cups cups-client cups-bsd printer-driver-cups-pdf
  poppler-utils qpdf zbar-tools xvfb xauth x11-utils xdotool imagemagick unzip libxml2-utils
  # template schema checks
  python3-jsonschema
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
