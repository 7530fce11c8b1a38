"""lagunar's high-score table as a player meets it: a lost game lands in
"HighScores.txt" and the overlay says "New high score!"; H shows the table and
pauses the game; a damaged table is put aside and the game plays on; with
HighScores = 0 no file is read or written. On a full disk the table stays as it
was and the game ends as usual; two programs playing at once both keep their
games in the one table."""

import os
import pwd
import shutil
import subprocess
import unittest

from harness import (HANG_TIMEOUT, config_text, find_window, hold_key_until, wait_for_drawn_frame,
                     wait_for_new_frames, wait_until, xdotool)
from test_hud import FIELD, HEIGHT, READ_INTERVAL, WIDTH, YELLOW_TEXT, HudTestCase, read_text, reads
from test_sound import APPLIED_FRAMES

# Below the banner's hint, in the banner's yellow: "New high score!".
NEWS = (100, 270, 600, 42)
# The first lines of the table below it.
TABLE = (100, 310, 600, 60)
FORMAT_LINE = "Lagunar high scores, format 1"
# Without a sound card the audio libraries write lines of their own to standard
# error, where the table's own lines are checked.
QUIET = "Sound = 0\n"
# A table kept from before, with one game.
EARLIER = (FORMAT_LINE + "\n" + "\t".join(("90", "2", "2020-01-01T00:00:00Z", "earlier")) + "\n").encode()
DISK = "64k"  # the size of the full disk's tmpfs: room for the table, not for a copy of it
DAMAGED = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe random bytes\n"


def entries(path):
    """The lines of a table file after its format line, each split into its fields."""
    with open(path, encoding="utf-8") as table:
        lines = table.read().splitlines()
    return lines[0], [line.split("\t") for line in lines[1:]]


