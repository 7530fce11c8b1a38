"""The on-screen display of lagunar, read back from screenshots with OCR
(tesseract), as a player reads it: the score after blocks break, P pausing and
resuming, N after a lost game, and ShowHud = 0 switching it off; and the Qt
program's New Game and Pause menu items, driven by their keyboard shortcuts.

Set LAGUNAR_SCREENS_DIR to keep a screenshot of the overlay in play and of the
"Game over" banner there."""

import difflib
import os
import re
import shutil
import subprocess
import time
import unittest

from harness import (BALL_CREATED, GAME_STARTED, HANG_TIMEOUT, SCREENSHOT_INTERVAL, ProgramTestCase, config_text,
                     find_window, hold_button_until, hold_key_until, screenshot, wait_for_drawn_frame,
                     wait_for_new_frames, wait_until, xdotool)
from test_water_and_qt import QT_BAR_HEIGHT, QT_SIZE, start_qt_game

WIDTH, HEIGHT = 800, 600
# The status lines at the top left, the banner in the middle of the window and its hint below it.
STATUS = (0, 0, 260, 140)
BANNER = (100, 165, 600, 85)
HINT = (100, 245, 600, 45)
# The field in the middle of the window, below the status lines and the banner.
FIELD = (150, 320, 500, 260)
# OCR costs a good part of a second, so the reading waits poll at this pace.
READ_INTERVAL = 0.5


# Which pixels are text, as ImageMagick -fx conditions: the overlay's white
# status lines, its yellow banners with their white hints, the Qt bar's dark labels.
# The banner's yellow is told from light sand and white blocks by its little blue.
WHITE_TEXT = "r>0.9&&g>0.9&&b>0.9"
YELLOW_TEXT = "r>0.93&&g>0.78&&b<0.45"
DARK_TEXT = "r<0.4&&g<0.4&&b<0.4"


def read_text(path, crop, text_pixels=WHITE_TEXT):
    """The text tesseract reads in crop (x, y, width, height) of a screenshot."""
    x, y, width, height = crop
    prepared = path + f".{x}_{y}.png"
    # Only the text's own pixels, black on white and enlarged: the sand, the water
    # and the text's dark outline would otherwise read as letters too.
    subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-fx",
                    f"({text_pixels})?0:1", "-resize", "200%", prepared], check=True, capture_output=True)
    result = subprocess.run(["tesseract", prepared, "-", "--psm", "6"], capture_output=True, text=True)
    return result.stdout


def reads(text, word):
    """Whether text holds word, allowing OCR the odd letter too many, too few or
    wrong: a frozen scene behind a banner can make the same misreading every time."""
    for length in (len(word) - 1, len(word), len(word) + 1):
        for start in range(len(text) - length + 1):
            if difflib.SequenceMatcher(None, text[start:start + length], word).ratio() >= 0.8:
                return True
    return False


def same_pixels(first, second, crop):
    x, y, width, height = crop
    region = f"[{width}x{height}+{x}+{y}]"
    result = subprocess.run(["compare", "-metric", "AE", first + region, second + region, "null:"],
                            capture_output=True, text=True)
    return result.stderr.strip().split()[0] == "0"


