#!/usr/bin/env bash
# Checks a Debian package of Helionyx: extracted into a temporary root, the programs, the
# desktop entry's program and icon, the ".hnx" file type of its MIME entry, the AppStream
# metainfo, the manual page and the resource folder the installed program looks in are all
# where they belong; then lintian must report no error.
# Usage: tools/check-package.sh helionyx_VERSION_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --package >&2
deb="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail() {
  echo "check-package : $*" >&2
  exit 1
}

for program in helionyx helionyx-cli; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program absent"
done

desktop="$root/usr/share/applications/helionyx.desktop"
[ -f "$desktop" ] || fail "entrée de bureau absente"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program ne désigne aucun programme installé"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icône $icon absente"
grep -q '^Categories=Science;Education;$' "$desktop" || fail "catégories Science/Education absentes"

mime=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
mime_file="$root/usr/share/mime/packages/helionyx.xml"
[ -f "$mime_file" ] || fail "type de fichier absent"
grep -q "type=\"$mime\"" "$mime_file" || fail "le type $mime de l'entrée de bureau n'est pas défini"
grep -q 'pattern="\*\.hnx"' "$mime_file" || fail "le type $mime ne couvre pas *.hnx"

metainfo="$root/usr/share/metainfo/helionyx.metainfo.xml"
grep -q '<launchable type="desktop-id">helionyx.desktop</launchable>' "$metainfo" ||
  fail "métadonnées AppStream absentes ou sans lien vers l'entrée de bureau"
[ -f "$root/usr/share/man/man1/helionyx-cli.1.gz" ] || fail "page de manuel de helionyx-cli absente"

# The installed program looks for its resources in share/helionyx beside its bin folder.
resources=$("$root/usr/bin/helionyx-cli" folders --json | sed -n 's/.*"ressources":"\([^"]*\)".*/\1/p')
[ "$resources" = "$root/usr/share/helionyx" ] || fail "ressources cherchées dans « $resources »"
if [ -d Aide ]; then
  [ -d "$resources/Aide" ] || fail "aide absente de $resources"
fi

lintian --fail-on error --tag-display-limit 0 "$deb"
echo "check-package : $(basename "$deb") conforme"
