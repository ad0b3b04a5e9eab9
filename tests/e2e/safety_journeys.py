"""Nothing a player finishes is lost: kills, hang-ups, signals, a second editor,
and the one level of undo."""

import os
import signal
import sys
import time

from harness import (ARGS, shell_quote, is_menu, Journey, blank_records, record, PtyEditor)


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
        self.clear_all(t)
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

    def test_a_shifted_puzzle_file_is_never_written_over(self):
        # A blank line left in the middle by a text editor, and a closing quote deleted:
        # the records after them would be read shifted and written so.
        demo = self.read("ZAZADE.DAT").split(b"\r\n")
        blank_line = b"\r\n".join(demo[:4] + [b""] + demo[4:])
        lost_quote = b"\r\n".join(demo[:1] + [demo[1].replace(b'"   MIND  "', b'"   MIND  ')] +
                                   demo[2:])
        cases = [("a blank line, and an add run", blank_line, "a", 5,
                  "the line is blank, and its line end ends a field"),
                 ("a missing quote, and a change run", lost_quote, "b", 2,
                  "a double quote is probably missing, or one too many")]
        for what, data, key, line, cause in cases:
            with self.subTest(what):
                self.write("ZAZADE.DAT", data)
                before = self.snapshot()
                t = self.start()
                t.wait_for(is_menu, "the main menu")
                t.keys(key)
                screen = t.wait_text("Hit any key to return to system")
                self.assertIsNotNone(screen.find("Bad record number in module VRXU"))
                self.assertIsNone(screen.find("My Puzzle Number"))
                self.assertEqual(t.end_report(), 1)
                self.assertEqual(self.snapshot(), before)
                t.close()
                # The line on standard error names the file, the line and the cause.
                t = self.shell("EDITOR 2> err.txt", env={"TERM": "xterm-256color"})
                t.wait_for(is_menu, "the main menu")
                t.keys(key)
                t.wait_text("Hit any key to return to system")
                t.end_report()
                with open(self.path("err.txt"), "rb") as f:
                    err = f.read().decode()
                os.unlink(self.path("err.txt"))
                self.assertTrue(err.startswith("vrxu: ZAZADE.DAT:%d: Bad record number: %s"
                                               % (line, cause)), err)
                self.assertIn("vrxu --check", err)
                self.assertEqual(self.snapshot(), before)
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
        self.clear_all(first, "the first editor's menu after clearing")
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


class Backup(Journey):
    """ZAZADE.BAK, one level of undo."""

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
        self.clear_all(t)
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
        self.clear_all(t)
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
        self.clear_all(t, "the menu after clearing again")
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
        self.clear_all(t)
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
            self.write_anew("ZAZADE.DAT", old)
            self.write_anew("ZAZADE.BAK", earlier)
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
