#!/usr/bin/env python3
"""End-to-end journeys: the real vrxu binary in a real terminal (tmux), in a
temporary copy of a game folder. Every wait polls the screen with a deadline."""

import argparse
import fcntl
import os
import pty
import select
import struct
import termios
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
SOCKETS = None  # the folder of the tmux servers' sockets, removed at the end

# xterm 256-colour numbers of the PC colours as the terminal layer picks them.
YELLOW, LIGHT_RED, LIGHT_GREEN, DARK_BLUE = 227, 203, 83, 17

SGR = re.compile(r"\x1b\[([0-9;]*)m")
# The line-drawing characters that the screens use, as a terminal shows them.
LINE_DRAWING = {"0": "\u2588", "a": "\u2592", "q": "\u2500", "x": "\u2502"}


class Screen:
    """A captured screen: rows of (character, foreground, background), and beside them
    each cell's attributes (bold, reverse)."""

    def __init__(self, captured):
        self.rows = []
        self.attrs = []
        fg = bg = None
        attrs = frozenset()
        shifted = False  # between Shift Out and Shift In: the line-drawing set
        for line in captured.split("\n"):
            row = []
            row_attrs = []
            pos = 0

            def take(chunk):
                nonlocal shifted
                for c in chunk:
                    if c in "\x0e\x0f":
                        shifted = c == "\x0e"
                        continue
                    row.append((LINE_DRAWING.get(c, c) if shifted else c, fg, bg))
                    row_attrs.append(attrs)

            for match in SGR.finditer(line):
                take(line[pos:match.start()])
                fg, bg, attrs = self._apply(match.group(1), fg, bg, attrs)
                pos = match.end()
            take(line[pos:])
            self.rows.append(row)
            self.attrs.append(row_attrs)

    @staticmethod
    def _apply(params, fg, bg, attrs):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        attrs = set(attrs)
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                fg = bg = None
                attrs.clear()
            elif code == 1:
                attrs.add("bold")
            elif code == 22:
                attrs.discard("bold")
            elif code == 7:
                attrs.add("reverse")
            elif code == 27:
                attrs.discard("reverse")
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
        return fg, bg, frozenset(attrs)

    def attributes(self, row, column):
        """The cell's attributes: a set holding "bold" and "reverse" where they are on."""
        row_attrs = self.attrs[row - 1] if row <= len(self.attrs) else []
        return row_attrs[column - 1] if column <= len(row_attrs) else frozenset()

    def is_block(self, row, column):
        """Whether the cell shows a solid block: the glyph, or a blank in reverse video."""
        character = self.cell(row, column)[0]
        reverse = "reverse" in self.attributes(row, column)
        return (character == "\u2588" and not reverse) or (character == " " and reverse)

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
        self.socket = os.path.join(SOCKETS, "t%d" % Terminal.count)
        self.conf = os.path.join(cwd, ".tmux.conf")
        self.status_file = os.path.join(cwd, ".status%d" % Terminal.count)
        with open(self.conf, "w") as f:
            f.write("set -g escape-time 0\n")
            f.write("set -g default-terminal tmux-256color\n")
            f.write("set -g status off\n")
        environment = {"LC_ALL": "C.UTF-8"}
        environment.update(env or {})
        wrapped = ["env", "-u", "LINES", "-u", "COLUMNS", "-u", "ESCDELAY"]
        wrapped += ["%s=%s" % kv for kv in environment.items()]
        wrapped += ["sh", "-c", '"$@"; echo $? > %s; exec sleep 3600'
                    % os.path.basename(self.status_file), "sh"] + command
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-c", cwd,
                  " ".join(shell_quote(w) for w in wrapped))

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-u", "-S", self.socket, "-f", self.conf] + list(args),
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (args, result.stderr))
        return result.stdout

    def close(self):
        """Ends the terminal, and waits until what ran in it has ended too (an editor
        holds its game folder until then)."""
        pids = []
        try:
            todo = [int(self.tmux("display", "-p", "#{pane_pid}"))]
            while todo:
                pid = todo.pop()
                pids.append(pid)
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    todo += [int(p) for p in f.read().split()]
        except (OSError, ValueError, RuntimeError):
            pass
        self.tmux("kill-server", check=False)
        deadline = time.monotonic() + 10
        for pid in pids:
            while os.path.exists("/proc/%d" % pid) and time.monotonic() < deadline:
                try:
                    with open("/proc/%d/stat" % pid) as f:
                        if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                            break  # ended, not yet reaped by its parent
                except OSError:
                    break
                time.sleep(0.01)
        if os.path.exists(self.socket):
            os.unlink(self.socket)

    def screen(self):
        return Screen(self.tmux("capture-pane", "-p", "-e", "-N").rstrip("\n"))

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def literal(self, text):
        self.tmux("send-keys", "-l", text)

    def wait_for(self, predicate, what, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; the screen:\n%s"
                                     % (what, screen.dump()))
            time.sleep(0.02)

    def wait_text(self, needle, timeout=30.0):
        return self.wait_for(lambda s: s.find(needle) is not None, repr(needle), timeout)

    def exit_status(self, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read()
                if text.endswith("\n"):
                    return int(text)
            time.sleep(0.02)
        raise AssertionError("the program did not end; the screen:\n" + self.screen().dump())

    def press_until_ended(self, key, pause, what, timeout=30.0):
        """Presses `key` every `pause` seconds until the program has ended; its status."""
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.status_file):
            if time.monotonic() > deadline:
                raise AssertionError("%s; the screen:\n%s" % (what, self.screen().dump()))
            self.keys(key)
            time.sleep(pause)
        return self.exit_status()

    def end_report(self):
        """Presses a key until the fatal error report has ended the editor: keys during
        its short pause are thrown away."""
        return self.press_until_ended("Space", 0.1, "the report did not end")

    def leave(self):
        """Presses x until the editor has ended, for a menu that stood on the screen all
        along: a key typed before it waits again is thrown away with the type-ahead."""
        return self.press_until_ended("x", 0.2, "the program did not end")

    def program_pid(self):
        """The command's process: the child of the small shell."""
        shell = int(self.tmux("display", "-p", "#{pane_pid}"))
        with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
            return int(f.read().split()[0])

    def editor_pid(self, timeout=5.0):
        """The editor's process, wherever it runs below the pane's shell."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            todo = [int(self.tmux("display", "-p", "#{pane_pid}"))]
            while todo:
                pid = todo.pop()
                try:
                    if os.readlink("/proc/%d/exe" % pid) == ARGS.vrxu:
                        return pid
                    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                        todo += [int(p) for p in f.read().split()]
                except OSError:
                    pass
            time.sleep(0.02)
        raise AssertionError("the editor is not running")

    def cursor_shown(self):
        return self.tmux("display", "-p", "#{cursor_flag}").strip() == "1"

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
    """The menu as it shows: every row as expected, the block at row 22, column 47 as
    the terminal draws it (its glyph, or a blank in reverse video)."""
    for r in range(1, rows + 1):
        expected = expected_menu_row(r)
        if r == 22:
            if screen.text(r)[:46] != expected[:46] or screen.text(r)[47:] != expected[47:]:
                return False
            if not screen.is_block(22, 47):
                return False
        elif screen.text(r) != expected:
            return False
    return True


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

    def game(self, slots, *records, position=0, env=None):
        """The editor started over a game of `slots` slots and these records, at its menu."""
        self.write("USED.DAT", b'1,%d,"PLAYER",%d,0,0,0\r\n' % (position, slots))
        self.write("ZAZADE.DAT", b"".join(records))
        t = self.start(env=env)
        t.wait_for(is_menu, "the main menu")
        return t

    def type_fields(self, t, *fields):
        """Each field's text followed by Enter; None presses Enter alone."""
        for text in fields:
            if text:
                t.literal(text)
            t.keys("Enter")

    def shell(self, script, **kwargs):
        """`script` run by sh in a terminal; EDITOR in it stands for the editor."""
        return self.start(["sh", "-c", script.replace("EDITOR", shell_quote(ARGS.vrxu))],
                          **kwargs)

    def modes(self):
        """The terminal modes that a script saved with `stty -a > stty.txt`."""
        with open(self.path("stty.txt")) as f:
            return f.read().split()

    def snapshot(self):
        """Every file of the game folder with its bytes and modification time."""
        return {n: (self.read(n), os.stat(self.path(n)).st_mtime_ns)
                for n in sorted(os.listdir(self.folder)) if not n.startswith(".")}


