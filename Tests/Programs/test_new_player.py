"""What a new player meets first, in both programs with real input: the hint how
to launch a ball in the first frame, N asked for twice before a game with points
is given up (a Yes/No box in Qt), the Qt program letting go of the pointer while
paused and showing the overlay's banners, a failed Qt start shown in a box with
status 1, the windows' icons and a line for a setting that no program reads.
After a lost game the Qt program lets the pointer go too."""

import os
import re
import subprocess
import time
import unittest

from harness import (BALL_CREATED, GAME_STARTED, HANG_TIMEOUT, ProgramTestCase, config_text, find_window,
                     hold_button_until, move_mouse, screenshot, wait_for_drawn_frame, wait_for_new_frames, wait_until,
                     window_geometry,
                     xdotool)
from test_hud import DARK_TEXT, HINT, READ_INTERVAL, WHITE_TEXT, YELLOW_TEXT, read_text, reads
from test_water_and_qt import QT_BAR_HEIGHT, QT_CLASS, QT_SIZE, start_qt_game, windows_of_class

WIDTH, HEIGHT = 800, 600
# The Qt view's banner and hint, in window pixels: the view starts below the menu bar.
QT_BANNER = (100, 180, 600, 65)
QT_HINT = (100, 240, 600, 40)
QT_BAR = (0, QT_SIZE[1] - QT_BAR_HEIGHT, QT_SIZE[0] // 2, QT_BAR_HEIGHT)
# Window pixels: a point in the Qt view away from where it puts the pointer back,
# and the Game menu's title in the menu bar.
QT_IN_VIEW = (500, 300)
QT_GAME_MENU = (60, 10)
STEP_UP = 29  # pixels a move, as a hand moves the mouse: QT_IN_VIEW's column to the menu in ten
QT_PIXELS_PER_UNIT = 40  # pointer pixels the Qt view takes for a world unit of the paddle's way
APPLIED_FRAMES = 2  # new frames after which an input given before them has acted


def letters(text):
    return re.sub(r"[^a-z0-9]", "", text.lower())


def pointer():
    """Where the pointer is, in screen pixels."""
    values = dict(part.split(":") for part in xdotool("getmouselocation").split() if ":" in part)
    return int(values["x"]), int(values["y"])


def on_screen(window, point):
    x, y = window_geometry(window)[:2]
    return x + point[0], y + point[1]


def xprop(window, name):
    return subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True).stdout


def has_icon(window):
    return "Icon (" in xprop(window, "_NET_WM_ICON")


