#!/usr/bin/env python3
"""Writes the demo surveys in demo/: three survey files on different local
grids and a list file naming two of them. Deterministic."""
import math
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
demo = root / "demo"


class Lcg:
    def __init__(self, seed):
        self.x = seed

    def next(self):
        self.x = (self.x * 1103515245 + 12345) % 2**31
        return self.x / 2**31


def key(k, v=""):
    assert len(k) == 15
    return k + v


def header(h):
    recs = [
        key("# RECOVERY   : ", h["recovery"]),
        key("# BASE-FILE  : ", h["basefile"]),
    ]
    if h.get("baselevel") is not None:
        recs.append(key("# BASE LEVEL : ", "%10.1f" % h["baselevel"]))
    recs += [
        key("# ACQUISITION: ", h["acquisition"]),
        key("# LOGFILE    : ", h["logfile"]),
        key("# OPERATOR   : ", h["operator"]),
        key("# DATE       : ", h["date"]),
        key("# LOCATION   : ", h["location"]),
        key(h.get("flightkey", "# FLIGHT     : "), h["flight"]),
        key("# OBJECTIVE  : ", h["objective"]),
        key("# ACQ MODE   : ", h["acqmode"]),
        key("# SAMP INT   : ", "".join("%8.2f" % v for v in h["sampint"])),
        key("# SUR MODE   : ", h["surmode"]),
        key("# ID         : ", h["id"]),
        key("# GRID REF.  : ", "".join("%10.1f" % v for v in h["gridref"])),
    ]
    return recs


def line(start, end, direction, param, readings, notes=(), distances=()):
    recs = [
        key("# LINE START : ", "%10.1f%10.1f" % start),
        key("# LINE END   : ", "%10.1f%10.1f" % end),
        key("# DIRECTION  : ", "%10.1f" % direction),
        key("# LINE PARAM : ", "%10.5f" % param),
        key("# READINGS   : ", "     %5d" % len(readings)),
    ]
    for i in range(0, len(readings), 12):
        recs.append("".join("%6d" % r for r in readings[i:i + 12]))
    for text, pos in notes:
        recs.append(key("# NOTE       : ", "     %-5.5s     %5d" % (text, pos)))
    for value, pos in distances:
        recs.append(key("# DISTANCE   : ", "%10.2f     %5d" % (value, pos)))
    return recs


def field_value(x, y, base, rnd, bodies):
    v = base
    for bx, by, amp, width in bodies:
        d2 = (x - bx) ** 2 + (y - by) ** 2
        v += amp * math.exp(-d2 / (2 * width * width))
    return int(round((v + (rnd.next() - 0.5) * 2.0) * 10))


def survey(name, h, lines, base, bodies, seed):
    rnd = Lcg(seed)
    recs = header(h)
    for ln in lines:
        (x0, y0), (x1, y1), direction, n = ln["start"], ln["end"], ln["direction"], ln["n"]
        readings = [field_value(x0 + j / n * (x1 - x0), y0 + j / n * (y1 - y0), base, rnd, bodies) for j in range(n)]
        recs += line(ln["start"], ln["end"], direction, ln.get("param", 0.0), readings, ln.get("notes", ()),
                     ln.get("distances", ()))
    (demo / name).write_bytes(("\r\n".join(recs) + "\r\n").encode())


demo.mkdir(exist_ok=True)

# North-south lines on a grid turned 30 degrees east of AMG north; with a base level.
survey("HILL1.KUV", {
    "recovery": "BASE REMOVED", "basefile": "BASE0412.DAT", "baselevel": 56012.4,
    "acquisition": "PROTON MAG G856", "logfile": "HILL1.LOG", "operator": "J. MORRISON",
    "date": "14-MAR-1991", "location": "MOUNT HILL PROSPECT", "flight": "HILL-1",
    "objective": "MAGNETITE SKARN", "acqmode": "WALKING", "sampint": (5.0, 0.0, 50.0),
    "surmode": "LINES", "id": "MH91A", "gridref": (412350.0, 123400.0, 30.0),
}, [
    {"start": (50.0 * k, 0.0), "end": (50.0 * k, 600.0), "direction": 0.0 if k % 2 == 0 else 180.0,
     "n": 120, "param": 0.25 * k,
     "notes": [("CREEK", 40)] if k == 3 else [("FENCE", 10), ("TRACK", 95)] if k == 5 else [],
     "distances": [(300.0, 60)] if k % 2 == 0 else []}
    for k in range(8)
], 56010.0, [(180.0, 320.0, 850.0, 60.0), (300.0, 120.0, -240.0, 90.0)], 7)

