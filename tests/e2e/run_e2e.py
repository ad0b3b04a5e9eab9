#!/usr/bin/env python3
"""End-to-end journeys: the real vrxu binary in a real terminal (tmux), in a
temporary copy of a game folder. Every wait polls the screen with a deadline."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None

# xterm 256-colour numbers of the PC colours as the terminal layer picks them.
YELLOW, LIGHT_RED, LIGHT_GREEN, DARK_BLUE = 227, 203, 83, 17

SGR = re.compile(r"\x1b\[([0-9;]*)m")


class Screen:
    """A captured screen: rows of (character, foreground, background)."""

    def __init__(self, captured):
        self.rows = []
        fg = bg = None
        for line in captured.split("\n"):
            row = []
            pos = 0
            for match in SGR.finditer(line):
                row += [(c, fg, bg) for c in line[pos:match.start()]]
                fg, bg = self._apply(match.group(1), fg, bg)
                pos = match.end()
            row += [(c, fg, bg) for c in line[pos:]]
            self.rows.append(row)

    @staticmethod
    def _apply(params, fg, bg):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                fg = bg = None
            elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                if code == 38:
                    fg = codes[i + 2]
                else:
                    bg = codes[i + 2]
                i += 2
            elif code in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
                rgb = "#%02X%02X%02X" % tuple(codes[i + 2:i + 5])
                if code == 38:
                    fg = rgb
                else:
                    bg = rgb
                i += 4
            elif code == 39:
                fg = None
            elif code == 49:
                bg = None
            elif 30 <= code <= 37 or 90 <= code <= 97:
                fg = code
            elif 40 <= code <= 47 or 100 <= code <= 107:
                bg = code
            i += 1
        return fg, bg

    def text(self, row):
        """Row `row` (1-based) as 80 characters."""
        if row > len(self.rows):
            return " " * 80
        return "".join(c for c, _, _ in self.rows[row - 1]).ljust(80)[:80]

    def cell(self, row, column):
        cells = self.rows[row - 1] if row <= len(self.rows) else []
        return cells[column - 1] if column <= len(cells) else (" ", None, None)

    def find(self, needle):
        for r in range(1, len(self.rows) + 1):
            col = self.text(r).find(needle)
            if col >= 0:
                return r, col + 1
        return None

    def dump(self):
        return "\n".join("%2d|%s|" % (r, self.text(r)) for r in range(1, 26))


class Terminal:
    """One tmux server with one pane running a command. A small shell around the
    command notes its exit status in a file and keeps the pane open, so that what
    the command wrote last stays on the screen."""

    count = 0

    def __init__(self, command, cwd, width=80, height=25, env=None):
        Terminal.count += 1
        self.socket = "vrxu-e2e-%d-%d" % (os.getpid(), Terminal.count)
        self.conf = os.path.join(cwd, ".tmux.conf")
        self.status_file = os.path.join(cwd, ".status")
        with open(self.conf, "w") as f:
            f.write("set -g escape-time 0\n")
            f.write("set -g default-terminal tmux-256color\n")
            f.write("set -g status off\n")
        environment = {"LC_ALL": "C.UTF-8"}
        environment.update(env or {})
        wrapped = ["env", "-u", "LINES", "-u", "COLUMNS", "-u", "ESCDELAY"]
        wrapped += ["%s=%s" % kv for kv in environment.items()]
        wrapped += ["sh", "-c", '"$@"; echo $? > .status; exec sleep 3600', "sh"] + command
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-c", cwd,
                  " ".join(shell_quote(w) for w in wrapped))

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", self.conf] + list(args),
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (args, result.stderr))
        return result.stdout

    def close(self):
        self.tmux("kill-server", check=False)

    def screen(self):
        return Screen(self.tmux("capture-pane", "-p", "-e", "-N").rstrip("\n"))

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def literal(self, text):
        self.tmux("send-keys", "-l", text)

    def wait_for(self, predicate, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; the screen:\n%s"
                                     % (what, screen.dump()))
            time.sleep(0.02)

    def wait_text(self, needle, timeout=10.0):
        return self.wait_for(lambda s: s.find(needle) is not None, repr(needle), timeout)

    def exit_status(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read()
                if text.endswith("\n"):
                    return int(text)
            time.sleep(0.02)
        raise AssertionError("the program did not end; the screen:\n" + self.screen().dump())

    def program_pid(self):
        """The command's process: the child of the small shell."""
        shell = int(self.tmux("display", "-p", "#{pane_pid}"))
        with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
            return int(f.read().split()[0])

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))


