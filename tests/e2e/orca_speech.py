"""Runs the Orca screen reader (Debian's) and prints what it says, one line each.

  /usr/bin/python3 orca_speech.py PREFERENCES_FOLDER

Orca logs every utterance for its own regression tests (the logger "speech",
whether or not a speech server is there); each goes to standard output at once
as a JSON string. Orca runs with its defaults, key echo off and no speech
server, so nothing is heard and no speech-dispatcher is started. Its first
utterance, "Screen reader on.", comes once it listens to the desktop. Run by
ScreenReader in the harness, in the Desktop's session.
"""

import json
import logging
import sys

from orca import orca, settings_manager

PREFIX = "SPEECH OUTPUT: '"


class Printed(logging.Handler):
    """Prints the text of each utterance: the log line is SPEECH OUTPUT: 'text',
    perhaps followed by the voice, and the text may hold quotes of its own."""

    def emit(self, record):
        line = record.getMessage()
        if line.startswith(PREFIX) and "'" in line[len(PREFIX):]:
            print(json.dumps(line[len(PREFIX):line.rindex("'")]), flush=True)


def main():
    logging.getLogger("speech").addHandler(Printed())
    manager = settings_manager.getManager()
    manager.activate(sys.argv[1], {"enableKeyEcho": False, "speechServerFactory": None})
    sys.path.insert(0, manager.getPrefsDir())  # where Orca looks for the user's own settings
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
