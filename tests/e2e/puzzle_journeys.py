"""The add, change and clear-all runs, and files that hold what no run writes."""

import os
import time

from harness import (is_menu, Journey, blank_records, record, PtyEditor)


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