class MainMenu(Journey):
    def test_menu_is_drawn_exactly(self):
        t = self.start()
        screen = t.wait_for(is_menu, "the main menu")
        for row in range(1, 26):
            column, text = MENU.get(row, (0, ""))
            for c in range(1, 81):
                character, fg, bg = screen.cell(row, c)
                self.assertEqual(bg, DARK_BLUE, (row, c))
                if column <= c < column + len(text):
                    self.assertEqual(fg, LIGHT_RED if row == 22 else YELLOW, (row, c))
                else:  # a blank cell: nothing of the prompt's colour runs into it
                    self.assertEqual(character, " ", (row, c))
                    self.assertIn(fg, (None, YELLOW), (row, c))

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
        self.assertEqual(t.end_report(), 1)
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
        t.wait_text("Key probe")
        row = t.tmux("capture-pane", "-p", "-e").split("\n")[1]
        # The block and the shade from the terminal's line-drawing set (shifted out
        # and in again), the smiling face as a plain letter.
        self.assertIn("\x0e0a\x0fo", row)


def blank_records(count):
    return b"".join(b'"","","","","",%d,""\r\n' % n for n in range(1, count + 1))


def record(line1="", line2="", line3="", clue="", response="", number=1):
    return b'"%s","%s","%s","%s","%s",%d,""\r\n' % (
        line1.encode(), line2.encode(), line3.encode(), clue.encode(), response.encode(), number)


class Puzzles(Journey):
    """The add, change and clear-all runs, each checked by the files' bytes."""

    def test_adding_a_whole_puzzle(self):
        t = self.game(3, record("  STAND  ", "    I    ", "", "A WAY OF SAYING YES", "YES", 1),
                      record(number=2), record(number=3))
        t.keys("a")
        screen = t.wait_text("My Puzzle Number  2  of  3 ")
        self.assertEqual(screen.find("My Puzzle Number  2  of  3 "), (2, 25))
        self.assertEqual(screen.find("New Clue"), (7, 20))
        self.assertEqual(screen.cell(7, 35)[0], "\u2588")  # the block where typing goes
        self.assertEqual(screen.find("Puzzle         Old"), (9, 20))
        self.assertEqual(screen.text(11)[49:58], ".........")
        self.assertEqual(screen.text(15).strip(), "")
        self.type_fields(t, "Mind over", "mind", "over", "matter", "not at all")
        screen = t.wait_text("Add More Puzzles?  y/n")
        self.assertEqual(screen.find("Add More Puzzles?  y/n"), (21, 25))
        self.assertEqual(screen.text(10)[49:58], "MIND     ")  # typed in upper case
        t.keys("n")
        t.wait_for(is_menu, "the menu after the add run")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("  STAND  ", "    I    ", "", "A WAY OF SAYING YES", "YES", 1)
                         + record("   MIND  ", "   OVER  ", "  MATTER ", "MIND OVER",
                                  "NOT AT ALL", 2)
                         + record(number=3))

    def test_the_last_free_slot_ends_the_run_without_asking(self):
        t = self.game(2, record("A", number=1), record(number=2))
        t.keys("a")
        t.wait_text("My Puzzle Number  2  of  2 ")
        self.type_fields(t, None, "x", None, None, None)
        t.wait_for(is_menu, "the menu, with no question asked")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("A", number=1) + record("    X    ", number=2))

    def test_a_slot_left_empty_stays_free_and_yes_with_none_left_ends(self):
        t = self.game(2, record(number=1, clue="a clue"), record("b", number=2))
        t.keys("a")
        t.wait_text("My Puzzle Number  1  of  2 ")
        self.type_fields(t, None, None, None, None, None)
        t.wait_text("Add More Puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, "the menu: no free slot was left")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record(number=1, clue="A CLUE") + record("B", number=2))

    def test_changing_nothing(self):
        t = self.game(3, record("a", number=1), record("b", number=2))
        t.keys("b")
        screen = t.wait_text("Change this puzzle?  y/n   \u2588")
        self.assertEqual(screen.find("Change this puzzle?  y/n"), (21, 25))
        self.assertEqual(screen.find("My Puzzle Number  1  of  3 "), (2, 25))
        t.keys("Up")  # ignored
        t.keys("n")
        screen = t.wait_text("Change More Puzzles?  y/n")
        self.assertEqual(screen.find("Change More Puzzles?  y/n"), (21, 25))
        t.keys("n")
        t.wait_for(is_menu, "the menu after the change run")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("A", number=1) + record("B", number=2) + record(number=3))

    def test_erasing_a_puzzle_frees_its_slot_for_the_next_add_run(self):
        t = self.game(2, record("  STAND  ", clue="CLUE", response="RESP", number=1),
                      record("B", number=2))
        t.keys("b")
        t.wait_text("Change this puzzle?  y/n")
        t.keys("y")
        t.wait_for(lambda s: s.cell(7, 35)[0] == "\u2588", "the clue field")
        t.keys("Enter", "DC", "DC", "DC", "Enter")
        t.wait_text("Change More Puzzles?  y/n")
        t.keys("n")
        t.wait_for(is_menu, "the menu after the change run")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record(clue="CLUE", response="RESP", number=1) + record("B", number=2))
        t.keys("a")
        screen = t.wait_text("My Puzzle Number  1  of  2 ")
        self.assertEqual(screen.find("Old Clue       CLUE"), (5, 20))

    def test_going_back_from_the_response_to_the_clue(self):
        t = self.game(1, record(number=1))
        t.keys("a")
        t.wait_text("My Puzzle Number  1  of  1 ")
        self.type_fields(t, "first", "ab", None, None)
        t.literal("resp")
        t.keys("BTab")
        screen = t.wait_for(lambda s: s.cell(7, 35)[0] == "\u2588", "the clue field again")
        self.assertEqual(screen.text(18)[34:40], "      ")  # the response field blanked
        self.type_fields(t, "second", "ab", None, None, "resp")
        t.wait_for(is_menu, "the menu: the only slot was the last")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("   AB    ", clue="SECOND", response="RESP", number=1))

    def test_a_full_file_of_the_largest_size_comes_back_upper_cased(self):
        slots = 16383
        self.game(slots, *(record("abc", "de", "f", "a clue", "a response", n)
                           for n in range(1, slots + 1))).keys("a")
        t = self.terminals[-1]
        # The menu stays on the screen while the run copies (it draws nothing): wait for
        # the new file, which replaces the old one whole.
        deadline = time.monotonic() + 30
        while not self.read("ZAZADE.DAT").startswith(b'"ABC"'):
            self.assertLess(time.monotonic(), deadline, "the file was not rewritten")
            time.sleep(0.05)
        self.assertEqual(t.leave(), 0)  # the menu takes keys again
        data = self.read("ZAZADE.DAT")
        lines = data.split(b"\r\n")
        self.assertEqual(len(lines), slots + 1)
        self.assertEqual(lines[-1], b"")
        self.assertEqual(lines[0] + b"\r\n", record("ABC", "DE", "F", "A CLUE", "A RESPONSE", 1))
        self.assertEqual(lines[-2] + b"\r\n",
                         record("ABC", "DE", "F", "A CLUE", "A RESPONSE", slots))

    def test_clearing_all_puzzles(self):
        self.write("USED.DAT", b'1,7,"PLAYER",20,0,0,0\r\n')
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("c")
        screen = t.wait_text("Erase all user puzzles?  y/n")
        self.assertEqual(screen.find("U S E R    P U Z Z L E S"), (3, 25))
        self.assertEqual(screen.find("Erase all user puzzles?  y/n"), (10, 25))
        for key in ("Enter", "Escape", "Up"):  # ignored: the question stays
            t.keys(key)
        time.sleep(0.2)
        self.assertEqual(t.screen().find("Erase all user puzzles?  y/n"), (10, 25))
        t.keys("y")
        t.wait_for(is_menu, "the menu after clearing")
        self.assertEqual(self.read("ZAZADE.DAT"), blank_records(20))
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.read("USED.DAT"), b'1,0,"PLAYER",20,0,0,0\r\n')


