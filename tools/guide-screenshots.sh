#!/usr/bin/env bash
# Takes the screenshots of the user guide (docs/guide/images) from the real program on a virtual
# 1366 x 768 screen: the first start on the demonstration installation, then some of its pages.
# Needs a built program (build/src/app/helionyx, or PROGRAM=...) and the screen probe
# (GUI_PROBE=..., by default ../shared/tools/gui-probe beside the repository); installs the
# probe's packages when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --screens
probe="${GUI_PROBE:-../shared/tools/gui-probe}"
program="${PROGRAM:-build/src/app/helionyx}"
images=docs/guide/images
[ -x "$probe" ] || { echo "guide-screenshots: no screen probe at $probe (set GUI_PROBE)" >&2; exit 2; }
[ -x "$program" ] || { echo "guide-screenshots: no program at $program (build it, or set PROGRAM)" >&2; exit 2; }
mkdir -p "$images"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# shot NAME [TAB]: the window on page TAB (the first page without one) into $images/NAME.png.
shot() {
  local name=$1 steps=("wait Analyse données de l'onduleur 120" "sleep 3")
  [ $# -gt 1 ] && steps+=("tab $2" "sleep 3")
  "$probe" --size 1366x768 --home "$home" --program "$program" --shot "$images/$name.png" "${steps[@]}"
  echo "$images/$name.png"
}

shot premier-ecran
shot energie Energie
shot performance Performance
shot donnees "Données brutes"
