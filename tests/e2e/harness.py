"""The harness of the end-to-end journeys: the real vrxu binary in a real terminal
(tmux) or a pseudo-terminal of its own, in a temporary copy of a game folder, and the
screen as the terminal shows it. Every wait polls the screen with a deadline."""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import types
import unittest

# The programs under test and the folder of the tmux servers' sockets, set by
# configure() before any journey starts.
ARGS = types.SimpleNamespace(vrxu=None, keyprobe=None, demo=None, sockets=None,
                             failing_writes=None, dos_program=None)


def configure(vrxu, keyprobe, demo, sockets, failing_writes, dos_program=""):
    ARGS.vrxu, ARGS.keyprobe, ARGS.demo, ARGS.failing_writes = (
        os.path.abspath(p) for p in (vrxu, keyprobe, demo, failing_writes))
    ARGS.sockets = sockets
    ARGS.dos_program = os.path.abspath(dos_program) if dos_program else ""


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
        self.socket = os.path.join(ARGS.sockets, "t%d" % Terminal.count)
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

    def cursor_place(self):
        """Where the terminal's cursor stands: row and column, from 1."""
        x, y = self.tmux("display", "-p", "#{cursor_x},#{cursor_y}").strip().split(",")
        return int(y) + 1, int(x) + 1

    def tty(self):
        return self.tmux("display", "-p", "#{pane_tty}").strip()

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

    def start(self, command=None, cwd=None, **kwargs):
        t = Terminal(command or [ARGS.vrxu], cwd or self.folder, **kwargs)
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

    def write_anew(self, name, data):
        """The bytes as a new file under `name`. An editor killed between making its
        backup and putting the new file in place leaves both names on the old file (the
        backup is its second name): writing through one name would change the other."""
        if os.path.lexists(self.path(name)):
            os.unlink(self.path(name))
        self.write(name, data)

    def game(self, slots, *records, position=0, env=None):
        """The editor started over a game of `slots` slots and these records, at its menu."""
        self.write("USED.DAT", b'1,%d,"PLAYER",%d,0,0,0\r\n' % (position, slots))
        self.write("ZAZADE.DAT", b"".join(records))
        t = self.start(env=env)
        t.wait_for(is_menu, "the main menu")
        return t

    def clear_all(self, t, shown="the menu after clearing"):
        """C and y at the menu, and the menu again once the puzzles are erased."""
        t.keys("c")
        t.wait_text("Erase all user puzzles?  y/n")
        t.keys("y")
        t.wait_for(is_menu, shown)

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


def blank_records(count):
    return b"".join(b'"","","","","",%d,""\r\n' % n for n in range(1, count + 1))


def record(line1="", line2="", line3="", clue="", response="", number=1):
    return b'"%s","%s","%s","%s","%s",%d,""\r\n' % (
        line1.encode(), line2.encode(), line3.encode(), clue.encode(), response.encode(), number)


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
