"""Around the editor: the DOS game started in DOSBox after it, a DOS emulator of the
player's own, and the change run opened at a slot."""

import os
import shutil
import tempfile

from harness import ARGS, Journey, is_menu


class Handover(Journey):
    """The main game program as a DOS program: X hands the player over to DOSBox."""

    def setUp(self):
        super().setUp()
        self.home = tempfile.mkdtemp(prefix="vrxu-home-")  # where DOSBox keeps its settings
        # DOSBox without a display or a sound card.
        self.dos_env = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
                        "HOME": self.home}

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.home, ignore_errors=True)

    def dos_game(self):
        """The DOS program as VRX.EXE, as copied from a DOS disk: no execute bit."""
        if not ARGS.dos_program:
            self.skipTest("no DOS program: nasm is needed to assemble tests/dos/seen.asm "
                          "(make test installs it)")
        os.unlink(self.path("VRX.EXE"))
        shutil.copyfile(ARGS.dos_program, self.path("VRX.EXE"))
        os.chmod(self.path("VRX.EXE"), 0o644)

    def change_the_first_clue(self, t, clue):
        t.wait_for(is_menu, "the main menu")
        t.keys("b")
        t.wait_text("Change this puzzle?  y/n")
        t.keys("y")
        t.wait_for(lambda s: s.cell(7, 35)[0] == "\u2588", "the clue field")
        t.literal(clue)
        t.keys("Enter", "Enter", "Enter", "Enter", "Enter")
        t.wait_text("Change More Puzzles?  y/n")
        t.keys("n")
        t.wait_for(is_menu, "the menu after the change run")

    def test_a_dos_game_starts_in_dosbox_and_sees_the_game_state_written(self):
        self.dos_game()
        if shutil.which("dosbox-x") is None and shutil.which("dosbox") is None:
            self.skipTest("DOSBox is not installed (make test installs the dosbox package)")
        t = self.start(env=self.dos_env)
        self.change_the_first_clue(t, "a dos test")
        t.keys("x")
        self.assertEqual(t.exit_status(timeout=60), 0)
        # The DOS program ran in DOSBox, from the game folder as drive C:, and copied the
        # USED.DAT that the editor wrote on the way out.
        self.assertEqual(self.read("SEEN.TXT"), self.read("USED.DAT"))
        self.assertEqual(self.read("USED.DAT"), b'1,0,"PLAYER",20,0,0,0\r\n')
        self.assertIn(b'"A DOS TEST"', self.read("ZAZADE.DAT").split(b"\r\n")[0])

    def test_without_an_emulator_the_line_says_what_to_install(self):
        self.dos_game()
        # A PATH with what the terminal's own shell needs, and no emulator.
        bin_dir = tempfile.mkdtemp(prefix="vrxu-bin-")
        try:
            for program in ("sh", "sleep", "env"):
                os.symlink(shutil.which(program), os.path.join(bin_dir, program))
            t = self.start(env=dict(self.dos_env, PATH=bin_dir))
            t.wait_for(is_menu, "the main menu")
            t.keys("x")
            self.assertEqual(t.exit_status(), 1)
            # (The line, 98 characters, wraps at the terminal's 80.)
            screen = t.wait_text("vrxu: VRX.EXE is a DOS program: install DOSBox (the dosbox "
                                 "package), or set VRXU")
            self.assertEqual(screen.text(2).rstrip(), "_DOS to the command that runs it")
            self.assertEqual(self.read("USED.DAT"), b'1,0,"PLAYER",20,0,0,0\r\n')
        finally:
            shutil.rmtree(bin_dir, ignore_errors=True)

    def test_vrxu_dos_names_the_emulator_and_gets_the_programs_path(self):
        self.dos_game()
        recorder = self.path("record-args")
        with open(recorder, "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done > args.txt\n')
        os.chmod(recorder, 0o755)
        t = self.start(env=dict(self.dos_env, VRXU_DOS="%s  -fast\t--quiet" % recorder))
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(self.read("args.txt").decode().splitlines(),
                         ["-fast", "--quiet", os.path.realpath(self.path("VRX.EXE"))])


class ChangeBySlot(Journey):
    """vrxu --change N: the change run opened at a slot."""

    def test_the_change_run_starts_at_the_slot_named(self):
        before = self.read("ZAZADE.DAT").split(b"\r\n")
        t = self.start([ARGS.vrxu, "--change", "5"])
        screen = t.wait_text("Change this puzzle?  y/n")
        self.assertIsNotNone(screen.find("My Puzzle Number  6  of  20 "))  # the next filled
        t.keys("n")
        t.wait_text("Change More Puzzles?  y/n")
        t.keys("n")
        t.wait_for(is_menu, "the main menu after the run")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        after = self.read("ZAZADE.DAT").split(b"\r\n")
        self.assertEqual(after[:3], before[:3])

    def test_a_slot_past_the_slot_count_is_a_usage_error(self):
        t = self.start([ARGS.vrxu, "--change", "21"])
        self.assertEqual(t.exit_status(), 2)
        t.wait_text("vrxu: --change needs the number of a slot, from 1 to 20, the slot count")
        t.wait_text("Try 'vrxu --help'.")
