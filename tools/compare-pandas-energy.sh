#!/usr/bin/env bash
# Compares a whole-process "helionyx-cli energy FILE --by day" with pandas computing the same
# energies from the same data file: read_sql of the measurements, then the sum of "AC Energie"
# per day (resample). The installation is the demonstration one over DAYS days (7,140 days make
# about 1,000,000 five-minute records); a first run of the command builds its cache of daily
# maxima. Each side runs RUNS times (5 unless given), alternately; the medians are compared.
# Usage: tools/compare-pandas-energy.sh [HELIONYX_CLI] [DAYS] [RUNS]
# Installs python3-pandas when it is missing. Not part of CI: the figures depend on the machine.
set -euo pipefail
bash "$(dirname "$0")/install-deps.sh" --compare >&2
# shellcheck source=tools/timing.sh
. "$(dirname "$0")/timing.sh"

CLI="${1:-build/src/cli/helionyx-cli}"
DAYS="${2:-7140}"
RUNS="${3:-5}"
PYTHON=/usr/bin/python3
[ -x "$CLI" ] || { echo "compare-pandas-energy : programme introuvable : $CLI" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$CLI" demo "$WORK" --days "$DAYS" > /dev/null
DATA="$WORK/Data/Demo.cds"
"$CLI" energy "$DATA" --by day > "$WORK/cli.csv" 2> /dev/null

# pandas, timed inside the interpreter (after "import pandas") and as a whole process; the
# energies must be those of the command.
cat > "$WORK/energy.py" <<'PY'
import sqlite3, sys, time
import pandas
start, cpu = time.perf_counter(), time.process_time()
table = pandas.read_sql("SELECT * FROM data", sqlite3.connect(sys.argv[1]))
dates = pandas.to_datetime(table["Date"], unit="D", origin=pandas.Timestamp("1899-12-30"))
energy = table.set_index(dates)["AC Energie"].resample("D").sum()
elapsed, used = time.perf_counter() - start, time.process_time() - cpu
cli = pandas.read_csv(sys.argv[2], sep=";")
assert len(cli) == len(energy), (len(cli), len(energy))
assert (cli["Energie Cumul"].fillna(0) - energy.values).abs().max() < 1e-6
with open(sys.argv[3], "w") as out:
    out.write("%.3f %.3f %d\n" % (elapsed, used, len(table)))
PY

sync
: > "$WORK/cli.txt"
: > "$WORK/pandas.txt"
: > "$WORK/inside.txt"
for _ in $(seq "$RUNS"); do
    measure "$CLI" energy "$DATA" --by day >> "$WORK/cli.txt"
    measure "$PYTHON" "$WORK/energy.py" "$DATA" "$WORK/cli.csv" "$WORK/inside" >> "$WORK/pandas.txt"
    cat "$WORK/inside" >> "$WORK/inside.txt"
done
rows=$(cut -d' ' -f3 "$WORK/inside.txt" | head -1)
cliWall=$(cut -d' ' -f1 "$WORK/cli.txt" | median)
cliCpu=$(cut -d' ' -f2 "$WORK/cli.txt" | median)
pandasWall=$(cut -d' ' -f1 "$WORK/pandas.txt" | median)
insideWall=$(cut -d' ' -f1 "$WORK/inside.txt" | median)
insideCpu=$(cut -d' ' -f2 "$WORK/inside.txt" | median)

echo "médianes de $RUNS mesures, $rows lignes"
echo "mesure;helionyx_cli_energy;pandas_read_sql_resample;pandas_processus_entier"
echo "temps_reel_s;$cliWall;$insideWall;$pandasWall"
echo "temps_cpu_s;$cliCpu;$insideCpu;"
awk -v a="$cliWall" -v b="$insideWall" -v c="$cliCpu" -v d="$insideCpu" \
    'BEGIN { printf "rapport_cli_sur_read_sql_resample;%.3f (réel);%.3f (cpu)\n", a / b, c / d }'
