#!/usr/bin/env bash
# Installs, non-interactively, every Debian package the build, the tests and the demonstration need.
# Packages already present are left alone; run as root (or through sudo).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3 libpq-dev postgresql postgresql-contrib
  libxml2-dev libxmlsec1-dev xmlsec1 libssl-dev openssl libcurl4-openssl-dev
  libcpp-httplib-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl1-mesa-dev libxkbcommon-dev xvfb python3 python3-xlrd python3-openpyxl poppler-utils
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
