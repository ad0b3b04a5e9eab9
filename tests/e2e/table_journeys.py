"""Puzzles as people bring them: spreadsheet tables, a friend's set, the slot count,
one pass of findings, tables in any locale, and -C."""

import os
import shutil
import subprocess
import tempfile

from harness import (ARGS, Journey, blank_records, is_menu, record)


class Tables(Journey):
    """--import of the tables players make, --add, --slots, -C, as a player runs them."""

    def run_option(self, *arguments, env=None, stdin=None, cwd=None):
        environment = dict(os.environ, **(env or {}))
        return subprocess.run([ARGS.vrxu] + list(arguments), cwd=cwd or self.folder,
                              env=environment, input=stdin, capture_output=True)

    def puzzle_lines(self):
        return self.read("ZAZADE.DAT").split(b"\r\n")

    def test_a_spreadsheets_csv_and_a_semicolon_table(self):
        self.write("USED.DAT", b'1,0,"PLAYER",4,0,0,0\r\n')
        self.write("ZAZADE.DAT", blank_records(4))
        # As a spreadsheet saves "CSV UTF-8": a byte-order mark, a header of its own
        # wording, quotes around fields with commas, a doubled quote, CR LF.
        self.write("puzzles.csv",
                   "\ufeffSlot,Line 1,Line 2,Line 3,Clue,Response\r\n"
                   "1,mind,over,matter,\"strength of will, not muscle\",yes\r\n"
                   ",cafe,,,\"a \"\"coffee\"\" place, café\",BAR\r\n".encode())
        result = self.run_option("--import", "puzzles.csv")
        self.assertEqual(result.returncode, 1, result.stderr)  # a quote a clue cannot hold
        self.assertEqual(result.stdout,
                         b"puzzles.csv:3: error: the clue holds \"\"\", which a clue or a "
                         b"response cannot take\n1 error\n")
        self.assertEqual(self.read("ZAZADE.DAT"), blank_records(4))
        self.write("puzzles.csv", self.read("puzzles.csv").replace(b'""coffee""', b"coffee"))
        result = self.run_option("--import", "puzzles.csv")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, b"vrxu: 2 puzzles added (slots 1, 2); ZAZADE.BAK holds "
                                        b"the file as it was\n")
        lines = self.puzzle_lines()
        self.assertEqual(lines[0], b'"   MIND  ","   OVER  ","  MATTER ","STRENGTH OF WILL, NOT '
                                   b'MUSCLE","YES",1,""')
        self.assertEqual(lines[1], b'"   CAFE  ","","","A COFFEE PLACE, CAF\x82","BAR",2,""')
        # A semicolon table, as spreadsheets write it where the comma is the decimal mark.
        self.write("liste.csv", "Nummer;Zeile 1;Zeile 2;Zeile 3;Hinweis;Antwort\n"
                                "3;apfel;;;rund, rot;OBST\n".encode())
        result = self.run_option("--import", "liste.csv")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(self.puzzle_lines()[2], b'"  APFEL  ","","","RUND, ROT","OBST",3,""')
        # --list --csv gives a table a spreadsheet opens, and it comes back unchanged.
        listed = self.run_option("--list", "--csv").stdout
        self.assertTrue(listed.startswith(b"\xef\xbb\xbfNUMBER,LINE 1,LINE 2,LINE 3,CLUE,"
                                          b"RESPONSE\r\n"), listed)
        self.assertIn(b'1,"   MIND  ","   OVER  ","  MATTER ","STRENGTH OF WILL, NOT MUSCLE",'
                      b'"YES"\r\n', listed)
        self.write("again.csv", listed)
        result = self.run_option("--import", "again.csv")
        self.assertEqual(result.stdout,
                         b"vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n")

    def test_a_friends_set_is_added_without_overwriting_and_only_once(self):
        friend = tempfile.mkdtemp(prefix="vrxu-friend-")
        try:
            for name in os.listdir(ARGS.demo):
                shutil.copy2(os.path.join(ARGS.demo, name), friend)
            # The friend's own puzzles, listed in the friend's folder (-C names it).
            theirs = record("  TIGER  ", "", "", "A BIG CAT", "STRIPES", 1)
            with open(os.path.join(friend, "ZAZADE.DAT"), "wb") as f:
                f.write(theirs + b"".join(record(number=n) for n in range(2, 21)))
            shared = self.run_option("-C", friend, "--list").stdout
            self.assertEqual(shared.count(b"\n"), 2, shared)  # the header and one puzzle
        finally:
            shutil.rmtree(friend, ignore_errors=True)
        self.write("friend.tsv", shared)
        mine = self.read("ZAZADE.DAT")
        dry = self.run_option("--import", "friend.tsv", "--add", "--dry-run")
        self.assertEqual(dry.returncode, 0, dry.stdout)
        self.assertEqual(dry.stdout, b"friend.tsv:2: slot 3: added\n"
                                     b"vrxu: 1 puzzle to add (slot 3); 1 other record to be "
                                     b"rewritten as the editor writes them (slot 4); nothing "
                                     b"written (--dry-run)\n")
        self.assertEqual(self.read("ZAZADE.DAT"), mine)
        result = self.run_option("--import", "friend.tsv", "--add")
        self.assertEqual(result.returncode, 0, result.stdout)
        lines = self.puzzle_lines()
        self.assertEqual(lines[0], mine.split(b"\r\n")[0])  # slot 1 is still mine
        self.assertEqual(lines[2], theirs.replace(b",1,", b",3,").rstrip(b"\r\n"))
        after = self.read("ZAZADE.DAT")
        again = self.run_option("--import", "friend.tsv", "--add")
        self.assertEqual(again.returncode, 0)
        self.assertEqual(again.stdout, b"friend.tsv:2: note: the puzzle is already in slot 3: "
                                       b"skipped\nvrxu: the table changes nothing (1 row "
                                       b"skipped: already in the file): ZAZADE.DAT stays as it "
                                       b"is\n")
        self.assertEqual(self.read("ZAZADE.DAT"), after)

    def test_the_slot_count_goes_up_and_only_free_slots_come_off(self):
        state = self.read("USED.DAT")
        result = self.run_option("--slots", "25")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, b"vrxu: the slot count is now 25 (it was 20): 5 free "
                                        b"slots added; ZAZADE.BAK holds the puzzles as they "
                                        b"were\n")
        self.assertEqual(self.read("USED.DAT"), state.replace(b",20,", b",25,"))
        self.assertEqual(self.read("ZAZADE.DAT").count(b"\r\n"), 25)
        # The editor offers the new slots.
        t = self.start()
        t.wait_for(is_menu, "the main menu")
        t.keys("x")
        self.assertEqual(t.exit_status(), 0)
        # Down below a filled slot: refused, each such slot named; nothing changes.
        before = self.snapshot()
        result = self.run_option("--slots", "2")
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stdout.startswith(b"ZAZADE.DAT:4: error: slot 4 holds a puzzle: "
                                                 b"free it first"), result.stdout)
        self.assertTrue(result.stdout.endswith(b" errors\n"), result.stdout)
        self.assertEqual(self.snapshot(), before)
        # An import that needs more free slots says how many.
        rows = "".join("\tword\t\t\tclue %d\t\n" % k for k in range(30))
        result = self.run_option("--import", "-", stdin=rows.encode())
        self.assertIn(b"30 rows without a number, but only 18 free slots to take them: raise "
                      b"the slot count with vrxu --slots 37\n", result.stdout)

    def test_a_table_with_mistakes_is_named_in_one_pass_in_line_order(self):
        rows = ["NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE"] + \
               ["%d\tword\t\t\tclue\tresp" % k for k in range(1, 10)]
        # rows[k] is line k + 1: mistakes on lines 9, 3 and 6, in that order.
        rows[8] = "8\tword\t\t\tclue"                  # line 9: five fields
        rows[2] = "40\tword\t\t\tclue\tresp"           # line 3: past the slot count
        rows[5] = "5\twor@\t\t\t" + "c" * 49 + "\tresp"  # line 6: two mistakes
        self.write("t.tsv", ("\n".join(rows) + "\n").encode())
        before = self.snapshot()
        result = self.run_option("--import", "t.tsv")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode().splitlines(), [
            "t.tsv:3: error: the number \"40\" is past the slot count, 20: raise the slot count "
            "with vrxu --slots 40",
            "t.tsv:6: error: line 1 holds \"@\", which a puzzle line cannot take",
            "t.tsv:6: error: the clue is 49 characters, more than 40",
            "t.tsv:9: error: 5 fields, not 6 (number, line 1, line 2, line 3, clue, response, "
            "separated by tabs)",
            "4 errors"])
        self.assertEqual(self.snapshot(), before)

    def test_a_list_made_in_the_c_locale_imports_unchanged_in_utf8(self):
        self.write("ZAZADE.DAT", b'"   CAF\x82  ","","","\x01 SMILES","",1,""\r\n' +
                   b"".join(b'"","","","","",%d,""\r\n' % n for n in range(2, 21)))
        before = self.read("ZAZADE.DAT")
        listed = self.run_option("--list", env={"LC_ALL": "C"}).stdout
        self.assertIn("CAFé".encode(), listed)
        self.assertIn("☺ SMILES".encode(), listed)
        self.write("t.tsv", listed)
        for locale in ("C.UTF-8", "C"):
            result = self.run_option("--import", "t.tsv", env={"LC_ALL": locale})
            self.assertEqual(result.stdout,
                             b"vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n")
            self.assertEqual(self.read("ZAZADE.DAT"), before)

    def test_the_game_folder_named_with_minus_c(self):
        elsewhere = tempfile.mkdtemp(prefix="vrxu-elsewhere-")
        try:
            listed = self.run_option("-C", self.folder, "--list", cwd=elsewhere)
            self.assertEqual(listed.returncode, 0, listed.stderr)
            self.assertIn(b"A WAY OF SAYING YES", listed.stdout)
            # The editor too, and with it the files of that folder.
            t = self.start([ARGS.vrxu, "-C", self.folder], cwd=elsewhere)
            t.wait_for(is_menu, "the main menu")
            # A dry run beside the running editor still gives its forecast.
            result = self.run_option("--import", "-", "--dry-run",
                                     stdin=b"\tnew\t\t\tclue\t\n")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.endswith(b"vrxu: another editor is working in this "
                                                   b"game folder: it may change ZAZADE.DAT "
                                                   b"first\n"), result.stdout)
            t.keys("x")
            self.assertEqual(t.exit_status(), 0)
            # (The terminal's own files lie there, and no file of the game.)
            self.assertEqual([n for n in os.listdir(elsewhere) if not n.startswith(".")], [])
        finally:
            shutil.rmtree(elsewhere, ignore_errors=True)
