"""Both programs when another program takes the keyboard focus, as a player who
turns to another window: with PauseOnFocusLoss = 1 the game pauses and shows its
"Paused" banner, and the focus coming back leaves it paused; with 0 it plays on.
The other program is xlogo, a small X client whose window xdotool gives the focus
to, as a window manager would on a click (the test display has none)."""

import subprocess
import unittest

from harness import (BALL_CREATED, HANG_TIMEOUT, config_text, die_with_the_test, find_window,
                     hold_button_until, wait_for_new_frames, wait_until, xdotool)
from test_hud import FIELD, READ_INTERVAL, YELLOW_TEXT, HudTestCase, read_text, reads, same_pixels
from test_new_player import QT_BANNER, letters
from test_water_and_qt import QT_SIZE, start_qt_game

OTHER_TITLE = "LagunarFocusTest"
# The Qt view's middle, below its banner and clear of the bar.
QT_FIELD = (150, 320, 500, 180)
# Screenshots that differ from the one before, each at least a screenshot's
# interval apart: the seconds they take are enough for a program to hear of the
# focus change and act on it.
FRAMES_AFTER_THE_FOCUS_WENT = 8


class FocusTest(HudTestCase):

    def other_program(self):
        """Starts xlogo beside the game, out of its way; returns its window."""
        other = subprocess.Popen(["xlogo", "-geometry", "80x80+1700+1000", "-title", OTHER_TITLE],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 preexec_fn=die_with_the_test)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        window = find_window(OTHER_TITLE)
        self.assertIsNotNone(window)
        return window

    def focus(self, window):
        xdotool("windowfocus", "--sync", window)
        self.assertEqual(xdotool("getwindowfocus"), window)

    def standalone_in_play(self, pause_on_focus_loss):
        game, window = self.start_game(more_config=f"PauseOnFocusLoss = {pause_on_focus_loss}\n")
        self.wait_for_status(window, (0, 5, 0))
        self.launch(game)
        return game, window

    def qt_in_play(self, pause_on_focus_loss):
        scratch = self.scratch()
        scratch.write_config(config_text() + f"PauseOnFocusLoss = {pause_on_focus_loss}\n")
        game, window = start_qt_game(self, scratch.path)
        self.shots = scratch.path
        self.count = 0
        # The program is active only once it has had the focus.
        self.focus(window)
        xdotool("mousemove", "--window", window, QT_SIZE[0] // 2, QT_SIZE[1] // 2)
        before = game.stdout().count(BALL_CREATED)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > before), game.stdout())
        return game, window

    def qt_paused(self, window):
        return reads(letters(read_text(self.shot(window), QT_BANNER, YELLOW_TEXT)), "paused")

    def assert_pauses_until_the_player_plays_on(self, window, paused, field, resume):
        span = self.frames_span(window)
        self.focus(self.other_program())
        self.assertTrue(wait_until(lambda: paused(window), HANG_TIMEOUT, READ_INTERVAL), "no pause")
        self.assertTrue(self.still(window, field, span, samples=2), "the game went on")

        # The focus back: the game stays paused until the player plays on.
        self.focus(window)
        self.assertTrue(self.still(window, field, span, samples=2), "the game went on with the focus")
        self.assertTrue(paused(window))
        xdotool("key", resume)
        self.assertTrue(wait_until(lambda: not paused(window), HANG_TIMEOUT, READ_INTERVAL))
        moving = self.shot(window)
        self.assertTrue(wait_until(lambda: not same_pixels(moving, self.shot(window), field), HANG_TIMEOUT))

    def assert_plays_on(self, window, paused, field):
        self.focus(self.other_program())
        self.assertTrue(wait_for_new_frames(window, FRAMES_AFTER_THE_FOCUS_WENT), "the game stood still")
        self.assertFalse(paused(window))
        moving = self.shot(window)
        self.assertTrue(wait_until(lambda: not same_pixels(moving, self.shot(window), field), HANG_TIMEOUT))

    def standalone_paused(self, window):
        return reads(self.banner(window), "paused")

    def test_standalone_pauses_when_another_program_takes_the_focus(self):
        _, window = self.standalone_in_play(1)
        self.assert_pauses_until_the_player_plays_on(window, self.standalone_paused, FIELD, "p")

    def test_standalone_plays_on_without_pause_on_focus_loss(self):
        _, window = self.standalone_in_play(0)
        self.assert_plays_on(window, self.standalone_paused, FIELD)

    def test_qt_pauses_when_another_program_takes_the_focus(self):
        _, window = self.qt_in_play(1)
        self.assert_pauses_until_the_player_plays_on(window, self.qt_paused, QT_FIELD, "p")

    def test_qt_plays_on_without_pause_on_focus_loss(self):
        _, window = self.qt_in_play(0)
        self.assert_plays_on(window, self.qt_paused, QT_FIELD)


if __name__ == "__main__":
    unittest.main()
