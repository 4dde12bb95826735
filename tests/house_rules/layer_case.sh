#!/usr/bin/env bash
# One case of the layer check: a tree made of the repository's src/ with one more file holding
# one line, then the check run on it. Passes when the check ends as EXPECTED (pass or fail) and,
# when it fails, names the added file.
# Usage: layer_case.sh REPOSITORY FILE LINE EXPECTED
set -euo pipefail
repository="$1" file="$2" line="$3" expected="$4"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -r "$repository/src" "$tree/src"
mkdir -p "$tree/$(dirname "$file")"
printf '%s\n' "$line" >>"$tree/$file"

if output=$(bash "$repository/tools/check-layers.sh" "$tree" 2>&1); then outcome=pass; else outcome=fail; fi
printf '%s\n' "$output"
if [ "$outcome" != "$expected" ]; then
  echo "attendu : $expected, obtenu : $outcome"
  exit 1
fi
if [ "$expected" = fail ] && ! grep -qF "$file" <<<"$output"; then
  echo "le fichier fautif $file n'est pas nommé"
  exit 1
fi
