#!/usr/bin/env python3
"""Writes the small ".xls" workbooks of the import tests, with the standard library only.

    python3 make_xls_fixtures.py      (run in this folder; the outputs are committed)

journal.xls            a BIFF8 workbook of two sheets: "Journal", an inverter log of 60
                       lines (date-time, time, AC power, energy counter, module temperature,
                       shared strings with accents), and "Résumé", two cells.
journal_protected.xls  the same workbook marked as protected by a password (FILEPASS record).
ready_made/portal_daily/export-2016.xls
                       a portal's daily export: dates and the day's energy over 122 days.
protected.xlsx         a compound file holding "EncryptionInfo" and "EncryptedPackage"
                       streams, the form of a password-protected ".xlsx" workbook.

The container is a compound file of version 3 (512-byte sectors) with one FAT sector, one
directory sector and the streams in regular sectors (each stream is at least 4096 bytes
long, so no mini stream is needed).
"""
import struct

SECTOR = 512
END_OF_CHAIN = 0xFFFFFFFE
FREE = 0xFFFFFFFF
FAT_SECTOR = 0xFFFFFFFD
NO_STREAM = 0xFFFFFFFF


def directory_entry(name, kind, child=NO_STREAM, right=NO_STREAM, start=END_OF_CHAIN, size=0):
    encoded = (name + "\0").encode("utf-16-le") if name else b""
    entry = encoded.ljust(64, b"\0")
    entry += struct.pack("<HBB", len(encoded), kind, 1 if name else 0)
    entry += struct.pack("<III", NO_STREAM, right, child)
    entry += b"\0" * 16 + b"\0" * 4 + b"\0" * 16
    entry += struct.pack("<IQ", start, size)
    assert len(entry) == 128
    return entry


