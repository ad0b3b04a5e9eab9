#!/usr/bin/env python3
"""Figures for the editor in a pseudo-terminal: the time to the first menu, the CPU
time and wake-ups while it waits for a key, and the bytes it sends to the terminal
for a key. It prints figures and asserts nothing.

    python3 bench/terminal_bench.py build/vrxu demo
"""

import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import fcntl
import time


def read_until(fd, needle, timeout=5.0):
    data = b""
    deadline = time.monotonic() + timeout
    while needle not in data and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                data += os.read(fd, 65536)
            except OSError:
                break
    return data


def quiet_read(fd, quiet=0.3):
    """Everything the program sends until it is quiet for `quiet` seconds."""
    data = b""
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return data
        data += os.read(fd, 65536)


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


def main():
    vrxu, demo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = tempfile.mkdtemp(prefix="vrxu-bench-")
    for name in os.listdir(demo):
        shutil.copy2(os.path.join(demo, name), folder)
    started = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update({"TERM": "xterm-256color", "LC_ALL": "C.UTF-8"})
        for name in ("LINES", "COLUMNS", "ESCDELAY"):
            os.environ.pop(name, None)
        os.execv(vrxu, [vrxu])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    first = read_until(fd, "Make Selection".encode())
    print("first menu drawn after   %6.1f ms (%d bytes)"
          % ((time.monotonic() - started) * 1000, len(first)))
    quiet_read(fd)

    ticks, waking = cpu_ticks(pid), switches(pid)
    time.sleep(3)
    hz = os.sysconf("SC_CLK_TCK")
    print("waiting 3 s for a key:   %6.1f ms CPU, %d wake-ups"
          % ((cpu_ticks(pid) - ticks) * 1000.0 / hz, switches(pid) - waking))

    for name, key in [("Enter at the menu", b"\r"), ("an arrow at the menu", b"\x1bOA"),
                      ("H: the help page", b"h"), ("Enter: the next page", b"\r"),
                      ("Esc at a help page", b"\x1b")]:
        os.write(fd, key)
        print("%-24s %6d bytes" % (name + ":", len(quiet_read(fd))))
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
