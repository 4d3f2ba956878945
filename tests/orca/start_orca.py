#!/usr/bin/python3
"""Starts Orca for one test session and writes each utterance it speaks to a file.

    start_orca.py SPEECH_FILE PREFS_DIR

Orca's own launcher refuses to start while any process of this user is named "orca",
in whatever session, and its debug file is block-buffered. This one starts the same
screen reader through Orca's own entry points, under the process name python3, so that
test sessions running side by side never see or refuse each other, and every utterance
is in SPEECH_FILE (one "SPEECH OUTPUT: '...'" line each, " voice=NAME" after it for a
voice other than the default) as soon as it is spoken. The names of keys Orca echoes are
not written. Set ORCA_DEBUG_FILE for Orca's whole debug log.

Orca's version (orca_platform.version) says how: Orca 43 logs each utterance to its
"speech" logger, and a file handler there flushes each record; Orca 48 has no such
logger, and its speech module's own functions for an utterance and a character are
wrapped to write the same lines. Its settings manager is reached through
orca.getSettingsManager() in Orca 43 and settings_manager.get_manager() in Orca 48.
"""

import logging
import os
import sys

from orca import debug, orca_platform

ORCA_MAJOR = int(orca_platform.version.split(".")[0])


def log_speech_43(speech_file):
    handler = logging.FileHandler(speech_file, encoding="utf-8")
    handler.setFormatter(logging.Formatter("%(message)s"))
    logging.getLogger("speech").addHandler(handler)


def log_speech_48(speech_file):
    from orca import settings, speech

    out = open(speech_file, "a", encoding="utf-8", buffering=1)

    def voice_suffix(acss):
        for name, voice in settings.voices.items():
            if acss == voice:
                return "" if name == settings.DEFAULT_VOICE else " voice=%s" % name
        return ""

    speak = speech._speak

    def logged_speak(text, acss, interrupt):
        out.write("SPEECH OUTPUT: '%s'%s\n" % (text, voice_suffix(acss)))
        return speak(text, acss, interrupt)

    speak_character = speech.speak_character

    def logged_speak_character(character, acss=None):
        if not settings.silenceSpeech:
            out.write("SPEECH OUTPUT: '%s'\n" % character)
        return speak_character(character, acss)

    speech._speak = logged_speak
    speech.speak_character = logged_speak_character


def settings_manager_of(orca):
    if ORCA_MAJOR >= 48:
        from orca import settings_manager

        manager = settings_manager.get_manager()
        return manager, manager.get_prefs_dir
    manager = orca.getSettingsManager()
    return manager, manager.getPrefsDir


def main():
    speech_file, prefs_dir = sys.argv[1:3]
    if os.environ.get("ORCA_DEBUG_FILE"):
        debug.debugLevel = debug.LEVEL_ALL
        debug.eventDebugLevel = debug.LEVEL_OFF
        debug.debugFile = open(os.environ["ORCA_DEBUG_FILE"], "w", buffering=1)

    from orca import orca

    if ORCA_MAJOR >= 48:
        log_speech_48(speech_file)
    else:
        log_speech_43(speech_file)

    manager, prefs_dir_of = settings_manager_of(orca)
    manager.activate(prefs_dir, {})
    sys.path.insert(0, prefs_dir_of())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