class NothingLost(Journey):
    """What a player finishes is on disk before the next question, the two files agree
    whatever ends the editor, and nothing traps the player."""

    def test_two_puzzles_survive_a_kill_or_a_hang_up_at_the_question(self):
        free = [record(number=n) for n in range(1, 5)]
        for number in (signal.SIGKILL, signal.SIGHUP):
            with self.subTest(signal=number):
                t = self.game(4, *free, position=7)
                t.keys("a")
                t.wait_text("My Puzzle Number  1  of  4 ")
                self.type_fields(t, "first", "ab", None, None, "one")
                t.wait_text("Add More Puzzles?  y/n")
                t.keys("y")
                t.wait_text("My Puzzle Number  2  of  4 ")
                self.type_fields(t, "second", "cd", None, None, "two")
                t.wait_text("Add More Puzzles?  y/n")
                os.kill(t.editor_pid(), number)
                self.assertEqual(t.exit_status(), 128 + number)
                self.assertEqual(self.read("ZAZADE.DAT"),
                                 record("   AB    ", clue="FIRST", response="ONE", number=1)
                                 + record("   CD    ", clue="SECOND", response="TWO", number=2)
                                 + free[2] + free[3])
                self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".ZAZ")],
                                 [])
                t.close()

    def test_a_hang_up_after_clearing_all_leaves_the_position_at_0(self):
        t = self.game(3, record("a", number=1), record(number=2), record(number=3), position=7)
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, "the menu after clearing")
        os.kill(t.editor_pid(), signal.SIGHUP)
        self.assertEqual(t.exit_status(), 128 + signal.SIGHUP)
        self.assertEqual(self.read("ZAZADE.DAT"), blank_records(3))
        self.assertEqual(self.read("USED.DAT"), b'1,0,"PLAYER",3,0,0,0\r\n')

    def test_a_run_that_cannot_finish_says_so_before_the_puzzle_screen(self):
        cases = [
            ("a read-only file", record(number=1) + record(number=2), True, "a",
             "Path/File access error"),
            ("a bad record after the first free slot",
             record(number=1) + record("b", number=2) + b"\r\n", False, "a",
             "Input past end of file"),
            ("the same in a change run", record("a", number=1) + b'"b","",""', False, "b",
             "Input past end of file"),
        ]
        for what, data, read_only, key, message in cases:
            with self.subTest(what):
                self.write("ZAZADE.DAT", data)
                os.chmod(self.path("ZAZADE.DAT"), 0o444 if read_only else 0o644)
                self.write("USED.DAT", b'1,7,"PLAYER",5,0,0,0\r\n')
                t = self.start()
                t.wait_for(is_menu, "the main menu")
                t.keys(key)
                screen = t.wait_text("Hit any key to return to system")
                self.assertIsNotNone(screen.find(message + " in module VRXU"))
                self.assertIsNone(screen.find("My Puzzle Number"))
                self.assertEqual(t.end_report(), 1)
                self.assertEqual(self.read("ZAZADE.DAT"), data)
                os.chmod(self.path("ZAZADE.DAT"), 0o644)
                t.close()

    def test_the_report_after_the_help_is_seen_at_80x24_and_a_key_ends_it(self):
        cases = [("ZAZADE.DAT", "a", "Path/File access error"),
                 ("USED.DAT", "x", "Path/File access error")]
        for name, key, message in cases:
            with self.subTest(name):
                os.chmod(self.path(name), 0o444)
                t = self.start(height=24)
                t.wait_for(lambda s: is_menu(s, rows=24), "the menu on 24 rows")
                t.keys("h")
                for _ in range(10):  # through every page of the demo's help
                    screen = t.wait_for(lambda s: s.find("Enter to Continue") or
                                        s.find("End of Help") or is_menu(s, rows=24),
                                        "a help page or the menu")
                    if is_menu(screen, rows=24):
                        break
                    self.assertIsNone(screen.find("Please make the window"))
                    before = screen.dump()
                    t.keys("Enter")
                    t.wait_for(lambda s: s.dump() != before, "the next page")
                t.wait_for(lambda s: is_menu(s, rows=24), "the menu after the help")
                t.keys(key)
                screen = t.wait_text("Hit any key to return to system")
                self.assertIsNotNone(screen.find(message + " in module VRXU"))
                self.assertIsNone(screen.find("Please make the window"))
                self.assertEqual(t.end_report(), 1)
                os.chmod(self.path(name), 0o644)
                t.close()

    def test_going_back_from_the_response_keeps_what_was_typed_and_shows_it(self):
        t = self.game(1, record("old1", "old2", "old3", "old clue", "old response", 1))
        t.keys("b")
        t.wait_text("Change this puzzle?  y/n")
        t.keys("y")
        t.wait_for(lambda s: s.cell(7, 35)[0] == "\u2588", "the clue field")
        self.type_fields(t, "new clue", "ab", "cd", "ef")
        t.literal("resp")
        t.keys("BTab")
        t.wait_for(lambda s: s.cell(7, 35)[0] == "\u2588", "the clue field again")
        t.keys("Enter")
        screen = t.wait_for(lambda s: s.cell(10, 50)[0] == "\u2588", "line 1 again")
        self.assertEqual(screen.text(7)[34:42], "NEW CLUE")  # shown again where typed
        t.keys("Enter")
        screen = t.wait_for(lambda s: s.cell(12, 50)[0] == "\u2588", "line 2 again")
        self.assertEqual(screen.text(10)[49:58], "AB       ")
        t.keys("Enter")
        t.wait_for(lambda s: s.cell(14, 50)[0] == "\u2588", "line 3 again")
        t.keys("Enter")
        screen = t.wait_for(lambda s: s.cell(18, 35)[0] == "\u2588", "the response again")
        self.assertEqual(screen.text(12)[49:58], "CD       ")
        self.assertEqual(screen.text(14)[49:58], "EF       ")
        t.keys("Enter")  # nothing typed this time, none kept: the old response
        t.wait_for(is_menu, "the menu: the only slot was the last")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("   AB    ", "   CD    ", "   EF    ", "NEW CLUE",
                                "OLD RESPONSE", 1))

    def test_every_poll_at_the_menu_counts(self):
        self.write("VRXHU.DAT", b'0,"Some help"\r\n')
        t = self.game(1, record(number=1))
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("n", "C-Up", "1", "2", "3", "4", "h")  # in one burst
        t.wait_text("End of Help")

    def test_a_slot_count_that_is_not_a_number_stops_the_editor_at_start(self):
        for field in (b'"twenty"', b"", b"2O"):
            with self.subTest(field):
                used = b'1,7,"PLAYER",' + field + b',0,0,0\r\n'
                self.write("USED.DAT", used)
                before = self.read("ZAZADE.DAT")
                t = self.shell("EDITOR 2> err.txt")
                screen = t.wait_text("Hit any key to return to system")
                self.assertIsNotNone(screen.find("Subscript out of range in module VRXU"))
                self.assertEqual(t.end_report(), 1)
                with open(self.path("err.txt")) as f:
                    self.assertIn("the slot count, its fourth value, is", f.read())
                os.unlink(self.path("err.txt"))
                self.assertEqual(self.read("USED.DAT"), used)
                self.assertEqual(self.read("ZAZADE.DAT"), before)
                t.close()


# The terminals and settings a screen must be trusted on: a name, and the environment.
SETTINGS = [
    ("xterm-256color, UTF-8", {"TERM": "xterm-256color"}),
    ("linux", {"TERM": "linux"}),
    ("vt100", {"TERM": "vt100"}),
    ("xterm-256color, C locale", {"TERM": "xterm-256color", "LC_ALL": "C"}),
    ("NO_COLOR", {"TERM": "xterm-256color", "NO_COLOR": "1"}),
]


