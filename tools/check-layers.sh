#!/usr/bin/env bash
# The layers of src/ only look down: core < physics < import, analysis < online < ui < app, cli.
# Fails when a file of a layer includes a header of its own rank or higher (import and analysis
# do not see each other, nor app and cli), when the command-line program includes the user
# interface, or when a layer below src/online uses Qt Network.
# Usage: check-layers.sh [ROOT]   (ROOT holds src/; by default the repository)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

rank() {
  case "$1" in
    core) echo 0 ;;
    physics) echo 1 ;;
    import | analysis) echo 2 ;;
    online) echo 3 ;;
    ui) echo 4 ;;
    app | cli) echo 5 ;;
    *) echo "" ;;
  esac
}

status=0
while IFS=: read -r file _ included; do
  layer="${file#src/}"
  layer="${layer%%/*}"
  target="${included#*\"}"
  target="${target%%/*}"
  from=$(rank "$layer")
  to=$(rank "$target")
  if [ -n "$from" ] && [ -n "$to" ] && [ "$layer" != "$target" ] &&
    { [ "$to" -ge "$from" ] || [ "$layer/$target" = cli/ui ]; }; then
    echo "Couche inversée : $file inclut ${included#*#include }"
    status=1
  fi
done < <(grep -rnE '^\s*#\s*include\s*"[a-z_]+/' src --include='*.h' --include='*.cpp' || true)

network='#\s*include\s*[<"](QtNetwork/|QNetwork|QSsl|QTcp|QUdp|QHost|QAuthenticator|QLocalSocket|QLocalServer|QDnsLookup|QHttp)'
below_online=(src/core src/physics src/import src/analysis)
for folder in "${below_online[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    echo "Qt Network sous src/online : $hit"
    status=1
  done < <(grep -rnE "$network" "$folder" --include='*.h' --include='*.cpp' || true)
  while IFS= read -r hit; do
    echo "Qt Network sous src/online : $hit"
    status=1
  done < <(grep -rnE 'Qt6?::Network' "$folder" --include='CMakeLists.txt' || true)
done
exit $status
