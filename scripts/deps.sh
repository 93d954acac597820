#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Installs only what is missing, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkgconf python3
  qt6-base-dev libsqlite3-dev libcurl4-openssl-dev libgtest-dev libpcre2-dev
  libopencc-dev libxlsxwriter-dev libcpp-httplib-dev libmicrohttpd-dev nlohmann-json3-dev
  libbenchmark-dev liberfa-dev unicode-data fonts-wqy-microhei xvfb xauth unzip
  libswe-dev swe-basic-data
  qt6-translations-l10n desktop-file-utils appstream dpkg-dev file
  nginx-light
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
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