class TrustedScreen(Journey):
    """What the screen shows is what is stored, on every terminal: keys that act on the
    screen are refused, stored control codes are shown as glyphs, Ctrl+L repaints, the
    block is seen, and the terminal gets its own colours back."""

    def game_on(self, env, *records):
        return self.game(len(records), *records, env=env)

    def test_keys_that_act_on_the_screen_are_refused(self):
        for name, env in SETTINGS:
            with self.subTest(name):
                t = self.game_on(env, record(number=1), record(number=2))
                t.keys("a")
                t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
                t.literal("ab")
                for key in ("C-l", "C-g", "C-j", "C-k", "C-\\", "C-]", "C-^", "C-_"):
                    t.keys(key)
                    screen = t.wait_text("Invalid Character")
                    self.assertEqual(screen.find("My Puzzle Number  1  of  2 "), (2, 25))
                    self.assertEqual(screen.find("Old Clue"), (5, 20))
                    t.literal("c")  # the message goes with the next key
                    t.wait_for(lambda s: s.find("Invalid Character") is None, "the message gone")
                    t.keys("BSpace")
                t.keys("C-a")  # shown as a glyph, typed and kept
                screen = t.wait_for(lambda s: s.is_block(7, 38), "the glyph typed")
                self.assertIsNone(screen.find("Invalid Character"))
                t.keys("Enter", "Enter", "Enter", "Enter", "Enter")
                t.wait_text("Add More Puzzles?  y/n")
                t.keys("n")
                t.wait_for(is_menu, "the menu after the run")
                self.assertEqual(self.read("ZAZADE.DAT"),
                                 record(clue="AB\x01", number=1) + record(number=2))
                t.keys("x")
                self.assertEqual(t.exit_status(), 0)
                t.close()

    def test_stored_control_codes_are_shown_as_glyphs(self):
        stored = record("a\x0cb", clue="x\x0c\x0ay\x07", response="\x1e\x1fz", number=1)
        for name, env in SETTINGS:
            with self.subTest(name):
                t = self.game_on(env, stored)
                t.keys("b")
                screen = t.wait_text("Change this puzzle?  y/n")
                self.assertEqual(screen.find("My Puzzle Number  1  of  1 "), (2, 25))
                self.assertEqual(screen.text(5)[19:35], "Old Clue       x")
                self.assertEqual(screen.text(10)[19:34], "Line 1:       a")
                self.assertEqual(screen.find("Old Response"), (16, 20))
                if "LC_ALL" not in env:
                    self.assertEqual(screen.text(5)[35:38], "\u2640\u25d9y")
                    self.assertEqual(screen.text(16)[34:37], "\u25b2\u25bcz")
                t.keys("y")
                t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
                t.keys("Enter")  # nothing typed: the old clue shown again, as glyphs
                screen = t.wait_for(lambda s: s.is_block(10, 50), "line 1")
                self.assertEqual(screen.text(7)[34:35], "x")
                self.assertEqual(screen.find("My Puzzle Number  1  of  1 "), (2, 25))
                for _ in range(4):
                    t.keys("Enter")
                t.wait_for(is_menu, "the menu")
                self.assertEqual(self.read("ZAZADE.DAT"), stored.upper())
                t.keys("x")
                self.assertEqual(t.exit_status(), 0)
                t.close()

    def test_ctrl_l_repaints_wherever_a_key_is_awaited(self):
        self.write("VRXHU.DAT", b'0,"Some help"\r\n')
        places = [
            ("the menu", [], lambda s: is_menu(s)),
            ("a field", ["a"], lambda s: s.is_block(7, 35)),
            ("the help", ["h"], lambda s: s.find("End of Help") is not None),
        ]
        for name, keys, shown in places:
            with self.subTest(name):
                t = self.game_on({}, record(number=1), record(number=2))
                for key in keys:
                    t.keys(key)
                t.wait_for(shown, name)
                tty = t.tmux("display", "-p", "#{pane_tty}").strip()
                with open(tty, "w") as f:
                    f.write("\x1b[3;1HBroadcast message from root")
                t.wait_text("Broadcast message")
                t.keys("C-l")
                t.wait_for(lambda s: s.find("Broadcast") is None and shown(s), "repainted")
                t.close()

    def test_leaving_gives_the_terminal_its_own_colours_back(self):
        for term in ("linux", "ansi", "xterm-256color"):
            with self.subTest(term):
                t = self.game_on({"TERM": term}, record(number=1))
                t.keys("x")
                screen = t.wait_text("The main game would start now")
                self.assertEqual(t.exit_status(), 0)
                for row in range(1, 26):
                    for column in range(1, 81):
                        self.assertIn(screen.cell(row, column)[2], (None, 49), (row, column))
                t.close()

    def test_the_block_is_seen_everywhere(self):
        cases = SETTINGS + [("ansi", {"TERM": "ansi"}), ("vt220", {"TERM": "vt220"}),
                            ("ansi, C locale", {"TERM": "ansi", "LC_ALL": "C"}),
                            ("xterm, C locale", {"TERM": "xterm", "LC_ALL": "C"}),
                            ("tmux, C locale", {"LC_ALL": "C"})]
        for name, env in cases:
            with self.subTest(name):
                t = self.game_on(env, record(number=1))
                screen = t.screen()
                self.assertTrue(screen.is_block(22, 47), screen.dump())
                self.assertNotEqual(screen.cell(22, 47)[0], "#")
                # Where the prompt stands in reverse video, the block stands apart from it.
                if "reverse" in screen.attributes(22, 30):
                    for column in (44, 45, 46):
                        self.assertNotIn("reverse", screen.attributes(22, column), name)
                t.keys("a")
                screen = t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
                t.literal("hello")
                screen = t.wait_for(lambda s: s.is_block(7, 40), "the block behind HELLO")
                self.assertEqual(screen.text(7)[34:39], "HELLO")
                t.close()

    def test_where_the_cursor_cannot_hide_it_stands_on_the_block(self):
        for term in ("vt100", "ansi"):
            with self.subTest(term):
                t = self.game_on({"TERM": term}, record(number=1), record(number=2))
                cursor = lambda: t.tmux("display", "-p", "#{cursor_y} #{cursor_x}").split()
                self.assertEqual(cursor(), ["21", "46"])  # row 22, column 47
                t.keys("a")
                t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
                t.literal("ab")
                t.wait_for(lambda s: s.is_block(7, 37), "the block behind AB")
                self.assertEqual(cursor(), ["6", "36"])
                t.keys("Enter", "Enter", "Enter", "Enter", "Enter")
                t.wait_text("Add More Puzzles?  y/n")
                t.close()


class TerminalsOfToday(Journey):
    """What terminals of today send and expect: pastes, the Linux function keys, the
    modes the editor turns on and off again, signals while it gives the terminal back."""

    def paste(self, t, text):
        t.tmux("set-buffer", "-b", "vrxu", text)
        t.tmux("paste-buffer", "-p", "-d", "-b", "vrxu")

    def test_a_paste_is_typing_never_answers(self):
        t = self.game(2, record(number=1), record(number=2))
        self.paste(t, "a\n")  # at the menu a paste does nothing
        time.sleep(0.3)
        t.wait_for(is_menu, "the menu, untouched by the paste")
        t.keys("a")
        t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
        # Line breaks and what follows them would end fields and answer the question.
        self.paste(t, "mind the gap\ny\nn\n")
        screen = t.wait_for(lambda s: s.is_block(7, 49), "the pasted clue")
        self.assertEqual(screen.text(7)[34:48], "MIND THE GAPYN")
        self.assertIsNone(screen.find("New Response"))
        t.keys("Enter")
        t.wait_for(lambda s: s.is_block(10, 50), "line 1")
        self.paste(t, "too long a line\n")
        screen = t.wait_for(lambda s: s.text(10)[49:58] == "TOO LONG ", "the line pasted")
        self.assertTrue(screen.is_block(10, 59), screen.dump())  # full, and still open
        t.keys("Enter", "Enter", "Enter", "Enter")
        t.wait_text("Add More Puzzles?  y/n")
        self.paste(t, "y")  # a paste answers no question
        time.sleep(0.3)
        self.assertIsNotNone(t.screen().find("Add More Puzzles?  y/n"))
        t.keys("n")
        t.wait_for(is_menu, "the menu after the run")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record(" TOO LONG", clue="MIND THE GAPYN", number=1) + record(number=2))
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)

    def test_the_linux_function_keys_are_function_keys_on_every_terminal(self):
        for term in ("xterm-256color", "linux"):
            with self.subTest(term):
                t = self.game(2, record("a", number=1), record(number=2), env={"TERM": term})
                for final in ("41", "43"):  # F1 and F3 as the Linux console sends them
                    t.tmux("send-keys", "-H", "1b", "5b", "5b", final)
                    time.sleep(0.3)
                    t.wait_for(is_menu, "the menu after F1 or F3")
                t.keys("x")
                self.assertEqual(t.exit_status(), 0)
                self.assertEqual(self.read("ZAZADE.DAT"), record("a", number=1) + record(number=2))
                t.close()

    def test_modes_turned_on_are_turned_off_and_meta_is_left_alone(self):
        editor = PtyEditor(self.folder)
        started = editor.read_until(b"Make Selection")
        self.assertIn(b"\x1b[?2004h", started)  # pastes marked as such
        editor.send(b"x")
        left = editor.read_until(b"The main game would start now")
        self.assertIn(b"\x1b[?2004l", left)
        self.assertEqual(editor.wait(), 0)
        for sent in (started, left):
            self.assertNotIn(b"\x1b[?1034h", sent)  # xterm's meta mode: as it was

    def test_a_suspend_gives_the_terminal_back_as_it_was(self):
        # An interactive shell with job control, as a player's: the editor is its job.
        shell = PtyEditor(self.folder, {"PS1": "$ "}, ["/bin/sh", "-i"])
        shell.read_until(b"$ ")
        shell.send(ARGS.vrxu.encode() + b"\n")
        shell.read_until(b"Make Selection")
        with open("/proc/%d/task/%d/children" % (shell.pid, shell.pid)) as f:
            editor = int(f.read().split()[0])
        os.kill(editor, signal.SIGTSTP)  # kill -TSTP: Ctrl+Z is a key in the editor
        stopped = shell.read_until(b"Stopped")
        self.assertIn(b"\x1b[?2004l", stopped)  # no marked pastes in the shell
        self.assertIn(b"\x1b[?25h", stopped)    # the cursor shown again
        shell.send(b"fg\n")
        back = shell.read_until(b"Make Selection")
        self.assertIn(b"\x1b[?2004h", back)
        shell.send(b"x")
        self.assertIn(b"\x1b[?2004l", shell.read_until(b"The main game would start now"))
        shell.send(b"echo status=$?\n")
        shell.read_until(b"status=0")
        shell.send(b"exit\n")
        self.assertEqual(shell.wait(), 0)

    def test_every_hang_up_ends_with_status_129(self):
        # Hang-ups one after another, as a window that closes sends them, until the
        # editor has ended: also those that come while it gives the terminal back.
        for attempt in range(5):
            editor = PtyEditor(self.folder)
            editor.read_until(b"Make Selection")
            sent = 0
            while True:
                pid, status = os.waitpid(editor.pid, os.WNOHANG)
                if pid == editor.pid:
                    break
                os.kill(editor.pid, signal.SIGHUP)
                sent += 1
            os.close(editor.fd)
            ended = os.WEXITSTATUS(status) if os.WIFEXITED(status) else -os.WTERMSIG(status)
            self.assertEqual(ended, 129, "attempt %d, %d hang-ups" % (attempt, sent))

    def test_outside_a_utf8_locale_no_8_bit_byte_is_sent(self):
        for term in ("ansi", "linux", "xterm-256color", "vt100"):
            with self.subTest(term):
                editor = PtyEditor(self.folder, {"TERM": term, "LC_ALL": "C"})
                sent = editor.read_until(b"Make Selection")
                sent += editor.read_for(0.2)
                self.assertEqual([b for b in sent if b >= 0x80], [], term)
                editor.send(b"x")
                self.assertEqual(editor.wait(), 0)


