#!/usr/bin/env python3
"""Figures for the whole editor in an 80 x 25 pseudo-terminal, each printed beside its
anchor and the ratio, all measured in one run:

- start-up to the first complete menu frame, beside GNU nano starting on a new file;
- bytes sent per character typed into the clue field (median over 40 characters),
  beside nano typing the same characters, also with TERM=xterm, linux and screen (8
  colours) and in the C locale; a menu redraw after an ignored key, beside the first frame;
- CPU time and wake-ups over 5 idle seconds at the menu, in a field and at each y/n
  question;
- the add run over 16,383 slots, every field at its full length (only the last one
  free: the key A to its puzzle screen, plus the last Enter to the redrawn menu),
  beside the copy floor: the same file read, written, flushed and renamed by a minimal
  program;
- the save after each puzzle over 16,383 slots: from the Enter that ends a puzzle to
  its question on the screen, beside the copy floor;
- peak resident memory with 16,383 slots, and over a file with every field at its
  full length.

It prints figures and asserts nothing, and installs nothing: where nano is missing,
its figures are left out, with a line that says how to install it.

    python3 bench/terminal_bench.py build/vrxu
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

SLOTS = 16383
IDLE_SECONDS = 5
TYPED = "The quick brown fox jumps over a lazy dog"[:40]
ENV = {"TERM": "xterm-256color", "LC_ALL": "C.UTF-8"}


class Pty:
    """A program in an 80 x 25 pseudo-terminal, and what it sends."""

    def __init__(self, argv, cwd, env=None):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            for name in ("LINES", "COLUMNS", "ESCDELAY"):
                os.environ.pop(name, None)
            os.environ.update(ENV)
            os.environ.update(env or {})
            os.execvp(argv[0], argv)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.data = b""

    def read_until(self, needles, timeout=30.0):
        """Reads until every needle has arrived; returns the time it took."""
        start = time.monotonic()
        got = b""
        deadline = start + timeout
        while not all(n in got for n in needles):
            if time.monotonic() > deadline:
                raise RuntimeError("timed out waiting for %r; got %r" % (needles, got[-300:]))
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                chunk = os.read(self.fd, 65536)
                got += chunk
        self.data += got
        return time.monotonic() - start

    def quiet(self, quiet=0.15):
        """Everything sent until the program is quiet for `quiet` seconds."""
        got = b""
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return got
            got += os.read(self.fd, 65536)

    def send(self, data):
        os.write(self.fd, data)

    def cpu_and_wakeups(self, seconds):
        ticks, waking = cpu_ticks(self.pid), switches(self.pid)
        time.sleep(seconds)
        hz = os.sysconf("SC_CLK_TCK")
        return (cpu_ticks(self.pid) - ticks) / hz, switches(self.pid) - waking

    def peak_memory_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def switches(pid):
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def record(line="", number=1, clue="", response=""):
    return b'"%s","%s","%s","%s","%s",%d,""\r\n' % (
        line.encode(), line.encode(), line.encode(), clue.encode(), response.encode(), number)


def game_folder(slots, records):
    folder = tempfile.mkdtemp(prefix="vrxu-bench-")
    with open(os.path.join(folder, "USED.DAT"), "wb") as f:
        f.write(b'1,0,"PLAYER",%d,0,0,0\r\n' % slots)
    with open(os.path.join(folder, "ZAZADE.DAT"), "wb") as f:
        f.write(b"".join(records))
    with open(os.path.join(folder, "VRXHU.DAT"), "wb") as f:
        f.write(b'0,"Help"\r\n')
    return folder


MENU_DONE = [b"Exit to Main Menu", b"Make Selection", "\u2588".encode()]


def start_editor(vrxu, folder):
    p = Pty([vrxu], folder)
    p.read_until(MENU_DONE)
    p.quiet()
    return p


def nano():
    found = shutil.which("nano")
    if found is None:
        print("nano is not installed, so its figures are left out; to see them beside the\n"
              "editor's, install it (on Debian: apt-get install nano) and run this again.\n",
              flush=True)
    return found


def row(name, value, unit, anchor_name=None, anchor=None, goal=None):
    text = "%-46s %10s %-5s" % (name, ("%.4g" % value) if isinstance(value, float) else value,
                               unit)
    if anchor is not None:
        ratio = value / anchor if anchor else float("inf")
        text += "  %-22s %10s %-5s ratio %.2f" % (
            anchor_name, ("%.4g" % anchor) if isinstance(anchor, float) else anchor, unit, ratio)
    if goal:
        text += "  (goal: %s)" % goal
    print(text, flush=True)


def median_starts(commands, folder, runs=21):
    """The median start-up time of each (argv, needles), the runs interleaved so that
    the machine's state weighs on all alike."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, (argv, needles) in enumerate(commands):
            p = Pty(argv, folder)
            p.read_until(needles)
            times[i].append(time.monotonic() - p.started)
            p.stop()
    return [statistics.median(t) for t in times]


