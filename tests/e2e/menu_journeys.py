"""The main menu, the help pages, leaving for the main game program, and the window
it needs."""

import os
import time

from harness import (ARGS, YELLOW, LIGHT_RED, LIGHT_GREEN, DARK_BLUE, shell_quote, MENU, is_menu, Journey)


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
        self.write("VRX.EXE", b"#!/no/such/interpreter\n")
        os.chmod(self.path("VRX.EXE"), 0o755)
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 1)
        t.wait_text("vrxu: cannot start VRX.EXE: No such file or directory")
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
