#!/usr/bin/env bash
# Installs the Debian 12 packages that a task of Helionyx needs, and only those.
# Idempotent: when everything is already there it returns without touching the network.
# Usage: install-deps.sh [EXTRA...]
#   without option  building and running the two programs (tools/run.sh)
#   --test          the tests (tools/test.sh)
#   --bench         the benchmarks (tools/bench.sh)
#   --package       the check of the Debian package (tools/check-package.sh)
#   --compare       the comparison with pandas (tools/compare-pandas.sh)
#   --fuzz          clang and libFuzzer (tools/fuzz.sh)
#   --screens       screenshots on a virtual screen (tools/guide-screenshots.sh)
#   --rules         the house rules (tools/check-house-rules.sh)
#   --ccache        the compiler cache, optional: the build uses it when it is there
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n fonts-dejavu-core
  libqcustomplot-dev
  libsqlite3-dev zlib1g-dev libdeflate-dev libpcre2-dev
  libfreexl-dev libminizip-dev libxlsxwriter-dev
  qtkeychain-qt6-dev
)
for extra in "$@"; do
  case "$extra" in
    --test) PACKAGES+=(libgtest-dev libgmock-dev) ;;
    --bench) PACKAGES+=(libbenchmark-dev) ;;
    --package) PACKAGES+=(lintian) ;;
    --compare) PACKAGES+=(python3-pandas) ;;
    --fuzz) PACKAGES+=(clang-14 libclang-rt-14-dev) ;;
    --screens) PACKAGES+=(xvfb xauth dbus at-spi2-core python3-pyatspi imagemagick) ;;
    --rules) PACKAGES+=(clang-format git) ;;
    --ccache) PACKAGES+=(ccache) ;;
    *)
      echo "install-deps : option inconnue « $extra »" >&2
      exit 2
      ;;
  esac
done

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
