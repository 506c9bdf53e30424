#!/usr/bin/env python3
"""Writes KUV/KARVEN.SCN, the parameter screen, checking that every text and
field lies on lines 1 to 23 within 80 columns and that nothing overlaps."""
import pathlib

T, F = 'true', 'false'
items = {}


def text(n, row, col, t, bold=False, underline=False, reverse=False):
    items[n] = (t, row, col, bold, underline, reverse, None)


def field(n, row, col, t, fcol, width, kind, rj=False, pad='_', hold=True):
    items[n] = (t, row, col, False, False, False, (row, fcol, width, kind, rj, pad, hold))


text(1, 1, 13, "  KARVEN  -  Magnetometer Survey to AMG XYZ Conversion  ", reverse=True)
text(2, 2, 2, "Input survey or list files", bold=True, underline=True)
for i in range(5):
    field(3 + i, 3 + i, 4, f"Input file {i + 1} : ", 19, 50, 4)
field(8, 8, 4, "Base station level : ", 25, 10, 3, rj=True)
field(9, 9, 4, "Output file  : ", 19, 50, 4)
text(10, 10, 2, "Survey header", bold=True, underline=True)
L, R = 4, 48


def left(n, row, label, width):
    field(n, row, L, label.ljust(12) + ": ", L + 14, width, 5, pad=' ')


def right(n, row, label, width):
    field(n, row, R, label.ljust(10) + ": ", R + 12, width, 5, pad=' ')


left(11, 11, "Acquisition", 20)
left(12, 12, "Log file", 40)
right(13, 11, "Recovery", 20)
left(14, 13, "Base file", 40)
left(15, 14, "Flight/Job", 20)
right(16, 14, "Operator", 20)
left(17, 15, "Location", 26)
right(18, 15, "Survey ID", 10)
left(19, 16, "Objective", 26)
right(20, 16, "Acq mode", 10)
left(21, 17, "Date", 24)
right(22, 17, "Sur mode", 10)
text(23, 18, L, "Sample int. : ")
for k in range(3):
    field(24 + k, 18, 18 + 11 * k, "", 18 + 11 * k, 10, 5, pad=' ')
text(27, 19, L, "Grid ref.   : ")
for k in range(3):
    field(28 + k, 19, 18 + 11 * k, "", 18 + 11 * k, 10, 3, rj=True)
text(31, 20, 2, "Current line", bold=True, underline=True)
field(32, 21, 4, "Line  : ", 12, 5, 5, pad=' ')
field(33, 21, 19, "Direction : ", 31, 5, 5, pad=' ')
text(34, 22, 4, "Start : ")
field(35, 22, 12, "", 12, 8, 5, pad=' ')
field(36, 22, 21, "", 21, 8, 5, pad=' ')
text(37, 22, 31, "End : ")
field(38, 22, 37, "", 37, 8, 5, pad=' ')
field(39, 22, 46, "", 46, 8, 5, pad=' ')
field(40, 21, 38, "Line value : ", 51, 7, 5, pad=' ')
field(41, 21, 60, "Readings : ", 71, 7, 5, pad=' ')
field(42, 22, 56, "Notes : ", 64, 5, 5, pad=' ')
field(43, 22, 70, "Dist: ", 76, 5, 5, pad=' ')
text(44, 19, 51, "(AMG easting northing bearing)")
text(45, 23, 1, "CR: next field  Ctrl-K: previous  Ctrl-F: finish  Ctrl-E: abandon  Ctrl-U: clear", reverse=True)

grid = {}


def mark(r, c0, n, who):
    for c in range(c0, c0 + n):
        assert 1 <= r <= 23 and 1 <= c <= 80, (who, r, c)
        assert (r, c) not in grid, (who, grid.get((r, c)), r, c)
        grid[(r, c)] = who


lines = ["V2"]
for n in range(1, max(items) + 1):
    t, row, col, b, u, rv, f = items[n]
    assert ',' not in t
    if t:
        mark(row, col, len(t), f"text{n}")
    rec = [t, str(row), str(col), T if b else F, T if u else F, T if rv else F, F, F if f else T]
    if f:
        fr, fc, w, kind, rj, pad, hold = f
        mark(fr, fc, w, f"field{n}")
        rec += [str(fr), str(fc), str(w), str(kind), T if rj else F, pad, F, T if hold else F]
    else:
        rec += [F]
    lines.append(",".join(rec))
root = pathlib.Path(__file__).resolve().parent.parent
(root / "KUV" / "KARVEN.SCN").write_bytes(("\r\n".join(lines) + "\r\n").encode())
print(len(items), "items")
