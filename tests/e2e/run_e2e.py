#!/usr/bin/env python3
"""Runs the end-to-end journeys: the real vrxu binary in a real terminal, in a temporary
copy of a game folder. The harness is in harness.py, the journeys by what they cover:

  menu_journeys          the main menu, the help pages, leaving, the window's size
  puzzle_journeys        the add, change and clear-all runs, files no run writes
  safety_journeys        kills, hang-ups, signals, a second editor, the backup
  terminal_journeys      what reaches the screen, keys, modes, colours, surroundings
  command_line_journeys  --check, --list, --import, --help, --version
  table_journeys         spreadsheet tables, a friend's set, --slots, -C
  handover_journeys      the DOS game in DOSBox, VRXU_DOS, --change

With names after the options (a class, or Class.test_name), only those run."""

import argparse
import shutil
import sys
import tempfile
import unittest

import harness

JOURNEYS = ["menu_journeys", "puzzle_journeys", "safety_journeys", "terminal_journeys",
            "command_line_journeys", "table_journeys", "handover_journeys"]


def journeys(names):
    loader = unittest.TestLoader()
    modules = [__import__(name) for name in JOURNEYS]
    if not names:
        return unittest.TestSuite(loader.loadTestsFromModule(m) for m in modules)
    suite = unittest.TestSuite()
    for name in names:
        owners = [m for m in modules if hasattr(m, name.split(".")[0])]
        if not owners:
            raise SystemExit("no journey is called %s" % name)
        suite.addTests(loader.loadTestsFromName(name, owners[0]))
    return suite


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vrxu", required=True)
    parser.add_argument("--keyprobe", required=True)
    parser.add_argument("--failing-writes", required=True,
                        help="a library that makes writes to the terminal fail on request")
    parser.add_argument("--demo", required=True)
    parser.add_argument("--dos-program", default="",
                        help="a DOS program for the hand-over journeys (none: they are skipped)")
    parser.add_argument("names", nargs="*", help="journeys to run (all when none is given)")
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        print("tmux is needed for the end-to-end tests", file=sys.stderr)
        return 1
    sockets = tempfile.mkdtemp(prefix="vrxu-tmux-")
    try:
        harness.configure(args.vrxu, args.keyprobe, args.demo, sockets, args.failing_writes,
                          args.dos_program)
        result = unittest.TextTestRunner(verbosity=2).run(journeys(args.names))
    finally:
        shutil.rmtree(sockets, ignore_errors=True)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