class HudTestCase(ProgramTestCase):
    """Starts lagunar and reads its overlay; the tests are in the subclasses."""

    def start_game(self, show_hud=None, program="lagunar", title="Lagunar", more_config="", files=None):
        """files maps names to bytes written into the working directory before the start."""
        scratch = self.scratch()
        text = config_text(x_res=WIDTH, y_res=HEIGHT) + more_config
        if show_hud is not None:
            text += f"ShowHud = {show_hud}\n"
        scratch.write_config(text)
        for name, contents in (files or {}).items():
            with open(scratch.file(name), "wb") as file:
                file.write(contents)
        xdotool("mousemove", WIDTH // 2, HEIGHT // 2)
        game = self.start(program, scratch.path)
        window = find_window(title, process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.shots = scratch.path
        self.count = 0
        self.assertTrue(wait_for_drawn_frame(window, os.path.join(self.shots, "first.png")), game.stdout())
        return game, window

    def shot(self, window):
        self.count += 1
        path = os.path.join(self.shots, f"shot{self.count}.png")
        screenshot(window, path)
        return path

    def keep(self, window, name):
        folder = os.environ.get("LAGUNAR_SCREENS_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            shutil.copy(self.shot(window), os.path.join(folder, name))

    def status(self, window):
        """(score, balls, level) as the overlay shows them, None where unread."""
        text = read_text(self.shot(window), STATUS)
        values = []
        for name in ("Score", "Balls", "Level"):
            found = re.search(name + r"\s+([\dOo]+)", text)
            # Without a dictionary for numbers tesseract may take a 0 for an O.
            values.append(int(found.group(1).replace("O", "0").replace("o", "0")) if found else None)
        return tuple(values)

    def banner(self, window):
        """The banner and its hint, in lower case letters only: OCR of text over the
        scene confuses the odd mark, but not the words."""
        shot = self.shot(window)
        text = read_text(shot, BANNER, YELLOW_TEXT) + read_text(shot, HINT, WHITE_TEXT)
        return re.sub(r"[^a-z0-9]", "", text.lower())

    def launch(self, game):
        """Holds the left button until the game has made a ball for it."""
        before = game.stdout().count(BALL_CREATED)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > before), game.stdout())

    def wait_for_status(self, window, expected):
        self.assertTrue(wait_until(lambda: self.status(window) == expected, HANG_TIMEOUT, READ_INTERVAL))

    def frames_span(self, window):
        """Seconds the window takes to show a few new frames: a running game changes
        within that time, however busy the machine."""
        began = time.monotonic()
        self.assertTrue(wait_for_new_frames(window, 3))
        return time.monotonic() - began

    def still(self, window, crop, seconds, samples=1):
        """Whether crop of the window shows the same pixels over samples spans of
        seconds, looked at after each: a stall of the machine during one span would
        hide a moving game, but not during several."""
        first = self.shot(window)
        for _ in range(samples):
            time.sleep(seconds)
            if not same_pixels(first, self.shot(window), crop):
                return False
        return True

    def lose_game(self, game, window):
        """Plays the five balls of a fresh game until the "Game over" banner shows."""
        self.wait_for_status(window, (0, 5, 0))
        direction = 1
        # Five balls, each at most a hang's time from launch to loss.
        deadline = time.monotonic() + 5 * HANG_TIMEOUT
        # Each ball goes straight up from the paddle and comes back down the same
        # column; once it is launched the paddle moves aside and lets it pass.
        while time.monotonic() < deadline and not reads(self.banner(window), "gameover"):
            if self.status(window)[1] == 0:
                continue
            # A ball from a launcher block may still be in play, which keeps the
            # paddle from launching; the next round tries again.
            before = game.stdout().count(BALL_CREATED)
            if not hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > before, timeout=30):
                continue
            # The paddle takes at most one step per frame: one unit (25 pixels) a frame.
            for _ in range(6):
                xdotool("mousemove_relative", "--", 25 * direction, 0)
                wait_for_new_frames(window, 1)
            direction = -direction
        self.assertTrue(reads(self.banner(window), "pressnfor"))


