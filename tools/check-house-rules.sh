#!/usr/bin/env bash
# House rules that the compiler does not check:
# - only src/ui and src/app see widgets or the GUI module;
# - the layers of src/ only look down, and Qt Network stays in src/online and above
#   (tools/check-layers.sh);
# - every source file is formatted by .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --rules >&2
status=0

gui=$(grep -rlE '#include *[<"](QtWidgets|QtGui|QtPrintSupport)[/>"]|#include *[<"]Q(Widget|MainWindow|Dialog|MessageBox|Application|GuiApplication|Painter|Pixmap|Image|Color|Font|Icon|Clipboard)[>"]' \
  src --include='*.h' --include='*.cpp' | grep -vE '^src/(ui|app)/' || true)
if [ -n "$gui" ]; then
  echo "Inclusion de widgets ou de QtGui hors de src/ui et src/app :"
  echo "$gui"
  status=1
fi

if ! bash tools/check-layers.sh; then
  echo "Une couche inclut une couche supérieure ou Qt Network (voir le README, « Source layout »)."
  status=1
fi

mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
if [ ${#files[@]} -gt 0 ] && ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Des fichiers ne respectent pas .clang-format (corriger avec : clang-format -i FICHIER)."
  status=1
fi
exit $status
