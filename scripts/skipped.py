#!/usr/bin/env python3
"""Lists the tests CTest counted as skipped, each with the reason it printed.

Usage: skipped.py JUNIT.xml...  (the files `ctest --output-junit` wrote)
Prints one line per skipped test, "NAME: REASON"; exits 1 when there is any.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

# The lines a skipping test prints: Qt Test's "SKIP   : Class::case() reason" and the
# end-to-end scripts' "SKIP [session]: reason".
REASON = re.compile(r"^SKIP(?:   : \S+ | \[[^]]*\]: )(.*)$", re.M)

found = False
for path in sys.argv[1:]:
    try:
        cases = ElementTree.parse(path).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print(f"{path}: cannot read the test report: {error}")
        found = True
        continue
    for case in cases:
        if case.find("skipped") is None:
            continue
        found = True
        output = case.findtext("system-out") or ""
        reasons = REASON.findall(output) or ["(no reason printed)"]
        for reason in dict.fromkeys(reasons):
            print(f"{case.get('name')}: {reason.strip()}")
sys.exit(1 if found else 0)