# East-west lines on a grid turned to bearing 300; no base level, a job id.
survey("HILL2.KUV", {
    "recovery": "RAW", "basefile": "UNUSED", "baselevel": None,
    "acquisition": "PROTON MAG G856", "logfile": "HILL2.LOG", "operator": "P. NGUYEN",
    "date": "15-MAR-1991", "location": "MOUNT HILL PROSPECT", "flightkey": "# JOB ID     : ", "flight": "JOB 4471",
    "objective": "INFILL WEST", "acqmode": "WALKING", "sampint": (10.0, 0.0, 100.0),
    "surmode": "LINES", "id": "MH91B", "gridref": (411200.0, 124100.0, 300.0),
}, [
    {"start": (0.0, 40.0 * k), "end": (500.0, 40.0 * k), "direction": 90.0, "n": 50,
     "notes": [("SWAMP", 22)] if k == 2 else [],
     "distances": [(250.0, 25), (500.0, 50)] if k == 4 else []}
    for k in range(6)
], 56040.0, [(250.0, 120.0, 420.0, 70.0)], 11)

# Lines read southward on a true-north grid, partly outside a 1000 by 600 sheet.
survey("CREEK.KUV", {
    "recovery": "BASE REMOVED", "basefile": "BASE0416.DAT", "baselevel": 55987.0,
    "acquisition": "FLUXGATE MAG", "logfile": "CREEK.LOG", "operator": "J. MORRISON",
    "date": "16-MAR-1991", "location": "SANDY CREEK", "flight": "CREEK-1",
    "objective": "DYKE TRACE", "acqmode": "WALKING", "sampint": (2.5, 0.0, 25.0),
    "surmode": "LINES", "id": "SC91", "gridref": (418000.0, 119500.0, 0.0),
}, [
    {"start": (800.0 + 100.0 * k, 700.0), "end": (800.0 + 100.0 * k, 300.0), "direction": 180.0, "n": 160,
     "param": 1.5, "notes": [("DYKE ", 80)] if k == 1 else []}
    for k in range(4)
], 55990.0, [(900.0, 500.0, 1300.0, 25.0)], 23)

# A survey whose grid reference is a real, seven-digit AMG position (AGD66,
# zone 55, near Bendigo): the one to take to a GIS with karven-convert --to.
# North-south lines 100 m apart on a grid turned 15 degrees east of AMG north.
survey("RIDGE.KUV", {
    "recovery": "BASE REMOVED", "basefile": "BASE0923.DAT", "baselevel": 57430.0,
    "acquisition": "PROTON MAG G856", "logfile": "RIDGE.LOG", "operator": "A. KOVACS",
    "date": "23-SEP-1988", "location": "QUARTZ RIDGE", "flight": "RIDGE-1",
    "objective": "REEF EXTENSION", "acqmode": "WALKING", "sampint": (5.0, 0.0, 100.0),
    "surmode": "LINES", "id": "QR88", "gridref": (257200.0, 5928290.0, 15.0),
}, [
    {"start": (100.0 * k, 0.0), "end": (100.0 * k, 2000.0), "direction": 0.0 if k % 2 == 0 else 180.0,
     "n": 400, "param": 0.0,
     "notes": [("TRACK", 200)] if k == 4 else [],
     "distances": [(1000.0, 200)] if k % 3 == 0 else []}
    for k in range(10)
], 57440.0, [(300.0, 700.0, 380.0, 80.0), (500.0, 1000.0, 320.0, 80.0), (700.0, 1300.0, 260.0, 80.0),
             (650.0, 400.0, -150.0, 150.0)], 31)

(demo / "HILLS.LST").write_bytes(b"HILL1.KUV\r\nHILL2.KUV\r\n")
print("demo written")