def shell_quote(word):
    return "'" + word.replace("'", "'\\''") + "'"


MENU = {
    2: (33, "VERBISCAPE"),
    4: (30, "Modify  User  Puzzles"),
    7: (25, "A. . . . . . Add a New Puzzle"),
    10: (25, "B. . . . . . Change a Puzzle"),
    13: (25, "C. . . . . . Clear ALL Puzzles"),
    16: (25, "H. . . . . . Help"),
    19: (25, "X. . . . . . Exit to Main Menu"),
    22: (30, "Make Selection   \u2588"),
}


def expected_menu_row(row):
    if row not in MENU:
        return " " * 80
    column, text = MENU[row]
    return (" " * (column - 1) + text).ljust(80)


def is_menu(screen, rows=25):
    return all(screen.text(r) == expected_menu_row(r) for r in range(1, rows + 1))


class Journey(unittest.TestCase):
    """A temporary copy of the demo game folder and the editor in a terminal."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vrxu-e2e-")
        for name in os.listdir(ARGS.demo):
            shutil.copy2(os.path.join(ARGS.demo, name), self.folder)
        self.terminals = []

    def tearDown(self):
        for t in self.terminals:
            t.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, command=None, **kwargs):
        t = Terminal(command or [ARGS.vrxu], self.folder, **kwargs)
        self.terminals.append(t)
        return t

    def path(self, name):
        return os.path.join(self.folder, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def snapshot(self):
        """Every file of the game folder with its bytes and modification time."""
        return {n: (self.read(n), os.stat(self.path(n)).st_mtime_ns)
                for n in sorted(os.listdir(self.folder)) if not n.startswith(".")}


class MainMenu(Journey):
    def test_menu_is_drawn_exactly(self):
        t = self.start()
        screen = t.wait_for(is_menu, "the main menu")
        for column in range(1, 81):
            self.assertEqual(screen.cell(22, column)[1] if 30 <= column <= 47 else None,
                             LIGHT_RED if 30 <= column <= 47 else None)
        for row, (column, text) in MENU.items():
            colour = LIGHT_RED if row == 22 else YELLOW
            for i in range(len(text)):
                self.assertEqual(screen.cell(row, column + i)[1], colour, (row, column + i))
        for row in range(1, 26):
            for column in (1, 40, 80):
                self.assertEqual(screen.cell(row, column)[2], DARK_BLUE, (row, column))

    def test_other_keys_leave_screen_and_files_untouched(self):
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        before = self.snapshot()
        names = ["F%d" % n for n in range(1, 13)]
        names += ["%s-F%d" % (m, n) for m in "SCM" for n in range(1, 13)]
        names += ["M-" + c for c in "abcdefghijklmnopqrstuvwxyz1234567890-="]
        names += ["Home", "Up", "PPage", "Left", "Right", "End", "Down", "NPage", "IC", "DC",
                  "C-Left", "C-Right", "C-End", "C-NPage", "C-Home", "C-PPage", "BTab",
                  "Escape", "Enter", "Tab", "BSpace", "Space", "C-c", "C-z", "C-s", "C-q"]
        names += list("0123456789qz")
        for name in names:
            t.keys(name)
            t.wait_for(is_menu, "the menu after " + name)
        time.sleep(0.2)
        screen = t.wait_for(is_menu, "the menu after every key")
        self.assertEqual(screen.find("VERBISCAPE"), (2, 33))
        self.assertEqual(self.snapshot(), before)
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)

    def test_exit_rewrites_the_game_state_and_starts_the_game(self):
        self.write("USED.DAT", b"1\r\n0\r\n\"PLAYER\"\r\n20\r\n0\r\n0\r\n0\r\n")
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        t.wait_text("The main game would start now. User puzzles filled: 7")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.read("USED.DAT"), b"1,0,\"PLAYER\",20,0,0,0\r\n")

    def test_a_missing_game_state_file_is_reported(self):
        os.unlink(self.path("USED.DAT"))
        t = self.start()
        screen = t.wait_text("Hit any key to return to system")
        row, column = screen.find("File not found in module VRXU     at address ")
        self.assertEqual((row, column), (2, 1))
        self.assertRegex(screen.text(2), r"at address [0-9A-F]{4}:[0-9A-F]{4}\s*$")
        # Keys during the report's short pause are thrown away: press until one is taken.
        deadline = time.monotonic() + 10
        while not os.path.exists(t.status_file) and time.monotonic() < deadline:
            t.keys("Space")
            time.sleep(0.1)
        self.assertEqual(t.exit_status(), 1)
        t.wait_text("vrxu: USED.DAT: File not found")
        self.assertFalse(os.path.exists(self.path("USED.DAT")))

    def test_no_slots_at_all(self):
        self.write("USED.DAT", b"1,0,\"PLAYER\",0,0,0,0\r\n")
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.read("USED.DAT"), b"1,0,\"PLAYER\",0,0,0,0\r\n")

    def test_too_many_slots_is_out_of_range(self):
        self.write("USED.DAT", b"1,0,\"PLAYER\",16384,0,0,0\r\n")
        t = self.start()
        t.wait_text("Subscript out of range in module VRXU")

    def test_a_missing_game_program_is_reported_after_saving(self):
        os.unlink(self.path("VRX.EXE"))
        self.write("USED.DAT", b"1\r\n0\r\n\"PLAYER\"\r\n20\r\n0\r\n0\r\n0\r\n")
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("X")
        t.wait_text("File not found in module VRXU")
        self.assertEqual(self.read("USED.DAT"), b"1,0,\"PLAYER\",20,0,0,0\r\n")

    def test_help_pages_and_returns_to_the_menu(self):
        self.write("VRXHU.DAT", b"0,\"First page\"\r\n1,\"\"\r\n0,\"Second page\"\r\n")
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("h")
        screen = t.wait_text("Enter to Continue")
        self.assertEqual(screen.find("VERBISCAPE  WORD  PUZZLES"), (1, 25))
        self.assertEqual(screen.find("MODIFY  USER  PUZZLES  HELP"), (2, 27))
        self.assertEqual(screen.find("First page"), (4, 5))
        self.assertEqual(screen.find("Enter to Continue"), (5, 30))
        self.assertEqual(screen.cell(5, 30)[1], LIGHT_GREEN)
        self.assertEqual(screen.cell(1, 25)[1], LIGHT_RED)
        t.keys("Escape")
        t.keys("Up")
        t.keys("Enter")
        screen = t.wait_text("End of Help,     Press Enter")
        self.assertEqual(screen.find("Second page"), (4, 5))
        self.assertEqual(screen.find("End of Help"), (5, 25))
        self.assertIsNone(screen.find("First page"))
        t.keys("Enter")
        t.wait_for(is_menu, "the menu after the help")

    def test_a_game_program_that_cannot_start_is_reported(self):
        self.write("VRX.EXE", b"this is not a program\n")
        os.chmod(self.path("VRX.EXE"), 0o755)
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 1)
        t.wait_text("vrxu: cannot start VRX.EXE: Exec format error")
        self.assertEqual(self.read("USED.DAT"), b"1,0,\"PLAYER\",20,0,0,0\r\n")

    def test_the_end_of_the_input_ends_the_editor(self):
        t = self.start(["sh", "-c", "exec " + shell_quote(ARGS.vrxu) + " < /dev/null"])
        self.assertEqual(t.exit_status(), 129)  # as a hang-up, instead of waiting forever

    def test_a_signal_restores_the_terminal(self):
        t = self.start(["sh", "-c", "echo before; exec " + shell_quote(ARGS.vrxu)])
        t.wait_for(is_menu, "the main menu")
        os.kill(t.program_pid(), 15)
        self.assertEqual(t.exit_status(), 143)
        screen = t.wait_text("before")  # the normal screen is back
        self.assertIsNone(screen.find("VERBISCAPE"))


class WindowSize(Journey):
    def test_a_window_of_24_rows_shows_the_menu(self):
        t = self.start(height=24)
        t.wait_for(lambda s: is_menu(s, rows=24), "the menu on 24 rows")

    def test_a_small_window_asks_to_grow_and_a_resize_redraws(self):
        t = self.start(width=70, height=24)
        t.wait_text("Please make the window at least 80 x 24")
        t.resize(80, 25)
        t.wait_for(is_menu, "the menu after growing")
        t.resize(80, 20)
        t.wait_text("Please make the window at least 80 x 24")
        t.resize(100, 30)
        screen = t.wait_for(is_menu, "the menu in a larger window")
        self.assertEqual(screen.cell(28, 90)[2], DARK_BLUE)  # the background covers it all


    def test_row_25_in_use_needs_25_rows(self):
        t = self.start([ARGS.keyprobe, self.path("keys.txt")], height=24)
        t.wait_text("Key probe")
        t.literal("~")
        t.wait_text("Please make the window at least 80 x 25")
        t.resize(80, 25)
        screen = t.wait_text("row 25 in use")
        self.assertEqual(screen.find("row 25 in use"), (25, 1))


class TerminalLayer(Journey):
    def probe(self):
        report = self.path("keys.txt")
        t = self.start([ARGS.keyprobe, report])
        t.wait_text("Key probe")
        return t, report

    def test_glyphs_colours_and_keys_arrive_whole(self):
        t, report = self.probe()
        screen = t.screen()
        self.assertEqual(screen.text(2)[:3], "\u2588\u2591\u263a")
        self.assertEqual(screen.cell(1, 1)[1], YELLOW)
        self.assertEqual(screen.cell(2, 1)[1], LIGHT_RED)
        self.assertNotEqual(screen.cell(1, 1)[1], screen.cell(2, 1)[1])
        for name, expected in [("Up", "key 00 48"), ("F1", "key 00 3B"), ("M-a", "key 00 1E"),
                               ("Escape", "key 1B"), ("a", "key 61"), ("BTab", "key 00 0F"),
                               ("DC", "key 00 53"), ("C-Left", "key 00 73")]:
            t.keys(name)
            t.wait_text(expected)
        time.sleep(0.2)
        with open(report) as f:
            lines = f.read().split("\n")[1:-1]
        self.assertEqual(lines, ["key 00 48", "key 00 3B", "key 00 1E", "key 1B", "key 61",
                                 "key 00 0F", "key 00 53", "key 00 73"])

    def test_direct_colour_where_the_terminal_has_it(self):
        source = self.path("direct.src")
        with open(source, "w") as f:
            f.write("vrxu-direct|tmux with direct colour,\n"
                    "\tRGB, colors#0x1000000, pairs#0x10000,\n"
                    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;"
                    "%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
                    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;"
                    "%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
                    "\tuse=tmux-256color,\n")
        terminfo = self.path("terminfo")
        subprocess.run(["tic", "-x", "-o", terminfo, source], check=True)
        t = self.start([ARGS.keyprobe, self.path("keys.txt")],
                       env={"TERMINFO_DIRS": terminfo, "TERM": "vrxu-direct"})
        screen = t.wait_text("Key probe")
        self.assertEqual(screen.cell(1, 1)[1:], ("#FFFF55", "#000055"))
        self.assertEqual(screen.cell(2, 1)[1], "#FF5555")

    def test_eight_colours_where_the_terminal_has_no_more(self):
        t = self.start([ARGS.keyprobe, self.path("keys.txt")], env={"TERM": "screen"})
        screen = t.wait_text("Key probe")
        self.assertEqual(screen.cell(1, 1)[1:], (33, 44))  # yellow (bold) on blue
        self.assertEqual(screen.cell(2, 1)[1], 31)          # red (bold)

    def test_outside_a_utf8_locale_the_block_stays_visible(self):
        report = self.path("keys.txt")
        t = self.start([ARGS.keyprobe, report], env={"LC_ALL": "C"})
        screen = t.wait_text("Key probe")
        self.assertNotIn(screen.text(2)[0], " ")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--vrxu", required=True)
    parser.add_argument("--keyprobe", required=True)
    parser.add_argument("--demo", required=True)
    ARGS, rest = parser.parse_known_args()
    for name in ("vrxu", "keyprobe", "demo"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    if shutil.which("tmux") is None:
        print("tmux is needed for the end-to-end tests", file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
