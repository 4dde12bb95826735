#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELIONYX_BUILD_TESTS=OFF
cmake --build build --target helionyx helionyx-cli
# The demonstration installation of the first start, in the program's data folder (kept when present).
./build/src/cli/helionyx-cli demo --if-missing
exec ./build/src/app/helionyx "$@"
