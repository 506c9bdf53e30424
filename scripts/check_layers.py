#!/usr/bin/env python3
"""Fails, naming the file and the include, when a folder includes a folder
above it, or when a file outside a module's own folders includes PROJ, GDAL
or cairo (or SQLite, which GDAL brings). Run by CTest.

  python3 scripts/check_layers.py
"""
import os, re, sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# What each folder may include besides itself: the folders below it.
core = ['platform', 'records', 'survey', 'convert']
below = {
    'platform': [],
    'records': ['platform'],
    'survey': ['platform', 'records'],
    'screen': ['platform', 'records'],
    'convert': ['platform', 'records', 'survey'],
    'interactive': core + ['screen'],
    'geodesy': core,
    'outputs': core + ['geodesy'],
    'gridding': core + ['geodesy', 'outputs'],
    'picture': core + ['geodesy', 'outputs', 'gridding'],
    'gis': core + ['geodesy', 'outputs', 'gridding'],
    'batch': core + ['geodesy', 'outputs', 'gridding', 'picture', 'gis'],
}
# Only these see the libraries the modules are loaded for.
module_folders = ('geodesy/proj/', 'outputs/gdal/', 'gridding/gdal/', 'picture/cairo/', 'gis/gis_module.cpp')
quoted = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
system = re.compile(r'^\s*#\s*include\s+<((?:proj|gdal|ogr|cpl|cairo|png|sqlite3)[^>]*)>', re.M)

faults = []
for folder, allowed in below.items():
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if not f.endswith(('.h', '.cpp')):
                continue
            rel = os.path.relpath(os.path.join(dirpath, f), root)
            text = open(os.path.join(root, rel), encoding='utf-8').read()
            for target in quoted.findall(text):
                if target != folder and target not in allowed:
                    faults.append(f'{rel}: includes {target}/, which is not below {folder}/')
            if not rel.startswith(module_folders):
                for header in system.findall(text):
                    faults.append(f'{rel}: includes <{header}>, which only a module may')
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
