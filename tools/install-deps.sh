#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Helionyx needs.
# Idempotent: when everything is already there it returns without touching the network.
# With --fuzz it also installs clang and libFuzzer for tools/fuzz.sh.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
  libqcustomplot-dev
  libsqlite3-dev zlib1g-dev libdeflate-dev libpcre2-dev
  libfreexl-dev libminizip-dev libxlsxwriter-dev
  qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  lintian
  xvfb xauth imagemagick fonts-dejavu-core
  python3-pandas
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: tout est déjà installé."
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installation de ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