class BeyondTheMenu(Journey):
    """ZAZADE.BAK, one level of undo; --check and --list, without a terminal."""

    def test_the_backup_holds_the_file_as_it_was_before_the_run_or_the_clear(self):
        before = record("a", number=1) + record(number=2) + record(number=3)
        t = self.game(3, before)
        self.assertFalse(os.path.exists(self.path("ZAZADE.BAK")))
        t.keys("a")
        t.wait_text("My Puzzle Number  2  of  3 ")
        t.keys("Enter")
        t.literal("x")
        t.keys("Enter", "Enter", "Enter", "Enter")
        t.wait_text("Add More Puzzles?  y/n")
        self.assertEqual(self.read("ZAZADE.BAK"), before)  # made by the first save
        t.keys("y")
        t.wait_text("My Puzzle Number  3  of  3 ")
        t.keys("Enter")
        t.literal("y")
        t.keys("Enter", "Enter", "Enter", "Enter")
        t.wait_for(is_menu, "the menu after the add run")
        self.assertEqual(self.read("ZAZADE.BAK"), before)  # not the previous puzzle's save
        after_add = self.read("ZAZADE.DAT")
        t.keys("b")
        t.wait_text("Change this puzzle?  y/n")
        t.keys("n")
        t.wait_text("Change More Puzzles?  y/n")
        t.keys("n")
        t.wait_for(is_menu, "the menu after the change run")
        # A run that changes nothing keeps the undo of the run before it.
        self.assertEqual(self.read("ZAZADE.DAT"), after_add)
        self.assertEqual(self.read("ZAZADE.BAK"), before)
        after_change = self.read("ZAZADE.DAT")
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, "the menu after clearing")
        self.assertEqual(self.read("ZAZADE.DAT"), blank_records(3))
        self.assertEqual(self.read("ZAZADE.BAK"), after_change)
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        os.rename(self.path("ZAZADE.BAK"), self.path("ZAZADE.DAT"))  # the undo
        self.assertEqual(self.read("ZAZADE.DAT"), after_change)

    def test_a_run_with_nothing_to_change_keeps_the_undo(self):
        demo = self.read("ZAZADE.DAT")
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, "the menu after clearing")
        self.assertEqual(self.read("ZAZADE.BAK"), demo)  # the seven puzzles
        erased = self.read("ZAZADE.DAT")
        t.keys("b")  # nothing to change: the run walks through the free slots
        time.sleep(0.3)  # the menu after it looks as before; a key typed sooner is thrown away
        t.wait_for(is_menu, "the menu after the change run")
        t.keys("a")  # an entry that leaves the slot as it was
        t.wait_text("My Puzzle Number  1  of ")
        t.keys("Enter", "Enter", "Enter", "Enter", "Enter")
        t.wait_text("Add More Puzzles?  y/n")
        t.keys("n")
        t.wait_for(is_menu, "the menu after the add run")
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, "the menu after clearing again")
        self.assertEqual(self.read("ZAZADE.DAT"), erased)
        self.assertEqual(self.read("ZAZADE.BAK"), demo)
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        os.rename(self.path("ZAZADE.BAK"), self.path("ZAZADE.DAT"))  # the undo
        self.assertEqual(self.read("ZAZADE.DAT"), demo)

    def test_a_clear_all_that_cannot_erase_changes_neither_file(self):
        self.write("USED.DAT", b'1,7,"PLAYER",2,0,0,0\r\n')
        self.write("ZAZADE.DAT", record("a", number=1) + record(number=2))
        os.chmod(self.path("ZAZADE.DAT"), 0o444)
        t = self.shell("EDITOR 2> err.txt")
        t.wait_for(is_menu, "the main menu")
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_text("Path/File access error in module VRXU")
        self.assertEqual(t.end_report(), 1)
        self.assertEqual(self.read("USED.DAT"), b'1,7,"PLAYER",2,0,0,0\r\n')
        self.assertEqual(self.read("ZAZADE.DAT"), record("a", number=1) + record(number=2))
        with open(self.path("err.txt")) as f:
            self.assertEqual(f.read(), "vrxu: ZAZADE.DAT: Path/File access error: its mode "
                                       "r--r--r-- forbids writing\n")

    def test_a_backup_that_cannot_be_made_is_found_before_the_typing(self):
        os.mkdir(self.path("ZAZADE.BAK"))
        t = self.shell("EDITOR 2> err.txt")
        t.wait_for(is_menu, "the main menu")
        t.keys("a")
        screen = t.wait_text("Path/File access error in module VRXU")
        self.assertIsNone(screen.find("My Puzzle Number"))
        self.assertEqual(t.end_report(), 1)
        with open(self.path("err.txt")) as f:
            self.assertEqual(f.read(), "vrxu: ZAZADE.BAK: Path/File access error: it is a "
                                       "folder\n")

    def test_the_backup_of_a_file_in_lower_case_is_in_lower_case(self):
        demo = self.read("ZAZADE.DAT")
        os.rename(self.path("ZAZADE.DAT"), self.path("zazade.dat"))
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, "the menu after clearing")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(sorted(n for n in os.listdir(self.folder) if n.lower().startswith("zazade")),
                         ["zazade.bak", "zazade.dat"])
        os.rename(self.path("zazade.bak"), self.path("zazade.dat"))  # the undo, as the README says
        self.assertEqual(self.read("zazade.dat"), demo)

    def test_a_failed_write_leaves_the_earlier_backup(self):
        self.write("ZAZADE.BAK", b"an earlier backup")
        t = self.game(2, record(number=1), record(number=2))
        os.chmod(self.path("ZAZADE.DAT"), 0o444)
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_text("Path/File access error in module VRXU")
        self.assertEqual(t.end_report(), 1)
        os.chmod(self.path("ZAZADE.DAT"), 0o644)
        self.assertEqual(self.read("ZAZADE.BAK"), b"an earlier backup")
        self.assertEqual(self.read("ZAZADE.DAT"), record(number=1) + record(number=2))

    def test_killed_while_the_backup_is_made(self):
        slots = 16383
        old = b"".join(record("abc", "de", "f", "a clue", "a response", n)
                       for n in range(1, slots + 1))
        earlier = b"an earlier backup"
        self.write("USED.DAT", b'1,0,"PLAYER",%d,0,0,0\r\n' % slots)
        seen = set()
        for kill in range(40):
            self.write("ZAZADE.DAT", old)
            self.write("ZAZADE.BAK", earlier)
            editor = PtyEditor(self.folder)
            editor.read_until(b"Make Selection")
            editor.send(b"c")
            editor.read_until(b"Erase all user puzzles?")
            editor.send(b"y")  # the game state, the backup, then the puzzle file
            time.sleep(kill * 0.0002)
            editor.kill()
            backup = self.read("ZAZADE.BAK")
            self.assertIn(backup, (earlier, old), "killed after %.1f ms" % (kill * 0.2))
            self.assertIn(self.read("ZAZADE.DAT"), (old, blank_records(slots)))
            seen.add(backup == old)
        # What a killed editor left is removed by the next one.
        t = self.start()
        t.wait_for(is_menu, "the menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".ZAZADE")], [])
        print("\n  kills during the backup: %s" % sorted(seen), file=sys.stderr)

    def run_option(self, *arguments, env=None):
        environment = dict(os.environ, **(env or {}))
        return subprocess.run([ARGS.vrxu] + list(arguments), cwd=self.folder, env=environment,
                              stdin=subprocess.DEVNULL, capture_output=True)

    def test_check_needs_no_terminal_and_changes_nothing(self):
        before = self.snapshot()
        result = self.run_option("--check")
        self.assertEqual(result.returncode, 1)  # the demo holds a puzzle in lower case
        self.assertEqual(result.stdout.decode(),
                         "ZAZADE.DAT:4: warning: lower-case letters in line 1, line 3, the clue "
                         "and the response: written in upper case\n")
        self.assertEqual(self.snapshot(), before)
        self.write("ZAZADE.DAT", self.read("ZAZADE.DAT").upper())
        self.assertEqual(self.run_option("--check").returncode, 0)
        os.unlink(self.path("VRXHU.DAT"))
        result = self.run_option("--check")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"vrxu: VRXHU.DAT: File not found\n")

    def test_list_shows_the_puzzles_in_the_terminals_character_set(self):
        self.write("USED.DAT", b'1,0,"PLAYER",3,0,0,0\r\n')
        self.write("ZAZADE.DAT", b'"caf\x82","","","tab\there","",1,""\r\n' +
                   record(number=2) + record("X", number=3))
        header = b"NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n"
        result = self.run_option("--list", env={"LC_ALL": "C.UTF-8"})
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, header + "1\tcaf\u00e9\t\t\ttab\u25cbhere\t\n"
                         "3\tX\t\t\t\t\n".encode())
        result = self.run_option("--all", "--list", env={"LC_ALL": "C.UTF-8"})
        self.assertEqual(result.stdout.count(b"\n"), 4)
        result = self.run_option("--list", env={"LC_ALL": "C"})
        self.assertEqual(result.returncode, 0)
        self.assertNotIn(b"\x82", result.stdout)
        self.assertEqual(result.stdout.split(b"\n")[1].count(b"\t"), 5)

    def test_the_habits_of_command_line_tools(self):
        before = self.snapshot()
        # Arguments that are no options and do not look like one are the main game
        # program's, and ignored: here the editor starts, and finds no terminal.
        for arguments in (["-x"], ["LEVEL2"]):
            result = self.run_option(*arguments)
            self.assertEqual(result.returncode, 1, arguments)
            self.assertIn(b"standard input is not a terminal", result.stderr)
        self.assertEqual(self.run_option("--check", "more").returncode, 1)  # the demo's finding
        self.assertEqual(self.run_option("-h").stdout, self.run_option("--help").stdout)
        for arguments, line in ((["--lsit"], b"vrxu: unknown option --lsit\n"),
                                (["--help", "--list"],
                                 b"vrxu: --help and --list cannot be given together\n"),
                                (["--all"], b"vrxu: --all goes with --list\n")):
            result = self.run_option(*arguments)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertEqual(result.stdout, b"")
            self.assertTrue(result.stderr.startswith(line + b"usage: vrxu "), result.stderr)
        # Output that cannot be written is a failure; a closed pipe ends quietly.
        with open("/dev/full", "wb") as full:
            result = subprocess.run([ARGS.vrxu, "--list", "--all"], cwd=self.folder,
                                    stdout=full, stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"vrxu: write error: No space left on device\n")
        result = subprocess.run("%s --list --all | head -1" % shell_quote(ARGS.vrxu), shell=True,
                                cwd=self.folder, capture_output=True)
        self.assertEqual(result.stdout, b"NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n")
        self.assertEqual(result.stderr, b"")
        self.assertEqual(self.snapshot(), before)

    def test_the_listing_comes_back_and_an_import_changes_the_file_as_a_run(self):
        demo = self.read("ZAZADE.DAT")
        listed = self.run_option("--list", "--all").stdout
        self.write("table.txt", listed)
        result = self.run_option("--import", "table.txt")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout,
                         b"vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n")
        self.assertEqual(self.read("ZAZADE.DAT"), demo)
        self.assertFalse(os.path.exists(self.path("ZAZADE.BAK")))
        # A puzzle added from standard input, into the first free slot.
        result = subprocess.run([ARGS.vrxu, "--import", "-"], cwd=self.folder,
                                input="\tbrand\tnew\t\tfrom a table\tyes\n".encode(),
                                capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"vrxu: 1 puzzle added (slot 3); ZAZADE.BAK holds the "
                                        b"file as it was\n")
        self.assertEqual(self.read("ZAZADE.BAK"), demo)
        self.assertEqual(self.read("ZAZADE.DAT").split(b"\r\n")[2],
                         b'"  BRAND  ","   NEW   ","","FROM A TABLE","YES",3,""')
        self.assertEqual(self.read("ZAZADE.DAT").count(b"\r\n"), 20)
        # With an editor running in the folder, the import refuses at once.
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        after = self.read("ZAZADE.DAT")
        result = self.run_option("--import", "table.txt")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"vrxu: another editor is working in this game folder\n")
        self.assertEqual(self.read("ZAZADE.DAT"), after)
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)

    def test_killed_while_importing(self):
        slots = 16383
        old = b"".join(record(number=n) for n in range(1, slots + 1))
        self.write("USED.DAT", b'1,0,"PLAYER",%d,0,0,0\r\n' % slots)
        table = "".join("%d\tline\t\t\tclue %d\tresponse\n" % (n, n)
                        for n in range(1, slots + 1)).encode()
        self.write("table.txt", table)
        outcomes = set()
        for kill in range(30):
            self.write("ZAZADE.DAT", old)
            importing = subprocess.Popen([ARGS.vrxu, "--import", "table.txt"], cwd=self.folder,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(kill * 0.002)  # 0 to 60 ms: before, during and after the rewrite
            importing.kill()
            importing.wait()
            data = self.read("ZAZADE.DAT")
            self.assertTrue(data == old or data.count(b"CLUE") == slots, "killed after %d ms"
                            % (kill * 2))
            outcomes.add("old" if data == old else "new")
        print("\n  kills during an import left: %s" % sorted(outcomes), file=sys.stderr)


class PtyEditor:
    """The editor in an 80 x 25 pseudo-terminal of its own, for the journeys that need
    exact timing (tmux adds its own delays) or the bytes it sends."""

    def __init__(self, folder, env=None, command=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            for name in ("LINES", "COLUMNS", "ESCDELAY"):
                os.environ.pop(name, None)
            os.environ.update({"TERM": "xterm-256color", "LC_ALL": "C.UTF-8"})
            os.environ.update(env or {})
            command = command or [ARGS.vrxu]
            os.execv(command[0], command)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.status = None

    def read_until(self, needle, timeout=20.0):
        """What the editor sends until `needle` has come."""
        got = b""
        deadline = time.monotonic() + timeout
        while needle not in got:
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %r" % needle)
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                got += os.read(self.fd, 65536)
        return got

    def read_for(self, seconds):
        """What the editor sends within `seconds`."""
        got = b""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.02)
            if ready:
                try:
                    got += os.read(self.fd, 65536)
                except OSError:
                    break
        return got

    def send(self, data):
        os.write(self.fd, data)

    def wait(self, timeout=20.0):
        """The exit status once the editor has ended (what it sends is read meanwhile);
        minus the signal's number when a signal ended it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.read_for(0.02)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                os.close(self.fd)
                return os.WEXITSTATUS(status) if os.WIFEXITED(status) else -os.WTERMSIG(status)
        raise AssertionError("the editor did not end")

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class Proof(Journey):
    """Crashes, signals and a second editor: the files stay whole."""

    def test_two_editors_in_one_folder(self):
        self.write("ZAZADE.DAT", record("a", number=1) + record(number=2))
        self.write("USED.DAT", b'1,0,"PLAYER",2,0,0,0\r\n')
        first = self.start()
        first.wait_for(is_menu, "the first editor's menu")
        # The second one says why at once, before it draws anything, and changes nothing.
        second = self.shell("echo before; EDITOR 2> err.txt")
        self.assertEqual(second.exit_status(), 1)
        screen = second.screen()
        self.assertIsNotNone(screen.find("before"))
        self.assertIsNone(screen.find("VERBISCAPE"))
        self.assertIsNone(screen.find("in module VRXU"))
        with open(self.path("err.txt")) as f:
            self.assertEqual(f.read(), "vrxu: another editor is working in this game folder\n")
        os.unlink(self.path("err.txt"))
        self.assertEqual(self.read("ZAZADE.DAT"), record("a", number=1) + record(number=2))
        self.assertEqual(self.read("USED.DAT"), b'1,0,"PLAYER",2,0,0,0\r\n')
        # The first one's clear-all and exit are not undone by the second one's exit.
        first.keys("c")
        first.wait_text("Erase all user puzzles?  y/n")
        first.keys("y")
        first.wait_for(is_menu, "the first editor's menu after clearing")
        first.keys("x")
        self.assertEqual(first.exit_status(), 0)
        self.assertEqual(self.read("ZAZADE.DAT"), blank_records(2))
        # Now the folder is free again.
        third = self.start()
        third.wait_for(is_menu, "the menu of an editor started later")
        third.keys("x")
        self.assertEqual(third.exit_status(), 0)

    def test_the_folder_is_not_held_by_the_main_game_program(self):
        # A main game program that starts the editor again in its own process.
        self.write("VRX.EXE", ("#!/bin/sh\nif [ ! -f again ]; then touch again; exec %s; fi\n"
                               "echo the game\n" % shell_quote(ARGS.vrxu)).encode())
        os.chmod(self.path("VRX.EXE"), 0o755)
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        t.wait_for(lambda s: is_menu(s) and os.path.exists(self.path("again")),
                   "the editor started again")
        t.keys("x")
        t.wait_text("the game")
        self.assertEqual(t.exit_status(), 0)

    def test_killed_while_rewriting_the_file(self):
        slots = 16383
        old = b"".join(record("abc", "de", "f", "a clue", "a response", n)
                       for n in range(1, slots)) + record(number=slots)
        new = old.upper()
        self.write("USED.DAT", b'1,0,"PLAYER",%d,0,0,0\r\n' % slots)
        outcomes = {"old": 0, "new": 0, "leftovers": 0}
        for kill in range(60):
            self.write("ZAZADE.DAT", old)
            editor = PtyEditor(self.folder)
            editor.read_until(b"Make Selection")
            editor.send(b"a")
            editor.read_until(b"New Clue")
            editor.send(b"\r\r\r\r")
            editor.read_until(b"New Response")
            time.sleep(0.05)  # the last Enter is the only key that is left
            editor.send(b"\r")  # the rewrite starts
            time.sleep(kill * 0.0003)  # 0 to 18 ms: before, during and after it
            editor.kill()
            data = self.read("ZAZADE.DAT")
            self.assertIn(data, (old, new), "killed after %.1f ms" % (kill * 0.3))
            outcomes["old" if data == old else "new"] += 1
            outcomes["leftovers"] += sum(1 for n in os.listdir(self.folder)
                                         if n.startswith(".ZAZADE.DAT."))
        # A later run is not disturbed by what a killed one left, and removes it.
        self.write("ZAZADE.DAT", old)
        t = self.start()
        t.wait_for(is_menu, "the menu")
        t.keys("a")
        t.wait_text("My Puzzle Number  %d" % slots, timeout=30)
        for _ in range(5):
            t.keys("Enter")
        t.wait_for(is_menu, "the menu after the run", timeout=30)
        self.assertEqual(self.read("ZAZADE.DAT"), new)
        self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".ZAZADE.DAT.")], [])
        print("\n  kills: %(old)d left the old file, %(new)d the new one; %(leftovers)d "
              "temporary files were left along the way" % outcomes, file=sys.stderr)

    def test_signals_anywhere_restore_the_terminal_and_change_nothing(self):
        self.write("VRXHU.DAT", b'0,"Some help"\r\n')
        places = [
            ("at the menu", [], lambda s: is_menu(s)),
            ("inside a field", ["a"], lambda s: s.cell(7, 35)[0] == "\u2588"),
            ("at a y/n question", ["a", "Enter", "Enter", "Enter", "Enter", "Enter"],
             lambda s: s.find("Add More Puzzles?  y/n") is not None),
            ("in the help viewer", ["h"], lambda s: s.find("End of Help") is not None),
        ]
        before = self.snapshot()
        for name, keys, shown in places:
            for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                with self.subTest(place=name, signal=number):
                    t = self.shell("EDITOR; s=$?; stty -a > stty.txt; exit $s")
                    t.wait_for(is_menu, "the main menu")
                    for key in keys:
                        t.keys(key)
                    t.wait_for(shown, name)
                    os.kill(t.editor_pid(), number)
                    self.assertEqual(t.exit_status(), 128 + number)
                    self.assertIn("icanon", self.modes())
                    self.assertIn("echo", self.modes())
                    self.assertTrue(t.cursor_shown())
                    t.close()
                    os.unlink(self.path("stty.txt"))
                    self.assertEqual(self.snapshot(), before)


class BadInput(Journey):
    """Files from other tools and old disks: each is read as the record rules say, or
    stops with the report's message and leaves the file as it was. Never a crash, a
    hang or a damaged file."""

    FILLED = record("ab", "", "", "c", "r", 1)
    FILLED2 = record("de", "", "", "f", "s", 2)
    UPPER = record("AB", "", "", "C", "R", 1)
    UPPER2 = record("DE", "", "", "F", "S", 2)

    def test_puzzle_files(self):
        big = record("ab", "", "", "x" * (1 << 20), "r", 1)
        cases = [
            # what, slots, ZAZADE.DAT (None: a folder), then the file after an add run,
            # or the report's message
            ("LF-only lines", 2, self.FILLED.replace(b"\r\n", b"\n")
             + self.FILLED2.replace(b"\r\n", b"\n"), self.UPPER + self.UPPER2),
            ("CR-only lines", 2, self.FILLED.replace(b"\r\n", b"\r")
             + self.FILLED2.replace(b"\r\n", b"\r"), self.UPPER + self.UPPER2),
            ("a Ctrl-Z tail", 2, self.FILLED + self.FILLED2 + b"\x1a" + b"junk\r\n" * 3,
             self.UPPER + self.UPPER2),
            ("extra empty lines", 3, self.FILLED + self.FILLED2 + b"\r\n\r\n",
             "Input past end of file"),
            ("a line of 1 MiB", 1, big, big.upper()),
            ("bytes 0 in texts", 1, self.FILLED.replace(b"ab", b"a\0b\0"), self.UPPER),
            ("an unterminated quoted field", 2, b'"ab","","","c","r', "Input past end of file"),
            ("a number beyond single precision", 1, self.FILLED.replace(b",1,", b",1E+39,"),
             "Overflow"),
            ("minus zero", 1, self.FILLED.replace(b",1,", b",-0,"),
             self.UPPER.replace(b",1,", b",0,")),
            ("the smallest float", 1, self.FILLED.replace(b",1,", b",1E-45,"),
             self.UPPER.replace(b",1,", b",1.401298E-45,")),
            ("text where a number is due", 1, self.FILLED.replace(b",1,", b",one,"),
             self.UPPER.replace(b",1,", b",0,")),
            ("longer than the slot count", 1, self.FILLED + self.FILLED2, self.UPPER),
            ("a folder named ZAZADE.DAT", 1, None, "Path/File access error"),
        ]
        for what, slots, data, after in cases:
            with self.subTest(what):
                self.write("USED.DAT", b'1,0,"PLAYER",%d,0,0,0\r\n' % slots)
                if data is None:
                    os.unlink(self.path("ZAZADE.DAT"))
                    os.mkdir(self.path("ZAZADE.DAT"))
                else:
                    self.write("ZAZADE.DAT", data)
                t = self.start()
                t.wait_for(is_menu, "the main menu")
                t.keys("a")
                if isinstance(after, bytes):
                    deadline = time.monotonic() + 20
                    while self.read("ZAZADE.DAT") != after:
                        self.assertLess(time.monotonic(), deadline,
                                        "the file: %r" % self.read("ZAZADE.DAT")[:200])
                        time.sleep(0.02)
                    self.assertEqual(t.leave(), 0)
                else:
                    t.wait_text(after + " in module VRXU")
                    if data is not None:
                        self.assertEqual(self.read("ZAZADE.DAT"), data)
                    else:
                        os.rmdir(self.path("ZAZADE.DAT"))
                        self.write("ZAZADE.DAT", b"")
                t.close()
                self.assertEqual([n for n in os.listdir(self.folder)
                                  if n.startswith(".ZAZADE")], [])

    def test_game_state_files(self):
        cases = [
            ("text where numbers are due", b'x,y,"P",3,z,,"7"\r\n', b'0,0,"P",3,0,0,0\r\n'),
            ("a number beyond single precision", b'1,0,"P",3,0,0,-1E+39\r\n', "Overflow"),
            # LF ends no number: the whole file is one field, and the second is missing
            ("one value per line, LF only", b'1\n2\n"P"\n3\n4\n5\n6\n',
             "Input past end of file"),
        ]
        for what, data, after in cases:
            with self.subTest(what):
                self.write("USED.DAT", data)
                t = self.start()
                if isinstance(after, bytes):
                    t.wait_for(is_menu, "the main menu")
                    t.keys("x")
                    self.assertEqual(t.exit_status(), 0)
                    self.assertEqual(self.read("USED.DAT"), after)
                else:
                    t.wait_text(after + " in module VRXU")
                    self.assertEqual(self.read("USED.DAT"), data)
                t.close()

    def test_help_text_holding_escape_sequences_reaches_the_screen_as_glyphs(self):
        self.write("VRXHU.DAT", b'0,"\x1b]0;PWNED\x07\x1b[31mRED\x1b[2J"\r\n')
        editor = PtyEditor(self.folder)
        try:
            editor.read_until(b"Make Selection")
            editor.send(b"h")
            sent = editor.read_until(b"End of Help")
        finally:
            editor.kill()
        self.assertIn("\u2190]0;PWNED".encode(), sent)
        for raw in (b"\x1b]0;PWNED", b"\x1b[31mRED"):  # code 7 only rings the bell
            self.assertNotIn(raw, sent)
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("h")
        screen = t.wait_text("End of Help")
        # Esc is shown as its glyph; the bell (code 7) rings instead of being shown.
        self.assertEqual(screen.text(4)[4:25], "\u2190]0;PWNED\u2190[31mRED\u2190[2J")


class HostileSurroundings(Journey):
    """What the editor meets outside its own screens: locales, odd files, missing
    terminals, signals, other programs writing on the terminal."""

    def test_numbers_keep_their_bytes_in_a_comma_locale(self):
        if shutil.which("localedef") is None:
            self.skipTest("localedef is missing")
        locales = tempfile.mkdtemp(prefix="vrxu-locale-")
        self.addCleanup(shutil.rmtree, locales, True)
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                        os.path.join(locales, "de_DE.UTF-8")], capture_output=True)
        self.write("USED.DAT", b'1,0,"PLAYER",20,0,2.5,-3\r\n')
        t = self.start(env={"LC_ALL": "de_DE.UTF-8", "LOCPATH": locales})
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.read("USED.DAT"), b'1,0,"PLAYER",20,0,2.5,-3\r\n')

    def test_it_refuses_to_run_where_it_cannot_show_its_screen_or_read_its_keys(self):
        cases = [
            ("EDITOR < /dev/null", "standard input is not a terminal"),
            ("EDITOR <&-", "standard input is not a terminal"),
            ("EDITOR > out.txt", "standard output is not a terminal"),
            ("env -u TERM EDITOR", "TERM is not set: set it to the type of your terminal, "
                                   "for example TERM=xterm-256color"),
            ("TERM=vrxu-none EDITOR", "no description of the terminal TERM=vrxu-none is "
                                      "installed: install the terminal descriptions"),
            ("TERM=dumb EDITOR", "the terminal TERM=dumb cannot place the cursor"),
        ]
        before = self.snapshot()
        for script, words in cases:
            with self.subTest(script):
                t = self.shell(script + " 2> err.txt; s=$?; stty -a > stty.txt; exit $s")
                self.assertEqual(t.exit_status(), 1)
                with open(self.path("err.txt")) as f:
                    lines = f.read().split("\n")
                self.assertEqual(len(lines), 2, lines)  # one line, then the line end
                self.assertTrue(lines[0].startswith("vrxu: "), lines[0])
                self.assertIn(words, lines[0])
                self.assertIn("icanon", self.modes())
                self.assertIn("echo", self.modes())
                t.close()
        for name in ("err.txt", "stty.txt", "out.txt"):
            if os.path.exists(self.path(name)):
                os.unlink(self.path(name))
        self.assertEqual(self.snapshot(), before)

    def test_lines_and_columns_do_not_override_the_window(self):
        t = self.start(env={"LINES": "10", "COLUMNS": "40"})
        t.wait_for(is_menu, "the main menu in the real window size")

    def test_keys_are_not_acted_on_while_the_window_is_too_small(self):
        before = self.snapshot()
        t = self.start(width=70, height=24)
        t.wait_text("Please make the window at least 80 x 24")
        for key in ("h", "Enter", "x"):
            t.keys(key)
        time.sleep(0.3)
        t.resize(80, 25)
        t.wait_for(is_menu, "the menu, untouched by the keys typed blind")
        self.assertFalse(os.path.exists(t.status_file))
        self.assertEqual(self.snapshot(), before)
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)

    def test_signals_that_end_the_editor_restore_the_terminal(self):
        for name in ("QUIT", "PIPE", "ABRT", "USR1", "ALRM", "TERM", "HUP", "INT"):
            with self.subTest(name):
                number = getattr(signal, "SIG" + name)
                t = self.shell("ulimit -c 0; echo before; EDITOR; s=$?; stty -a > stty.txt; "
                               "exit $s")
                t.wait_for(is_menu, "the main menu")
                os.kill(t.editor_pid(), number)
                self.assertEqual(t.exit_status(), 128 + number)
                screen = t.wait_text("before")  # the normal screen is back
                self.assertIsNone(screen.find("VERBISCAPE"))
                self.assertIn("icanon", self.modes())
                self.assertIn("echo", self.modes())
                self.assertTrue(t.cursor_shown())
                t.close()

    def test_a_signal_ignored_at_start_stays_ignored(self):
        # As under nohup, or after trap '' in a shell: the editor goes on.
        for name in ("HUP", "TERM", "INT"):
            with self.subTest(name):
                t = self.shell("trap '' %s; exec EDITOR" % name)
                t.wait_for(is_menu, "the main menu")
                os.kill(t.editor_pid(), getattr(signal, "SIG" + name))
                time.sleep(0.3)
                self.assertFalse(os.path.exists(t.status_file))
                t.keys("F1")  # the menu still takes keys
                t.wait_for(is_menu, "the menu after the ignored signal")
                t.keys("x")
                self.assertEqual(t.exit_status(), 0)
                t.close()

    def test_a_signal_during_the_report_keeps_its_line(self):
        os.unlink(self.path("USED.DAT"))
        t = self.shell("EDITOR 2> err.txt; s=$?; stty -a > stty.txt; exit $s")
        t.wait_text("Hit any key to return to system")
        os.kill(t.editor_pid(), signal.SIGQUIT)
        self.assertEqual(t.exit_status(), 128 + signal.SIGQUIT)
        with open(self.path("err.txt")) as f:  # the shell may add a line of its own
            self.assertEqual(f.read().split("\n")[0], "vrxu: USED.DAT: File not found")
        self.assertIn("icanon", self.modes())

    def test_a_cleared_screen_repaints_what_other_programs_wrote(self):
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        tty = t.tmux("display", "-p", "#{pane_tty}").strip()
        with open(tty, "w") as f:
            f.write("\r\nBroadcast message from root\r\n")
        t.wait_text("Broadcast message")
        t.keys("F1")  # ignored: the menu draws itself from a cleared screen
        t.wait_for(is_menu, "the menu without the message")

    def test_leaving_clears_a_terminal_without_an_alternate_screen(self):
        t = self.start(env={"TERM": "vt100"})
        t.wait_text("Make Selection")
        t.keys("x")
        screen = t.wait_text("The main game would start now")
        self.assertIsNone(screen.find("VERBISCAPE"))
        self.assertIsNone(screen.find("Make Selection"))
        self.assertEqual(t.exit_status(), 0)

    def test_a_file_too_large_to_hold_is_a_report(self):
        with open(self.path("ZAZADE.DAT"), "wb") as f:
            f.truncate(1 << 29)  # half a gigabyte of nothing, in a memory of 200 megabytes
        puzzles = os.stat(self.path("ZAZADE.DAT"))
        os.rename(self.path("ZAZADE.DAT"), self.path(".big"))  # the snapshot reads all else
        before = self.snapshot()
        os.rename(self.path(".big"), self.path("ZAZADE.DAT"))
        t = self.shell("ulimit -v 200000; EDITOR 2> err.txt")
        t.wait_for(is_menu, "the main menu")
        t.keys("a")
        t.wait_text("Out of memory in module VRXU")
        self.assertEqual(t.end_report(), 1)
        with open(self.path("err.txt")) as f:
            self.assertEqual(f.read(), "vrxu: ZAZADE.DAT: Out of memory\n")
        os.unlink(self.path("err.txt"))
        after = os.stat(self.path("ZAZADE.DAT"))
        self.assertEqual((after.st_ino, after.st_size, after.st_mtime_ns),
                         (puzzles.st_ino, puzzles.st_size, puzzles.st_mtime_ns))
        os.unlink(self.path("ZAZADE.DAT"))
        self.assertEqual(self.snapshot(), before)

    def test_a_data_file_that_is_a_terminal_is_refused(self):
        os.unlink(self.path("USED.DAT"))
        os.symlink("/dev/tty", self.path("USED.DAT"))
        t = self.start()
        t.wait_text("Path/File access error in module VRXU")
        self.assertEqual(t.end_report(), 1)

    def test_no_color_means_no_colour_and_prompts_in_reverse_video(self):
        t = self.start(env={"NO_COLOR": "1"})
        t.wait_for(is_menu, "the main menu")
        t.keys("a")
        t.wait_for(lambda s: s.cell(7, 35)[0] == "\u2588", "the clue field")
        t.keys("Enter")
        t.literal("@")
        t.wait_text("Invalid Character")
        raw = t.tmux("capture-pane", "-p", "-e").split("\n")
        for line in raw:
            for params in SGR.findall(line):
                for code in (int(p) for p in params.split(";") if p):
                    self.assertFalse(30 <= code <= 49 or 90 <= code <= 107, (code, line))
        self.assertIn("\x1b[7mInvalid Character", raw[20])

    def test_help_and_version_touch_nothing(self):
        before = self.snapshot()
        for argument, start in (("--help", "usage: vrxu "), ("--version", "vrxu 1.")):
            result = subprocess.run([ARGS.vrxu, argument], cwd=self.folder, capture_output=True,
                                    stdin=subprocess.DEVNULL, text=True)
            self.assertEqual(result.returncode, 0)
            self.assertTrue(result.stdout.startswith(start), result.stdout)
            self.assertEqual(result.stderr, "")
        # Other arguments beside an option are ignored.
        result = subprocess.run([ARGS.vrxu, "--help", "more"], cwd=self.folder,
                                capture_output=True, stdin=subprocess.DEVNULL, text=True)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("usage: vrxu "))
        self.assertEqual(self.snapshot(), before)


def main():
    global ARGS, SOCKETS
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
    SOCKETS = tempfile.mkdtemp(prefix="vrxu-tmux-")
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    finally:
        shutil.rmtree(SOCKETS, ignore_errors=True)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