class NewPlayerTest(ProgramTestCase):

    def shot(self, window):
        self.count = getattr(self, "count", 0) + 1
        path = os.path.join(self.shots, f"shot{self.count}.png")
        screenshot(window, path)
        return path

    def start_standalone(self, extra_config=""):
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=WIDTH, y_res=HEIGHT) + extra_config)
        xdotool("mousemove", WIDTH // 2, HEIGHT // 2)
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.shots = scratch.path
        return game, window

    def start_qt(self, more_config=None):
        scratch = self.scratch()
        if more_config is not None:
            scratch.write_config(config_text() + more_config)
        game, window = start_qt_game(self, scratch.path)
        self.shots = scratch.path
        return game, window

    def launch(self, game):
        before = game.stdout().count(BALL_CREATED)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > before), game.stdout())

    def standalone_status(self, shot):
        """(score, balls) as lagunar's overlay shows them in a screenshot, None where unread."""
        text = read_text(shot, (0, 0, 260, 100))
        values = []
        for name in ("Score", "Balls"):
            found = re.search(name + r"\s+([\dOo]+)", text)
            # Without a dictionary for numbers tesseract may take a 0 for an O.
            values.append(int(found.group(1).replace("O", "0").replace("o", "0")) if found else None)
        return tuple(values)

    def qt_bar(self, window):
        return read_text(self.shot(window), QT_BAR, DARK_TEXT)

    def qt_score(self, window):
        found = re.search(r"S\w+: (\d+) ", self.qt_bar(window))
        return int(found.group(1)) if found else None

    def qt_box(self, game, title):
        return find_window(title, process=game.process)

    def press_in(self, window, key):
        # No window manager gives the focus here.
        xdotool("windowfocus", "--sync", window)
        xdotool("key", key)

    def test_first_frame_says_how_to_launch_and_an_unknown_setting_is_named(self):
        game, window = self.start_standalone("Colour = blue\n")
        first = os.path.join(self.shots, "first.png")
        self.assertTrue(wait_for_drawn_frame(window, first), game.stdout())
        self.assertTrue(reads(letters(read_text(first, HINT, WHITE_TEXT)), "clicktolaunch"))
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        # Config.cfg's fifth line; the game starts all the same.
        self.assertIn('Unknown setting "Colour" in line 5 of Config.cfg is ignored\n', game.stdout())
        self.assertTrue(has_icon(window))
        self.assertIn('"Lagunar", "Lagunar"', xprop(window, "WM_CLASS"))

    def test_n_once_keeps_a_game_with_a_score_and_n_twice_starts_a_new_one(self):
        game, window = self.start_standalone()
        self.assertTrue(wait_until(lambda: self.standalone_status(self.shot(window))[1] == 5, HANG_TIMEOUT,
                                   READ_INTERVAL))
        self.launch(game)
        score = wait_until(lambda: self.standalone_status(self.shot(window))[0], HANG_TIMEOUT, READ_INTERVAL)
        self.assertTrue(score, "no score read")

        xdotool("key", "n")
        # A frame takes at most a tenth of a second of the question's time, and
        # reading the screen may take seconds: the screenshot is taken two frames
        # after the key, and read afterwards.
        self.assertTrue(wait_for_new_frames(window, 2))
        shot = self.shot(window)
        self.assertTrue(reads(letters(read_text(shot, HINT, WHITE_TEXT)), "pressnagain"), "no question read")
        kept_score, kept_balls = self.standalone_status(shot)
        self.assertGreaterEqual(kept_score or 0, score)
        self.assertEqual(kept_balls, 4)

        # Reading the screen may take longer than the question lasts on a busy
        # machine: two presses a frame apart start a new game either way.
        xdotool("key", "n")
        wait_for_new_frames(window, 1)
        xdotool("key", "n")
        self.assertTrue(wait_until(lambda: self.standalone_status(self.shot(window)) == (0, 5), HANG_TIMEOUT,
                                   READ_INTERVAL))

    def test_qt_lets_the_pointer_go_while_paused_and_shows_the_banner(self):
        game, window = self.start_qt()
        self.assertTrue(has_icon(window))
        in_view = on_screen(window, QT_IN_VIEW)
        # In play the view puts the pointer back after every move.
        move_mouse(window, *QT_IN_VIEW)
        self.assertTrue(wait_until(lambda: pointer() != in_view))

        self.press_in(window, "p")
        self.assertTrue(wait_until(lambda: reads(letters(read_text(self.shot(window), QT_BANNER, YELLOW_TEXT)),
                                                 "paused"), HANG_TIMEOUT, READ_INTERVAL))
        self.assertTrue(reads(letters(read_text(self.shot(window), QT_HINT, WHITE_TEXT)), "presspto"))

        # Up across the view to the Game menu, as a hand moves the mouse, and a click there.
        move_mouse(window, QT_GAME_MENU[0], QT_IN_VIEW[1])
        for _ in range((QT_IN_VIEW[1] - QT_GAME_MENU[1]) // STEP_UP):
            xdotool("mousemove_relative", "--", 0, -STEP_UP)
        windows = len(windows_of_class(QT_CLASS))
        xdotool("click", 1)
        self.assertTrue(wait_until(lambda: len(windows_of_class(QT_CLASS)) > windows), "the menu did not open")
        self.assertEqual(pointer(), on_screen(window, QT_GAME_MENU))
        xdotool("key", "Escape")
        self.assertTrue(wait_until(lambda: len(windows_of_class(QT_CLASS)) == windows))

        self.press_in(window, "p")
        self.assertTrue(wait_until(lambda: not reads(letters(read_text(self.shot(window), QT_BANNER, YELLOW_TEXT)),
                                                     "paused"), HANG_TIMEOUT, READ_INTERVAL))
        move_mouse(window, *QT_IN_VIEW)
        self.assertTrue(wait_until(lambda: pointer() != in_view), "the pointer was not taken back")

    def test_qt_lets_the_pointer_go_after_a_lost_game(self):
        # Without the table, which would ask for a name after the game-over box.
        game, window = self.start_qt("HighScores = 0\n")
        move_mouse(window, *QT_IN_VIEW)
        direction = 1
        # Five balls, each at most a hang's time from launch to loss.
        deadline = time.monotonic() + 5 * HANG_TIMEOUT
        # Each ball goes straight up from the paddle and comes back down the same
        # column; once it is launched the paddle moves aside and lets it pass.
        while time.monotonic() < deadline and not self.game_over_box(game):
            # A ball from a launcher block may still be in play, which keeps the
            # paddle from launching; the next round tries again.
            before = game.stdout().count(BALL_CREATED)
            if not hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > before or self.game_over_box(game),
                                     timeout=30):
                continue
            # The paddle takes at most one step a frame. The box of the lost game
            # holds the game, and with it the frames.
            for _ in range(6):
                xdotool("mousemove_relative", "--", QT_PIXELS_PER_UNIT * direction, 0)
                wait_for_new_frames(window, 1, also_done=lambda: self.game_over_box(game))
            direction = -direction
        box = self.game_over_box(game)
        self.assertTrue(box, "the game was not lost")
        self.press_in(box, "Return")
        self.assertTrue(wait_until(lambda: not self.game_over_box(game)))

        # The lost game lets the pointer go: it stays where the hand put it, over
        # the view, while frames go on being drawn.
        in_view = on_screen(window, QT_IN_VIEW)
        move_mouse(window, *QT_IN_VIEW)
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the view stopped drawing")
        self.assertEqual(pointer(), in_view)

    def game_over_box(self, game):
        boxes = xdotool("search", "--all", "--onlyvisible", "--pid", game.process.pid, "--name", "^Game Over$")
        return boxes.split()[0] if boxes else None

    def test_qt_asks_before_giving_up_a_game_with_a_score(self):
        # Without the table, which would ask for a name before the new game.
        game, window = self.start_qt("HighScores = 0\n")
        move_mouse(window, *QT_IN_VIEW)

        def scored():
            if (self.qt_score(window) or 0) > 0:
                return True
            # A click launches a ball whenever none is in play, and is lost on one that is.
            xdotool("click", 1)
            return False

        self.assertTrue(wait_until(scored, HANG_TIMEOUT, READ_INTERVAL))

        self.press_in(window, "ctrl+n")
        box = self.qt_box(game, "New Game")
        self.assertIsNotNone(box, game.stdout())
        self.press_in(box, "n")
        self.assertTrue(wait_until(lambda: not xdotool("search", "--onlyvisible", "--name", "^New Game$")))
        self.assertGreater(self.qt_score(window) or 0, 0)

        self.press_in(window, "ctrl+n")
        box = self.qt_box(game, "New Game")
        self.assertIsNotNone(box, game.stdout())
        self.press_in(box, "y")
        self.assertTrue(wait_until(lambda: "Balls: 5" in self.qt_bar(window), HANG_TIMEOUT, READ_INTERVAL))
        self.assertEqual(self.qt_score(window), 0)

    def test_qt_start_that_fails_shows_the_report_in_a_box_and_ends_with_status_1(self):
        scratch = self.scratch()
        scratch.write_config(config_text() + "Level=1=2\n")
        game = self.start("lagunar_qt", scratch.path)
        box = self.qt_box(game, "Lagunar cannot start")
        self.assertIsNotNone(box, game.stdout() + game.stderr())
        self.assertIn("Could not parse ConfigFile Line", game.stdout())
        self.press_in(box, "Return")
        self.assertEqual(game.wait(), 1, game.stdout() + game.stderr())


if __name__ == "__main__":
    unittest.main()
