#!/usr/bin/env python3
"""Daily AC energy of the plant software day files beside this script, written to expected.csv.

The header names each column (";Gesamtertrag;Leistung;..." or ";Total yield;Power;..."), one
pair per device; the line after the units line starts the records. A day's energy is, for each
device, its last lifetime counter of the day minus its first, summed over the devices.
"""
import glob
import os
from datetime import datetime

here = os.path.dirname(os.path.abspath(__file__))
COUNTERS = {"gesamtertrag", "total yield"}
LAYOUTS = {"dd.MM.yyyy HH:mm:ss": "%d.%m.%Y %H:%M:%S", "dd/MM/yyyy hh:mm:ss tt": "%d/%m/%Y %I:%M:%S %p"}

days = {}
for path in sorted(glob.glob(os.path.join(here, "*.csv"))):
    if os.path.basename(path) == "expected.csv":
        continue
    lines = open(path, encoding="utf-8-sig").read().splitlines()
    names = next(l.split(";") for l in lines if len(l.split(";")) > 1 and l.split(";")[1].strip().lower() in COUNTERS)
    counters = [k for k, name in enumerate(names) if name.strip().lower() in COUNTERS]
    start = next(i for i, l in enumerate(lines) if l.split(";")[0] in LAYOUTS)
    layout = LAYOUTS[lines[start].split(";")[0]]
    for line in lines[start + 1:]:
        cells = line.split(";")
        if len(cells) <= max(counters):
            continue
        day = datetime.strptime(cells[0], layout).date().isoformat()
        values = [float(cells[k].strip().replace(",", ".")) for k in counters]
        first, _ = days.get(day, (values, values))
        days[day] = (first, values)
with open(os.path.join(here, "expected.csv"), "w") as out:
    out.write("date;kwh\n")
    for day in sorted(days):
        first, last = days[day]
        out.write("%s;%.3f\n" % (day, sum(b - a for a, b in zip(first, last))))