class HudTest(HudTestCase):

    def test_score_shows_after_blocks_break(self):
        game, window = self.start_game()
        # The level's banner, where the ShowHud = 0 test looks for it.
        self.assertTrue(reads(read_text(os.path.join(self.shots, "first.png"), BANNER, YELLOW_TEXT), "Level"))
        self.wait_for_status(window, (0, 5, 0))
        self.launch(game)
        # The ball breaks the blocks above the paddle, a point each.
        def scored():
            values = self.status(window)
            return values if (values[0] or 0) > 0 else None

        score = wait_until(scored, HANG_TIMEOUT, READ_INTERVAL)
        self.assertTrue(score, "no score read")
        self.assertEqual(score[1:], (4, 0))
        self.keep(window, "hud-in-play.png")

    def test_p_freezes_and_resumes_the_game(self):
        game, window = self.start_game()
        self.wait_for_status(window, (0, 5, 0))
        self.launch(game)
        span = self.frames_span(window)
        # P and N reach the game as key events, so a tap is never missed, however long a frame takes.
        xdotool("key", "p")
        self.assertTrue(wait_until(lambda: reads(self.banner(window), "paused"), HANG_TIMEOUT, READ_INTERVAL))
        self.assertTrue(reads(self.banner(window), "presspto"))
        # Nothing moves during a pause: not the ball, not the water.
        self.assertTrue(self.still(window, FIELD, span, samples=3))

        xdotool("key", "p")
        self.assertTrue(wait_until(lambda: not reads(self.banner(window), "paused"), HANG_TIMEOUT, READ_INTERVAL))
        resumed = self.shot(window)
        self.assertTrue(wait_until(lambda: not same_pixels(resumed, self.shot(window), FIELD), HANG_TIMEOUT))

    def test_escape_ends_a_paused_game(self):
        game, window = self.start_game()
        self.wait_for_status(window, (0, 5, 0))
        xdotool("key", "p")
        self.assertTrue(wait_until(lambda: reads(self.banner(window), "paused"), HANG_TIMEOUT, READ_INTERVAL))
        # Escape is polled once per frame: held until the program has ended.
        self.assertTrue(hold_key_until("Escape", game.has_ended))
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_n_after_a_lost_game_starts_with_five_balls(self):
        game, window = self.start_game()
        self.lose_game(game, window)
        self.keep(window, "hud-game-over.png")
        self.assertEqual(self.status(window)[1], 0)

        xdotool("key", "n")
        self.wait_for_status(window, (0, 5, 0))
        self.assertFalse(reads(self.banner(window), "gameover"))

    def test_show_hud_0_draws_no_overlay(self):
        game, window = self.start_game(show_hud=0)
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        # The level's banner would show in the first frame; the status lines always.
        # The score test reads both from the same places with the default setting.
        first = os.path.join(self.shots, "first.png")
        self.assertFalse(reads(read_text(first, STATUS), "Score"))
        self.assertFalse(reads(read_text(first, BANNER, YELLOW_TEXT), "Level"))

    def test_qt_menu_items_pause_and_start_a_new_game(self):
        scratch = self.scratch()
        game, window = start_qt_game(self, scratch.path)
        self.shots = scratch.path
        self.count = 0
        bar = (0, QT_SIZE[1] - QT_BAR_HEIGHT, QT_SIZE[0] // 2, QT_BAR_HEIGHT)
        view = (150, 200, 500, 250)

        def bar_shows(text):
            return wait_until(lambda: text in read_text(self.shot(window), bar, DARK_TEXT), HANG_TIMEOUT,
                              READ_INTERVAL)

        self.assertTrue(bar_shows("Balls: 5"))
        xdotool("mousemove", "--window", window, QT_SIZE[0] // 2, QT_SIZE[1] // 2)
        before = game.stdout().count(BALL_CREATED)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > before), game.stdout())
        self.assertTrue(bar_shows("Balls: 4"))

        xdotool("windowfocus", "--sync", window)
        span = self.frames_span(window)
        # Taps, not held keys: a held key repeats, and each repeat would toggle Pause again.
        xdotool("key", "p")
        # Game > Pause is checked: the view stands still while the timer goes on. Once
        # it first looks still, it must stay so for as long as a few frames took before.
        self.assertTrue(wait_until(lambda: self.still(window, view, SCREENSHOT_INTERVAL), HANG_TIMEOUT))
        self.assertTrue(self.still(window, view, span, samples=3), "the view kept changing")
        xdotool("key", "p")
        moving = self.shot(window)
        self.assertTrue(wait_until(lambda: not same_pixels(moving, self.shot(window), view), HANG_TIMEOUT))

        xdotool("key", "ctrl+n")

        # Once the ball has scored, a box asks first: Yes.
        def started():
            box = xdotool("search", "--onlyvisible", "--pid", game.process.pid, "--name", "^New Game$").split()
            if box:
                xdotool("windowfocus", "--sync", box[0])
                xdotool("key", "y")
            return "Balls: 5" in read_text(self.shot(window), bar, DARK_TEXT)

        self.assertTrue(wait_until(started, HANG_TIMEOUT, READ_INTERVAL))
        self.assertRegex(read_text(self.shot(window), bar, DARK_TEXT), r"S\w+: 0 ")


if __name__ == "__main__":
    unittest.main()