class HighScoresTest(HudTestCase):

    def play_until_scored(self, game, window):
        """Launches a ball and waits until it has broken a block; returns the score."""
        self.wait_for_status(window, (0, 5, 0))
        self.launch(game)
        return wait_until(lambda: (self.status(window)[0] or 0), HANG_TIMEOUT, READ_INTERVAL)

    def quit(self, game, window=None):
        if window is not None:
            # Keys go to the window that has the focus; no window manager gives it.
            xdotool("windowfocus", "--sync", window)
        self.assertTrue(hold_key_until("Escape", game.has_ended))
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def start_in(self, folder):
        """Starts lagunar in folder, which holds its settings and resources; its
        screenshots go to a scratch of their own."""
        game = self.start("lagunar", folder)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.shots = self.scratch(config=False, resources=False).path
        self.count = 0
        self.assertTrue(wait_for_drawn_frame(window, os.path.join(self.shots, "first.png")), game.stdout())
        return game, window

    def full_disk(self):
        """A folder on a tmpfs of its own that holds the settings, the resources (a
        link), the earlier table, and a file that takes all the room left."""
        scratch = self.scratch()
        disk = scratch.file("disk")
        os.makedirs(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DISK}", "tmpfs", disk], capture_output=True,
                                 text=True)
        if mounted.returncode != 0:
            reason = f"a tmpfs cannot be mounted here: {mounted.stderr.strip()}"
            if os.environ.get("CI"):
                self.fail(reason)
            self.skipTest(reason)
        self.addCleanup(subprocess.run, ["umount", "-l", disk], capture_output=True)
        shutil.copy(scratch.file("Config.cfg"), disk)
        with open(os.path.join(disk, "Config.cfg"), "a") as config:
            config.write(QUIET)
        os.symlink(scratch.file("Resources"), os.path.join(disk, "Resources"))
        with open(os.path.join(disk, "HighScores.txt"), "wb") as table:
            table.write(EARLIER)
        filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, b"\0" * 4096):
                pass
        except OSError:
            pass
        finally:
            os.close(filler)
        return disk

    def test_lost_game_is_kept_and_the_overlay_says_new_high_score(self):
        game, window = self.start_game(more_config=QUIET)
        self.lose_game(game, window)
        score = self.status(window)[0]
        self.assertTrue(wait_until(lambda: reads(read_text(self.shot(window), NEWS, YELLOW_TEXT).lower(),
                                                 "new high score"), HANG_TIMEOUT, READ_INTERVAL))
        self.keep(window, "high-scores-game-over.png")
        # The table below it, with the game as its first line, drawn in the banner's yellow.
        self.assertTrue(reads(read_text(self.shot(window), TABLE, YELLOW_TEXT), "Level"))

        format_line, lines = entries(os.path.join(self.shots, "HighScores.txt"))
        self.assertEqual(format_line, FORMAT_LINE)
        self.assertEqual(len(lines), 1, lines)
        self.assertEqual(lines[0][0], str(score))
        self.assertEqual(lines[0][1], "0")
        self.assertRegex(lines[0][2], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(lines[0][3], pwd.getpwuid(os.getuid()).pw_name)
        # Leaving afterwards does not count the same game again.
        self.quit(game)
        self.assertEqual(len(entries(os.path.join(self.shots, "HighScores.txt"))[1]), 1)
        self.assertEqual(game.stderr(), "")

    def test_damaged_table_is_put_aside_and_the_game_plays(self):
        game, window = self.start_game(more_config=QUIET, files={"HighScores.txt": DAMAGED})
        score = self.play_until_scored(game, window)
        self.assertTrue(score, "no score read")
        self.assertEqual(game.stderr(), '"HighScores.txt" is damaged: it was put aside as '
                                        '"HighScores.txt.damaged" and a new table starts\n')
        with open(os.path.join(self.shots, "HighScores.txt.damaged"), "rb") as aside:
            self.assertEqual(aside.read(), DAMAGED)

        # H shows the table and holds the game until H again: the ball in play and
        # the water stand still.
        span = self.frames_span(window)
        xdotool("key", "h")
        self.assertTrue(wait_until(lambda: reads(self.banner(window), "highscores"), HANG_TIMEOUT, READ_INTERVAL))
        self.assertTrue(reads(self.banner(window), "presshto"))
        self.assertTrue(self.still(window, FIELD, span, samples=3), "the game moves on under the table")
        xdotool("key", "h")
        self.assertTrue(wait_until(lambda: not reads(self.banner(window), "highscores"), HANG_TIMEOUT,
                                   READ_INTERVAL))

        # Escape leaves a game that scored: it counts, in a new table beside the damaged one.
        self.quit(game)
        self.assertEqual(len(entries(os.path.join(self.shots, "HighScores.txt"))[1]), 1)
        with open(os.path.join(self.shots, "HighScores.txt.damaged"), "rb") as aside:
            self.assertEqual(aside.read(), DAMAGED)

    def test_full_disk_keeps_the_table_as_it_was_and_the_game_ends_as_usual(self):
        disk = self.full_disk()
        game, window = self.start_in(disk)
        self.assertTrue(self.play_until_scored(game, window), "no score read")
        # Escape leaves a game that scored: it counts, and its table cannot be written.
        self.quit(game)
        with open(os.path.join(disk, "HighScores.txt"), "rb") as table:
            self.assertEqual(table.read(), EARLIER)
        # No half-written copy of the table is left behind; the lock may stay.
        self.assertEqual(set(os.listdir(disk)) - {"HighScores.txt.lock"},
                         {"Config.cfg", "Resources", "HighScores.txt", "filler"})
        self.assertIn('"HighScores.txt"', game.stderr())
        self.assertIn("No space left on device", game.stderr())

    def test_two_programs_at_once_both_keep_their_games(self):
        scratch = self.scratch()
        # The second window takes the focus from the first as it opens: both games
        # play on without it.
        scratch.write_config(config_text(x_res=WIDTH, y_res=HEIGHT) + QUIET + "PauseOnFocusLoss = 0\n")
        # Both read the table, empty, as they start, and both play before either ends.
        players = [self.start_in(scratch.path) for _ in range(2)]
        xdotool("windowmove", players[1][1], WIDTH + 20, 0)
        scores = []
        for game, window in players:
            xdotool("mousemove", "--window", window, WIDTH // 2, HEIGHT // 2)
            scores.append(self.play_until_scored(game, window))
        self.assertTrue(all(scores), scores)
        for game, window in players:
            self.quit(game, window)
        _, lines = entries(scratch.file("HighScores.txt"))
        self.assertEqual(len(lines), 2, lines)

    def test_high_scores_0_reads_and_writes_no_file(self):
        # A damaged table that would be put aside if it were read at all.
        game, window = self.start_game(more_config=QUIET + "HighScores = 0\n", files={"HighScores.txt": DAMAGED})
        self.assertTrue(self.play_until_scored(game, window), "no score read")
        xdotool("key", "h")
        # The P test shows a banner is read within a frame or two of the key; H brings
        # none, and the game plays on: new frames keep coming.
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stood still after H")
        self.assertFalse(reads(self.banner(window), "highscores"))
        self.quit(game)

        with open(os.path.join(self.shots, "HighScores.txt"), "rb") as table:
            self.assertEqual(table.read(), DAMAGED)
        made = {name for name in os.listdir(self.shots) if not name.endswith(".png")}
        self.assertEqual(made, {"Config.cfg", "Resources", "HighScores.txt"})
        self.assertEqual(game.stderr(), "")


if __name__ == "__main__":
    unittest.main()
