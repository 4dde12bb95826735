#!/usr/bin/env python3
"""Daily AC energy of the data logger minute files beside this script, written to expected.csv.

Each record is m[mi++]="DD.MM.YY hh:mm:ss|block|block...", one block per inverter:
Pac; Pdc x strings; Eday [Wh]; Udc x strings [; temperature]. The string counts come from
base_vars.js (sixth value of each WRInfo line) when it is there, otherwise from the block size.
A day's energy is the sum over the inverters of Eday in the day's latest record.
"""
import glob
import os
import re
from datetime import datetime

here = os.path.dirname(os.path.abspath(__file__))


def strings_of_base_vars():
    path = os.path.join(here, "base_vars.js")
    if not os.path.exists(path):
        return None
    strings = {}
    for line in open(path, encoding="latin-1"):
        m = re.match(r'WRInfo\[(\d+)\]=new Array\((.*)\)', line.strip())
        if m:
            values = re.findall(r'"[^"]*"|[^,]+', m.group(2))
            strings[int(m.group(1))] = int(values[5])
    return [strings[k] for k in sorted(strings)]


def main():
    described = strings_of_base_vars()
    latest = {}  # day -> (time, energy kWh)
    for path in sorted(glob.glob(os.path.join(here, "min*.js"))):
        for line in open(path, encoding="latin-1"):
            m = re.match(r'm\[mi\+\+\]="([^"]*)"', line.strip())
            if not m:
                continue
            date, *blocks = m.group(1).split("|")
            time = datetime.strptime(date, "%d.%m.%y %H:%M:%S")
            energy_wh = 0
            for k, block in enumerate(blocks):
                values = [int(v) for v in block.split(";")]
                strings = described[k] if described else (len(values) - 2) // 2
                energy_wh += values[1 + strings]
            day = time.date().isoformat()
            if day not in latest or time > latest[day][0]:
                latest[day] = (time, energy_wh / 1000.0)
    with open(os.path.join(here, "expected.csv"), "w") as out:
        out.write("date;kwh\n")
        for day in sorted(latest):
            out.write("%s;%.3f\n" % (day, latest[day][1]))


main()
