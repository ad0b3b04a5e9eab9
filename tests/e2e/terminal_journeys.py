"""The terminal: what reaches the screen, the keys that arrive, the modes and
colours given back, and the surroundings the editor starts in."""

import os
import sys
import shutil
import signal
import subprocess
import tempfile
import time

from harness import (ARGS, YELLOW, LIGHT_RED, SGR, is_menu, Journey, record, PtyEditor)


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
                # A question without a block: right after it, where the answer goes.
                self.assertEqual(t.cursor_place(), (21, 47))
                t.keys("n")
                t.wait_for(is_menu, "the menu after the run")
                t.keys("c")
                t.wait_text("Erase all user puzzles?  y/n")
                self.assertEqual(t.cursor_place(), (10, 53))
                t.keys("n")
                t.wait_for(is_menu, "the menu")
                t.close()

    def test_a_repaint_starts_from_plain_attributes_whatever_another_program_set(self):
        for name, env in (("vt100", {"TERM": "vt100"}), ("vt220", {"TERM": "vt220"}),
                          ("NO_COLOR", {"NO_COLOR": "1"})):
            with self.subTest(name):
                t = self.game_on(env, record(number=1))
                with open(t.tty(), "w") as f:
                    f.write("\x1b[31mBroadcast message from root")  # and red it stays
                t.wait_text("Broadcast message")
                t.keys("C-l")
                screen = t.wait_for(lambda s: s.find("Broadcast") is None and is_menu(s),
                                    "the menu repainted")
                for row, column in ((2, 33), (7, 25), (22, 30)):
                    self.assertIn(screen.cell(row, column)[1], (None, 39), (name, row, column))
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

    def test_a_paste_is_text_on_terminals_whose_description_lacks_the_paste_mode(self):
        # screen and linux descriptions lack BE and BD; the terminal around them (tmux)
        # still marks pastes once the editor asks it to.
        for term in ("screen-256color", "linux"):
            with self.subTest(term):
                t = self.game(2, record("a", number=1), record(number=2), env={"TERM": term})
                self.paste(t, "cry me a river")  # C, then y: every puzzle erased, once
                time.sleep(0.3)
                t.wait_for(is_menu, "the menu, untouched by the paste")
                self.assertEqual(self.read("ZAZADE.DAT"), record("a", number=1) + record(number=2))
                t.keys("a")
                t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
                self.paste(t, "cry me a river")
                screen = t.wait_for(lambda s: s.is_block(7, 49), "the pasted clue")
                self.assertEqual(screen.text(7)[34:48], "CRY ME A RIVER")
                self.type_fields(t, None, "b", None, None, None)
                t.wait_for(is_menu, "the menu after the run")
                self.assertEqual(self.read("ZAZADE.DAT"),
                                 record("A", number=1) +
                                 record("    B    ", clue="CRY ME A RIVER", number=2))
                t.keys("x")
                self.assertEqual(t.exit_status(), 0)
                t.close()

    def test_keys_that_are_no_characters_store_nothing(self):
        t = self.game(2, record(number=1), record("a", number=2))
        t.keys("a")
        t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
        t.literal("ab")
        t.wait_for(lambda s: s.is_block(7, 37), "two letters typed")
        t.keys("Escape")  # to cancel, as players press it: refused
        screen = t.wait_text("Invalid Character")
        self.assertEqual(screen.find("Invalid Character"), (21, 30))
        self.assertTrue(screen.is_block(7, 37), screen.dump())
        t.literal("c")  # the next key blanks the message line
        t.wait_for(lambda s: s.find("Invalid Character") is None and s.is_block(7, 38), "c typed")
        t.literal("\u20ac")  # the euro sign: code page 437 has no glyph for it
        t.wait_text("Invalid Character")
        t.literal("\u263a")  # a glyph of the code page, as a character: kept as its byte
        t.wait_for(lambda s: s.is_block(7, 39) and s.find("Invalid Character") is None,
                   "the smiling face typed")
        self.type_fields(t, None, "x", None, None, None)
        t.wait_text("Add More Puzzles?  y/n")
        t.keys("n")
        t.wait_for(is_menu, "the menu after the run")
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("    X    ", clue="ABC\x01", number=1) + record("A", number=2))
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

    def test_a_terminal_that_fails_to_be_written_is_a_hang_up(self):
        # Writes to the terminal fail with an I/O error (the library loaded into the
        # editor makes them so once the file exists), as when the terminal goes away.
        trigger = self.path("fail-now")
        t = self.game(2, record(number=1), record(number=2),
                      env={"LD_PRELOAD": ARGS.failing_writes, "VRXU_FAIL_WRITES": trigger})
        t.keys("a")
        t.wait_for(lambda s: s.is_block(7, 35), "the clue field")
        self.type_fields(t, "kept", "ab", None, None)
        t.literal("yes")
        t.wait_for(lambda s: s.is_block(18, 38), "the response typed")
        open(trigger, "w").close()
        t.keys("Enter")  # the puzzle is saved; the question can no longer be drawn
        self.assertEqual(t.exit_status(timeout=5), 129)
        os.unlink(trigger)
        self.assertEqual(self.read("ZAZADE.DAT"),
                         record("   AB    ", clue="KEPT", response="YES", number=1) +
                         record(number=2))

    def test_the_first_frame_writes_each_cell_once(self):
        sizes = {}
        for term in ("tmux-256color", "screen", "ansi", "xterm-256color"):
            editor = PtyEditor(self.folder, {"TERM": term})
            sent = editor.read_until(b"Make Selection")
            sent += editor.read_for(0.3)
            editor.send(b"x")
            editor.wait()
            sizes[term] = len(sent)
            # A cell of the 25 x 80 screen is one byte at least; written twice, over 4000.
            self.assertLess(len(sent), 2 * 25 * 80 * 0.6, term)
        print("\n  bytes of the first frame: %s" % sizes, file=sys.stderr)

    def test_outside_a_utf8_locale_no_8_bit_byte_is_sent(self):
        for term in ("ansi", "linux", "xterm-256color", "vt100"):
            with self.subTest(term):
                editor = PtyEditor(self.folder, {"TERM": term, "LC_ALL": "C"})
                sent = editor.read_until(b"Make Selection")
                sent += editor.read_for(0.2)
                self.assertEqual([b for b in sent if b >= 0x80], [], term)
                editor.send(b"x")
                self.assertEqual(editor.wait(), 0)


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
        # An argument of its own beside an option is a usage error.
        result = subprocess.run([ARGS.vrxu, "--help", "more"], cwd=self.folder,
                                capture_output=True, stdin=subprocess.DEVNULL, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, "vrxu: unexpected argument more (--help takes no other "
                                        "argument)\nTry 'vrxu --help'.\n")
        self.assertEqual(self.snapshot(), before)