def compound_file(streams):
    """streams: list of (name, bytes), each of 4096 bytes or more; at most 3 streams."""
    assert 1 <= len(streams) <= 3
    sectors = []
    starts = []
    next_sector = 2  # sector 0: FAT, sector 1: directory
    for _, data in streams:
        assert len(data) >= 4096
        count = (len(data) + SECTOR - 1) // SECTOR
        starts.append(next_sector)
        sectors.append(count)
        next_sector += count
    assert next_sector <= SECTOR // 4
    fat = [FAT_SECTOR, END_OF_CHAIN]
    for start, count in zip(starts, sectors):
        fat += [start + i + 1 for i in range(count - 1)] + [END_OF_CHAIN]
    fat += [FREE] * (SECTOR // 4 - len(fat))

    entries = [directory_entry("Root Entry", 5, child=1)]
    for index, ((name, data), start) in enumerate(zip(streams, starts)):
        right = index + 2 if index + 1 < len(streams) else NO_STREAM
        entries.append(directory_entry(name, 2, right=right, start=start, size=len(data)))
    while len(entries) < 4:
        entries.append(directory_entry("", 0))

    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, END_OF_CHAIN, 0, END_OF_CHAIN, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", FREE) * 108
    assert len(header) == SECTOR

    body = struct.pack("<%dI" % len(fat), *fat) + b"".join(entries)
    for _, data in streams:
        body += data.ljust((len(data) + SECTOR - 1) // SECTOR * SECTOR, b"\0")
    return header + body


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def unicode_string(text, length_bytes=2):
    """An XLUnicodeString: 8-bit characters when they fit, UTF-16 otherwise."""
    wide = any(ord(c) > 0x7F for c in text)
    chars = text.encode("utf-16-le") if wide else text.encode("latin-1")
    length = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    return length + bytes([1 if wide else 0]) + chars


def xf(format_index):
    # font 0, format, cell XF (not a style), parent style 0, the rest left empty.
    return record(0x00E0, struct.pack("<HHH", 0, format_index, 0x0001) + b"\0" * 14)


def sheet_stream(cells, rows, columns):
    data = bof(0x0010)
    data += record(0x0200, struct.pack("<IIHHH", 0, rows, 0, columns, 0))
    for cell in cells:
        data += cell
    return data + record(0x000A)


def number(row, column, xf_index, value):
    return record(0x0203, struct.pack("<HHHd", row, column, xf_index, value))


def label(row, column, sst_index):
    return record(0x00FD, struct.pack("<HHHI", row, column, 0, sst_index))


def rk(row, column, hundredths):
    # An integer RK value divided by 100: bit 0 set (x 1/100), bit 1 set (integer).
    return record(0x027E, struct.pack("<HHHI", row, column, 0, (hundredths << 2) | 3))


def workbook(protected):
    strings = ["Date", "Heure", "Pac (W)", "E-Total (kWh)", "Température (°C)", "Total du jour", "kWh"]
    sst = struct.pack("<II", len(strings), len(strings)) + b"".join(unicode_string(s) for s in strings)

    journal = [label(0, column, column) for column in range(5)]
    base = 40973.0  # 2012-03-05 [days since 1899-12-30]
    for line in range(60):
        row = line + 1
        minutes = 8 * 60 + 5 * line  # from 08:00, every five minutes
        journal += [
            number(row, 0, 17, base + minutes / 1440.0),  # date and time
            number(row, 1, 18, minutes / 1440.0),  # time of day
            number(row, 2, 15, 100.0 + 10.5 * line),  # AC power [W]
            number(row, 3, 15, 15234.125 + 0.01 * line),  # energy counter [kWh]
            rk(row, 4, 1830 + 5 * line),  # module temperature [°C]
        ]
    summary = [label(0, 0, 5), number(0, 1, 15, 12.75), label(0, 2, 6)]
    sheets = [("Journal", sheet_stream(journal, 61, 5)), ("Résumé", sheet_stream(summary, 1, 3))]

    def globals_part(offsets):
        data = bof(0x0005)
        if protected:
            data += record(0x002F, struct.pack("<HHH", 0, 0x1234, 0x5678))
        data += record(0x0042, struct.pack("<H", 0x04B0))  # code page: UTF-16
        data += record(0x0022, struct.pack("<H", 0))  # 1900 date system
        data += record(0x041E, struct.pack("<H", 164) + unicode_string("dd/mm/yyyy hh:mm:ss"))
        data += b"".join(xf(0) for _ in range(15))  # the style XFs
        data += xf(0) + xf(0) + xf(164) + xf(21)  # cell XFs 15 to 18
        for (name, _), offset in zip(sheets, offsets):
            data += record(0x0085, struct.pack("<IBB", offset, 0, 0) + unicode_string(name, 1))
        data += record(0x00FC, sst)
        return data + record(0x000A)

    size = len(globals_part([0, 0]))
    offsets = []
    for _, stream in sheets:
        offsets.append(size)
        size += len(stream)
    stream = globals_part(offsets) + b"".join(s for _, s in sheets)
    assert len(stream) >= 4096
    return compound_file([("Workbook", stream)])


def portal_daily_workbook():
    """A portal's daily export: a title line, then 122 days from 1 June 2016, the first date as
    text and the others as date cells, with the day's energy (i mod 10) + 0.25 (i mod 4) kWh on
    day i (from 0)."""
    strings = ["Date", "Energie (kWh)", "01/06/2016"]
    sst = struct.pack("<II", len(strings), len(strings)) + b"".join(unicode_string(s) for s in strings)
    first_day = 42522.0  # 2016-06-01 [days since 1899-12-30]
    cells = [label(0, 0, 0), label(0, 1, 1), label(1, 0, 2)]
    for day in range(122):
        if day > 0:
            cells.append(number(day + 1, 0, 16, first_day + day))
        cells.append(number(day + 1, 1, 15, (day % 10) + 0.25 * (day % 4)))
    sheet = sheet_stream(cells, 123, 2)

    def globals_part(offset):
        data = bof(0x0005)
        data += record(0x0042, struct.pack("<H", 0x04B0))  # code page: UTF-16
        data += record(0x0022, struct.pack("<H", 0))  # 1900 date system
        data += record(0x041E, struct.pack("<H", 164) + unicode_string("dd/mm/yyyy"))
        data += b"".join(xf(0) for _ in range(15))  # the style XFs
        data += xf(0) + xf(164)  # cell XFs 15 (number) and 16 (date)
        data += record(0x0085, struct.pack("<IBB", offset, 0, 0) + unicode_string("Export", 1))
        data += record(0x00FC, sst)
        return data + record(0x000A)

    stream = globals_part(len(globals_part(0))) + sheet
    assert len(stream) >= 4096
    return compound_file([("Workbook", stream)])


def main():
    with open("journal.xls", "wb") as out:
        out.write(workbook(False))
    with open("journal_protected.xls", "wb") as out:
        out.write(workbook(True))
    with open("ready_made/portal_daily/export-2016.xls", "wb") as out:
        out.write(portal_daily_workbook())
    info = struct.pack("<HHI", 4, 4, 0x40).ljust(4096, b"\0")
    package = struct.pack("<Q", 12345).ljust(8192, b"\xA5")
    with open("protected.xlsx", "wb") as out:
        out.write(compound_file([("EncryptionInfo", info), ("EncryptedPackage", package)]))


if __name__ == "__main__":
    main()
