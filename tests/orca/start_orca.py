#!/usr/bin/python3
"""Starts Orca for one test session and writes each utterance it speaks to a file.

    start_orca.py SPEECH_FILE PREFS_DIR

Orca's own launcher refuses to start while any process of this user is named "orca",
in whatever session, and its debug file is block-buffered. This one starts the same
screen reader through Orca's own entry points, under the process name python3, so that
test sessions running side by side never see or refuse each other, and every utterance
is in SPEECH_FILE (one "SPEECH OUTPUT: '...'" line each) as soon as it is spoken.
Set ORCA_DEBUG_FILE for Orca's whole debug log.
"""

import logging
import os
import sys

from orca import debug


def main():
    speech_file, prefs_dir = sys.argv[1:3]
    if os.environ.get("ORCA_DEBUG_FILE"):
        debug.debugLevel = debug.LEVEL_ALL
        debug.eventDebugLevel = debug.LEVEL_OFF
        debug.debugFile = open(os.environ["ORCA_DEBUG_FILE"], "w", buffering=1)

    from orca import orca

    # Orca logs every utterance to its "speech" log as it hands it to the speech server.
    # A file handler flushes each record.
    handler = logging.FileHandler(speech_file, encoding="utf-8")
    handler.setFormatter(logging.Formatter("%(message)s"))
    logging.getLogger("speech").addHandler(handler)

    manager = orca.getSettingsManager()
    manager.activate(prefs_dir, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
