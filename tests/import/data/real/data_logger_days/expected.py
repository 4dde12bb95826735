#!/usr/bin/env python3
"""Daily AC energy of the data logger day history beside this script, written to expected.csv.

Each record is da[dx++]="DD.MM.YY|E;Pmax|E;Pmax...", one block per inverter: the day's energy
[Wh] and highest power [W]. A day's energy is the sum of the inverters' energies.
"""
import glob
import os
import re
from datetime import datetime

here = os.path.dirname(os.path.abspath(__file__))
days = {}
for path in sorted(glob.glob(os.path.join(here, "days_hist*.js"))):
    for line in open(path, encoding="latin-1"):
        m = re.match(r'da\[dx\+\+\]="([^"]*)"', line.strip())
        if m:
            date, *blocks = m.group(1).split("|")
            day = datetime.strptime(date, "%d.%m.%y").date().isoformat()
            days[day] = sum(int(block.split(";")[0]) for block in blocks) / 1000.0
with open(os.path.join(here, "expected.csv"), "w") as out:
    out.write("date;kwh\n")
    for day in sorted(days):
        out.write("%s;%.3f\n" % (day, days[day]))
