#!/usr/bin/env bash
# Compares a whole-process "helionyx-cli import" of a year of daily logs with pandas reading the
# same files (read_csv of each file, then concat). The logs are those of bench/import/bench_import.cpp:
# 365 files of 288 five-minute lines, ";" separated, decimal commas.
# Usage: tools/compare-pandas.sh [HELIONYX_CLI] [DAYS] [RUNS]
# Each side runs RUNS times (5 unless given), alternately, once the logs are on disk (the write-back
# of the logs just made would otherwise weigh on whichever runs first); the medians are compared.
# Installs python3-pandas when it is missing. Not part of CI: the figures depend on the machine.
set -euo pipefail
bash "$(dirname "$0")/install-deps.sh" --compare >&2

CLI="${1:-build-rel/src/cli/helionyx-cli}"
DAYS="${2:-365}"
RUNS="${3:-5}"
PYTHON=/usr/bin/python3
[ -x "$CLI" ] || { echo "compare-pandas : programme introuvable : $CLI" >&2; exit 1; }
"$PYTHON" -c 'import pandas' 2>/dev/null || { echo "compare-pandas : pandas manque (apt-get install python3-pandas)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/logs"

# The logs, line for line as the benchmark writes them.
"$PYTHON" - "$WORK/logs" "$DAYS" <<'PY'
import datetime, sys
folder, days = sys.argv[1], int(sys.argv[2])
counter = 10000.0  # [kWh]
day = datetime.date(2010, 1, 1)
for _ in range(days):
    lines = ["Date;Upv;Ipv;Ppv;Uac;Iac;Pac;E-Total;Irr;TMod;TAmb"]
    for i in range(288):
        minutes = i * 5
        sun = (i - 72) * (216 - i) / 5184.0 if 72 < i < 216 else 0.0
        pac = 2800.0 * sun
        counter += pac / 12000.0
        lines.append(
            "%02d.%02d.%04d %02d:%02d:00;%d,%d;%d,%02d;%d,%d;230,%d;%d,%02d;%d,%d;%d,%03d;%d;%d,%d;%d,%d" % (
                day.day, day.month, day.year, minutes // 60, minutes % 60, 300 + i % 50, i % 10,
                int(sun * 8), i % 100, int(pac * 1.05), i % 10, i % 10,
                int(pac / 230), i % 100, int(pac), i % 10,
                int(counter), int(counter * 1000) % 1000,
                int(900 * sun), 10 + i % 40, i % 10, 5 + i % 20, i % 10))
    with open("%s/%s.csv" % (folder, day.isoformat()), "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")
    day += datetime.timedelta(days=1)
PY

cat > "$WORK/model.imp" <<IMP
VERSION=3
;Dossier
DIR_DATA=$WORK/logs
LAST_FILE=
DATA_FILENAME=$WORK/data.cds
;Paramètre
DATA_ONDULEUR=SMA_WB
DATA_FORMAT=0
DATA_SORTFILE=0
DATA_SEPARATOR=;
DATA_QUOTED=
DATA_FIRSTLINE=1
DATA_LASTLINE=0
DATA_DATE=DD.MM.YYYY hh:mm:ss
DATA_HOUR=hh:mm:ss
DATA_CURRENT=1
DATA_POWER=0
DATA_ENERGY=0
DATA_USEPOWER=0
DATA_USECUMUL=0
DATA_ZEROENERGY=1
DATA_TIMESTEP=300
DATA_SKIPDATA=1
DATA_SHIFTHOUR=0
DATA_SHIFTHOURVAL=0
DATA_MERGE=0
DATA_NBONDULEUR=1
DATA_SAMEDIR=1
;Mappage
NB_MPP=1
NB_PHASE=1
Date (+ éventuellement  Heure)=A
Heure=-
DC Tension (V)=B
DC Courant (A)=C
DC Puissance (W)=D
AC Tension (V)=E
AC Courant (A)=F
AC Puissance (W)=G
AC Energie Cumul (kWh)=H
Irradiance (W/m²)=I
Temp Module (°C)=J
Temp Ambiante (°C)=K
IMP

# shellcheck source=tools/timing.sh
. "$(dirname "$0")/timing.sh"

# pandas: read_csv of each file and concat, timed inside the interpreter (after "import pandas")
# and as a whole process.
cat > "$WORK/read.py" <<'PY'
import glob, sys, time
import pandas
start, cpu = time.perf_counter(), time.process_time()
files = sorted(glob.glob(sys.argv[1] + "/*.csv"))
table = pandas.concat((pandas.read_csv(f, sep=";", decimal=",") for f in files), ignore_index=True)
assert len(table) == len(files) * 288
with open(sys.argv[2], "w") as out:
    out.write("%.3f %.3f\n" % (time.perf_counter() - start, time.process_time() - cpu))
PY

sync
: > "$WORK/cli.txt"
: > "$WORK/pandas.txt"
: > "$WORK/inside.txt"
for _ in $(seq "$RUNS"); do
    # The import, the whole process, into a new data file.
    rm -f "$WORK"/data.*
    sed -i 's|^LAST_FILE=.*|LAST_FILE=|' "$WORK/model.imp"
    HELIONYX_HOME="$WORK" measure "$CLI" import "$WORK/model.imp" --replace --yes >> "$WORK/cli.txt"
    rows=$("$CLI" table "$WORK/data.cds" 2> /dev/null | tail -n +2 | wc -l)
    [ "$rows" -eq $((DAYS * 288)) ] || { echo "compare-pandas : l'import a écrit $rows lignes" >&2; exit 1; }
    measure "$PYTHON" "$WORK/read.py" "$WORK/logs" "$WORK/inside" >> "$WORK/pandas.txt"
    cat "$WORK/inside" >> "$WORK/inside.txt"
done
cliWall=$(cut -d' ' -f1 "$WORK/cli.txt" | median)
cliCpu=$(cut -d' ' -f2 "$WORK/cli.txt" | median)
pandasWall=$(cut -d' ' -f1 "$WORK/pandas.txt" | median)
pandasCpu=$(cut -d' ' -f2 "$WORK/pandas.txt" | median)
insideWall=$(cut -d' ' -f1 "$WORK/inside.txt" | median)
insideCpu=$(cut -d' ' -f2 "$WORK/inside.txt" | median)

echo "médianes de $RUNS mesures"
echo "mesure;helionyx_cli_import;pandas_read_csv_concat;pandas_processus_entier"
echo "temps_reel_s;$cliWall;$insideWall;$pandasWall"
echo "temps_cpu_s;$cliCpu;$insideCpu;$pandasCpu"
awk -v a="$cliWall" -v b="$insideWall" -v c="$cliCpu" -v d="$insideCpu" \
    'BEGIN { printf "rapport_cli_sur_read_csv_concat;%.3f (réel);%.3f (cpu)\n", a / b, c / d }'
