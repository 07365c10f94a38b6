#!/usr/bin/env bash
# Installs what the project needs on Debian 12, only what is missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache lld
  clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev qt6-connectivity-dev qt6-multimedia-dev qt6-webengine-dev
  libicu-dev libsqlite3-dev nlohmann-json3-dev libsimdjson-dev libzxing-dev libqrencode-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-noto-color-emoji qt6-translations-l10n xvfb xauth xdotool x11-apps curl jq python3
  tesseract-ocr tesseract-ocr-chi-sim
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
