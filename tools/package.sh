#!/usr/bin/env bash
# Builds the Debian package helionyx_VERSION_amd64.deb (both programs, desktop entry, icon,
# AppStream metainfo, ".hnx" file type, manual pages) into the build folder and prints its path.
# Reuses the build folder of tools/test.sh when it exists (BUILD_DIR to choose another one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
build="${BUILD_DIR:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELIONYX_BUILD_TESTS=OFF \
        -DHELIONYX_BUILD_BENCH=OFF >&2
fi
cmake --build "$build" --target helionyx helionyx-cli helionyx_package_files >&2
rm -f "$build"/helionyx_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/helionyx_*_amd64.deb
