"""The editor without a terminal: --check, --list, --import, --help and --version."""

import os
import subprocess
import sys
import time

from harness import (ARGS, shell_quote, is_menu, Journey, record)


class CommandLine(Journey):
    """--check, --list and --import: no terminal, the same files as a run."""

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
                         "and the response: written in upper case\n1 warning\n")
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
        self.assertEqual(self.run_option("-h").stdout, self.run_option("--help").stdout)
        # A usage error: one line that says what is wrong, and where to look.
        for arguments, line in ((["--lsit"], b"vrxu: unknown option --lsit\n"),
                                (["--help", "--list"],
                                 b"vrxu: --help and --list cannot be given together\n"),
                                (["--all"], b"vrxu: --all goes with --list\n"),
                                (["--check", "more"],
                                 b"vrxu: unexpected argument more (--check takes no other "
                                 b"argument)\n"),
                                (["--import", "a.tsv", "b.tsv"],
                                 b"vrxu: unexpected argument b.tsv (--import takes one file)\n"),
                                (["-C", "no such folder", "--check"],
                                 b"vrxu: -C no such folder: No such file or directory\n")):
            result = self.run_option(*arguments)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertEqual(result.stdout, b"")
            expected = line if arguments[0] == "-C" else line + b"Try 'vrxu --help'.\n"
            self.assertEqual(result.stderr, expected)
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
        self.assertEqual(result.stdout, b"vrxu: 1 puzzle added (slot 3); 1 other record "
                                        b"rewritten as the editor writes them (slot 4); "
                                        b"ZAZADE.BAK holds the file as it was\n")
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

    def test_a_shifted_puzzle_file_is_named_and_not_imported_over(self):
        demo = self.read("ZAZADE.DAT").split(b"\r\n")
        files = [(b"\r\n".join(demo[:4] + [b""] + demo[4:]), 5,
                  "the line is blank, and its line end ends a field"),
                 (b"\r\n".join(demo[:1] + [demo[1].replace(b'"   MIND  "', b'"   MIND  ')] +
                               demo[2:]), 2,
                  "a double quote is probably missing, or one too many")]
        self.write("table.txt", b"\tbrand\tnew\t\tfrom a table\tyes\n")
        for data, line, cause in files:
            self.write("ZAZADE.DAT", data)
            before = self.snapshot()
            for dry_run in ([], ["--dry-run"]):
                result = self.run_option("--import", "table.txt", *dry_run)
                self.assertEqual(result.returncode, 1)
                self.assertTrue(result.stdout.decode().startswith(
                    "ZAZADE.DAT:%d: error: %s" % (line, cause)), result.stdout)
                self.assertEqual(self.snapshot(), before)
            result = self.run_option("--check")
            self.assertEqual(result.returncode, 1)
            self.assertIn("ZAZADE.DAT:%d: error: %s" % (line, cause), result.stdout.decode())
            result = self.run_option("--list")
            self.assertEqual((result.returncode, result.stdout), (1, b""))
            self.assertIn(b"vrxu --check", result.stderr)
            self.assertEqual(self.snapshot(), before)

    def test_what_a_killed_editor_left_is_removed_at_every_start(self):
        leftovers = [".ZAZADE.DAT.a1B2c3", ".ZAZADE.BAK.Zz9yY8", ".USED.DAT.000000"]
        self.write("table.txt", b"1\t\t\t\t\t\n")
        for arguments in (["--check"], ["--list"], ["--import", "table.txt", "--dry-run"]):
            for name in leftovers:
                self.write(name, b"half a file")
            self.run_option(*arguments)
            self.assertEqual([n for n in leftovers if os.path.exists(self.path(n))], [],
                             arguments)
        # Not while an editor works in the folder: those may be its own.
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        for name in leftovers:
            self.write(name, b"half a file")
        self.run_option("--check")
        self.assertTrue(all(os.path.exists(self.path(n)) for n in leftovers))
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)

    def test_an_endless_table_is_refused_at_the_size_of_the_largest_sound_one(self):
        before = self.snapshot()
        started = time.monotonic()
        result = self.run_option("--import", "/dev/zero")
        self.assertLess(time.monotonic() - started, 10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"vrxu: /dev/zero: larger than 16 MiB, more than any "
                                        b"table of 16,383 puzzles holds\n")
        self.assertEqual(self.snapshot(), before)

    def test_killed_while_importing(self):
        slots = 16383
        old = b"".join(record(number=n) for n in range(1, slots + 1))
        self.write("USED.DAT", b'1,0,"PLAYER",%d,0,0,0\r\n' % slots)
        table = "".join("%d\tline\t\t\tclue %d\tresponse\n" % (n, n)
                        for n in range(1, slots + 1)).encode()
        self.write("table.txt", table)
        outcomes = set()
        for kill in range(30):
            self.write_anew("ZAZADE.DAT", old)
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