def per_key_bytes(p, text):
    sizes = []
    for c in text:
        p.send(c.encode())
        sizes.append(len(p.quiet(0.08)))
    return statistics.median(sizes)


def copy_floor(path):
    """Read, write a new file, flush it, rename it over the old one."""
    start = time.monotonic()
    with open(path, "rb") as f:
        data = f.read()
    temp = path + ".copy"
    fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.write(fd, data)
    os.fsync(fd)
    os.close(fd)
    os.rename(temp, path)
    folder = os.open(os.path.dirname(path), os.O_RDONLY)
    os.fsync(folder)
    os.close(folder)
    return time.monotonic() - start


def main():
    vrxu = os.path.abspath(sys.argv[1])
    folders = []

    def folder_of(slots, records):
        folders.append(game_folder(slots, records))
        return folders[-1]

    small = folder_of(20, [record("WORD", n, "CLUE", "RESP") if n % 2 else record(number=n)
                           for n in range(1, 21)])
    nano_path = nano()

    print("Start-up")
    commands = [([vrxu], MENU_DONE)]
    if nano_path:
        commands.append(([nano_path, "--ignorercfiles", "new.txt"], [b"Help"]))
    starts = median_starts(commands, small)
    if nano_path:
        row("start to the first complete menu frame", starts[0] * 1000, "ms",
            "nano on a new file", starts[1] * 1000, "no slower than nano")
    else:
        row("start to the first complete menu frame", starts[0] * 1000, "ms")

    print("Bytes sent to the terminal")
    p = Pty([vrxu], small)
    p.read_until(MENU_DONE)
    first_frame = len(p.data) + len(p.quiet())
    p.send(b"\x1bOP")  # F1: ignored, the menu redraws from a cleared screen
    redraw = len(p.quiet())
    row("menu redraw after an ignored key", redraw, "B", "the first frame", first_frame,
        "a full repaint, at most the first frame")
    p.send(b"a")
    p.read_until([b"New Clue"])
    p.quiet()
    typed = per_key_bytes(p, TYPED)
    anchor = None
    if nano_path:
        n = Pty([nano_path, "--ignorercfiles", "new.txt"], small)
        n.read_until([b"Help"])
        n.quiet()
        anchor = per_key_bytes(n, TYPED)
        n.stop()
    row("per character typed into the clue field", typed, "B", "nano typing the same",
        anchor, "at most 10, and half of nano's")
    p.stop()
    # The same on descriptions of 8 colours, where bright yellow is bold yellow, and
    # outside UTF-8 (the C locale).
    for term, locale in (("xterm", None), ("linux", None), ("screen", None),
                         ("xterm-256color", "C"), ("linux", "C")):
        env = {"TERM": term}
        if locale:
            env["LC_ALL"] = locale
        setting = "TERM=%s%s" % (term, ", LC_ALL=" + locale if locale else "")
        p = Pty([vrxu], small, env=env)
        p.read_until([b"Make Selection"])
        p.quiet()
        p.send(b"a")
        p.read_until([b"New Clue"])
        p.quiet()
        typed = per_key_bytes(p, TYPED)
        p.stop()
        anchor = None
        if nano_path:
            n = Pty([nano_path, "--ignorercfiles", "new.txt"], small, env=env)
            n.read_until([b"Help"])
            n.quiet()
            anchor = per_key_bytes(n, TYPED)
            n.stop()
        row("  the same with %s" % setting, typed, "B", "nano there", anchor,
            "at most nano's")

    print("Idle for %d s (CPU, wake-ups)" % IDLE_SECONDS)
    # Each step: the keys, what shows that they were taken, and the wait measured there.
    walk = [
        (b"", MENU_DONE, "at the menu"),
        (b"a", [b"New Clue"], "in a field"),
        (b"\r\r\r\r\r", [b"Add More Puzzles?"], "at Add More Puzzles?"),
        (b"n", MENU_DONE, None),
        (b"b", [b"Change this puzzle?"], "at Change this puzzle?"),
        # only what changed reaches the terminal: "Change" stands already
        (b"n", [b"More Puzzles?  y/n"], "at Change More Puzzles?"),
        (b"n", MENU_DONE, None),
        (b"c", [b"Erase all user puzzles?"], "at Erase all user puzzles?"),
    ]
    waits = []
    p = Pty([vrxu], small)
    for keys, shown, name in walk:
        if keys:
            p.send(keys)
        p.read_until(shown)
        p.quiet()
        if name:
            waits.append((name, p.cpu_and_wakeups(IDLE_SECONDS)))
    p.stop()
    for name, (cpu, wakeups) in waits:
        print("  %-30s %6.3f s CPU  %3d wake-ups  (goal: at most 0.01 s and 5)"
              % (name, cpu, wakeups), flush=True)

    print("The add run over %d full-length slots (only the last free)" % SLOTS)
    large = folder_of(SLOTS, [record("ABCDEFGHI", n, "C" * 40, "R" * 40)
                              for n in range(1, SLOTS)] + [record(number=SLOTS)])
    runs, floors, peaks = [], [], []
    for _ in range(9):
        p = start_editor(vrxu, large)
        begin = time.monotonic()
        p.send(b"a")
        p.read_until([("My Puzzle Number  %d" % SLOTS).encode(), b"New Clue"])
        to_screen = time.monotonic() - begin
        p.quiet()
        p.send(b"\r\r\r\r")
        p.read_until([b"New Response"])
        p.quiet()
        begin = time.monotonic()
        p.send(b"\r")
        p.read_until(MENU_DONE)
        runs.append(to_screen + time.monotonic() - begin)
        peaks.append(p.peak_memory_kib())
        p.stop()
        floors.append(copy_floor(os.path.join(large, "ZAZADE.DAT")))
    row("A to the puzzle screen, last Enter to the menu", statistics.median(runs) * 1000, "ms",
        "the copy floor", statistics.median(floors) * 1000, "within 2x the floor")
    row("peak resident memory", max(peaks) / 1024.0, "MiB", goal="at most 6 MiB")

    print("The save after a puzzle over %d slots (the first one free)" % SLOTS)
    records = [record(number=1)] + [record("WORD", n, "A CLUE OF SOME LENGTH", "THE RESPONSE")
                                    for n in range(2, SLOTS + 1)]
    saving = folder_of(SLOTS, records)
    puzzle_file = os.path.join(saving, "ZAZADE.DAT")
    saves, floors = [], []
    for _ in range(9):
        with open(puzzle_file, "wb") as f:
            f.write(b"".join(records))
        p = start_editor(vrxu, saving)
        p.send(b"a")
        p.read_until([b"New Clue"])
        p.quiet()
        p.send(b"\rX\r\r\r")
        p.read_until([b"New Response"])
        p.quiet()
        begin = time.monotonic()
        p.send(b"\r")  # the puzzle is finished: it is saved, then the question comes
        p.read_until([b"Add More Puzzles?"])
        saves.append(time.monotonic() - begin)
        p.stop()
        floors.append(copy_floor(puzzle_file))
    row("the last Enter of a puzzle to its question", statistics.median(saves) * 1000, "ms",
        "the copy floor", statistics.median(floors) * 1000, "within 3x the floor")

    print("Memory at its worst: %d slots, every field at its full length" % SLOTS)
    # The clues in lower case, so that the run's file (upper-cased) differs and is
    # written: a rewrite of the same bytes is skipped.
    full = folder_of(SLOTS, [b'"%s","%s","%s","%s","%s",%d,""\r\n'
                             % (b"ABCDEFGHI", b"JKLMNOPQR", b"STUVWXYZ0", b"c" * 40, b"R" * 40, n)
                             for n in range(1, SLOTS + 1)])
    size = os.path.getsize(os.path.join(full, "ZAZADE.DAT"))
    p = start_editor(vrxu, full)
    at_menu = p.peak_memory_kib()
    before = os.stat(os.path.join(full, "ZAZADE.DAT")).st_mtime_ns
    p.send(b"a")  # every slot filled: the run copies them all and rewrites the file
    deadline = time.monotonic() + 30
    while os.stat(os.path.join(full, "ZAZADE.DAT")).st_mtime_ns == before:
        if time.monotonic() > deadline:
            raise RuntimeError("the file was not rewritten")
        time.sleep(0.01)
    p.send(b"\x1bOP")  # F1: the menu takes keys again once the run is over
    p.read_until(MENU_DONE)
    p.quiet()
    row("peak resident memory at the menu", at_menu / 1024.0, "MiB")
    row("peak resident memory, the add run over %.1f MB" % (size / 1e6),
        p.peak_memory_kib() / 1024.0, "MiB", goal="at most 6 MiB")
    p.stop()

    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
