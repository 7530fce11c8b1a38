"""lagunar played as a player plays it: real clicks, keys and mouse movement
under the X display, judged by its output and by screenshots of its window.

Set LAGUNAR_SCREENS_DIR to keep a 1024 x 768 screenshot of each camera there."""

import os
import shutil
import subprocess
import unittest

from test_hud import READ_INTERVAL, read_text, reads
from harness import (BALL_CREATED, BUILD_DIR, GAME_STARTED, NewFrames, ProgramTestCase, config_text, find_window,
                     hold_button_until, hold_key_until, screenshot, wait_for_drawn_frame, wait_for_new_frames,
                     wait_until, window_geometry, xdotool)

WIDTH, HEIGHT = 1024, 768
# Balls the first layout holds in its launcher blocks, each built with a cube-map target.
LAUNCHER_BALLS_OF_LAYOUT_0 = 3
# A frame advances the game by at most a tenth of a second, so this many frames
# are at least two seconds of the game's time.
TWO_GAME_SECONDS = 20
# Frames a click is held over when it should change nothing.
HELD_FRAMES = 3
# Difference beyond the water that tells another camera, well above what moving
# water and palms make under one camera.
CAMERA_CHANGE = 0.05


def rmse(first, second, crop):
    """Root mean square difference of two screenshots within crop (x, y, width, height), from 0 to 1."""
    x, y, width, height = crop
    region = f"[{width}x{height}+{x}+{y}]"
    result = subprocess.run(["compare", "-metric", "RMSE", first + region, second + region, "null:"],
                            capture_output=True, text=True)
    return float(result.stderr.split("(")[1].split(")")[0])


def block_share(path, crop):
    """The share of pixels within crop that look like a block: pale sandstone or
    the green of a block with two hit points, unlike the water around them."""
    x, y, width, height = crop
    result = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-fx",
                             "(r>0.67&&g>0.67&&b>0.59)||(g>0.59&&b<0.75*g&&r<0.75*g)", "-format", "%[fx:mean]",
                             "info:"], capture_output=True, text=True, check=True)
    return float(result.stdout)


# Regions of the 1024 x 768 window with the paddle in the middle: the rows of blocks
# under the camera behind the field, and the upper part of the view, which shows
# the sand and palms beyond the water under the two following cameras.
BLOCK_ROWS = (190, 400, 640, 100)
SCENERY = (0, 0, WIDTH, 220)
# The banner and the list under it in the middle of the window.
KEYS_PANEL = (100, 200, WIDTH - 200, 560)


class StandalonePlayTest(ProgramTestCase):

    def start_game(self, config=None):
        """Starts the game with the paddle in the middle, with config as its
        Config.cfg (four lines of the window and level by default); returns it, its
        window and a screenshot of its first drawn frame."""
        scratch = self.scratch()
        scratch.write_config(config or config_text(x_res=WIDTH, y_res=HEIGHT))
        # The pointer rests where the window's centre will be before the game reads
        # it first, so the paddle starts, and stays, in the middle.
        xdotool("mousemove", WIDTH // 2, HEIGHT // 2)
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        x, y, width, height = window_geometry(window)
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        self.assertTrue(x <= WIDTH // 2 < x + width and y <= HEIGHT // 2 < y + height, "pointer inside the window")
        self.shots = scratch.file("shots")
        os.makedirs(self.shots)
        first = self.path("first")
        self.assertTrue(wait_for_drawn_frame(window, first), game.stdout() + game.stderr())
        return game, window, first

    def path(self, name):
        return os.path.join(self.shots, name + ".png")

    def shot(self, window, name):
        path = self.path(name)
        screenshot(window, path)
        return path

    def view_change(self, window, previous, name, threshold):
        """A path and a condition that takes a screenshot there and tells whether
        the view beyond the water differs from the screenshot previous by more
        than threshold."""
        path = self.path(name)

        def changed():
            screenshot(window, path)
            return rmse(previous, path, SCENERY) > threshold

        return path, changed

    def switch_camera(self, window, key, name, previous):
        """Holds the camera's key until the view differs from the screenshot
        previous; returns the screenshot of the new view."""
        path, switched = self.view_change(window, previous, name, CAMERA_CHANGE)
        self.assertTrue(hold_key_until(key, switched), f"the view stays with {key} held")
        return path

    def wait_for_panel(self, window, path, words, shown=True):
        """Waits until OCR reads all the words in the middle of the window, or with
        shown False until it no longer does; returns whether it came to that."""

        def reads_all():
            screenshot(window, path)
            text = read_text(path, KEYS_PANEL)
            return all(reads(text, word) for word in words)

        return wait_until(lambda: reads_all() == shown, interval=READ_INTERVAL)

    def end_with_escape(self, game):
        self.assertTrue(hold_key_until("Escape", game.has_ended), "still running with Escape held")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_keys_1_2_3_switch_the_camera(self):
        game, window, above = self.start_game()
        behind = self.switch_camera(window, "2", "camera2_behind", above)
        down = self.switch_camera(window, "3", "camera3_down", behind)
        above_again = self.switch_camera(window, "1", "camera1_above_again", down)

        # Beyond the water nothing moves while the view stays; each camera shows it differently.
        self.assertLess(rmse(above, above_again, SCENERY), 0.02)
        for first, second in ((above, behind), (above, down), (behind, down)):
            self.assertGreater(rmse(first, second, SCENERY), 0.1, (first, second))

        keep = os.environ.get("LAGUNAR_SCREENS_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name, path in (("camera1_above", above), ("camera2_behind", behind), ("camera3_down", down)):
                shutil.copy(path, os.path.join(keep, name + ".png"))
        self.end_with_escape(game)

    def test_click_launches_a_ball_that_breaks_blocks(self):
        game, window, first = self.start_game()

        def balls():
            return game.stdout().count(BALL_CREATED)

        self.assertEqual(balls(), LAUNCHER_BALLS_OF_LAYOUT_0)
        before = self.switch_camera(window, "2", "before", first)
        self.assertTrue(wait_for_new_frames(window, TWO_GAME_SECONDS), "the game stopped drawing")
        unchanged = self.shot(window, "unchanged")
        blocks = block_share(before, BLOCK_ROWS)
        wobble = abs(block_share(unchanged, BLOCK_ROWS) - blocks)

        # One click, one ball: the paddle launches it straight up the middle column.
        self.assertTrue(hold_button_until(1, lambda: balls() > LAUNCHER_BALLS_OF_LAYOUT_0), "no ball launched")
        self.assertEqual(balls(), LAUNCHER_BALLS_OF_LAYOUT_0 + 1, game.stdout())
        # While it is in play a further click, held over a few frames, launches nothing.
        frames = NewFrames(window)
        self.assertTrue(hold_button_until(1, lambda: frames.at_least(HELD_FRAMES)), "the game stopped drawing")
        self.assertEqual(balls(), LAUNCHER_BALLS_OF_LAYOUT_0 + 1, game.stdout())

        # The ball goes back and forth between the paddle and the blocks above it and
        # breaks them (a point each); blocks that are gone leave water where they were.
        enough = max(0.03, 4 * wobble)
        left = []

        def broken():
            left.append(block_share(self.shot(window, "during"), BLOCK_ROWS))
            return blocks - left[-1] > enough

        self.assertTrue(wait_until(broken, interval=1.0),
                        f"block pixels {blocks:.3f} at the start, {left[-1]:.3f} now")

        # Real mouse movement: the paddle slides right two units and the camera
        # behind the field turns after it.
        centred = self.shot(window, "centred")
        noise = rmse(before, unchanged, SCENERY)
        turned_path, turned = self.view_change(window, centred, "turned", 2 * noise + 0.02)
        for _ in range(4):
            xdotool("mousemove_relative", "--", 12, 0)
        self.assertTrue(wait_until(turned), f"the view stays within {2 * noise + 0.02:.3f} of {turned_path}")
        self.end_with_escape(game)

    def test_keys_move_the_paddle_launch_a_ball_and_list_themselves(self):
        game, window, first = self.start_game()

        def balls():
            return game.stdout().count(BALL_CREATED)

        # The camera behind the field turns after the paddle, which Left moves.
        before = self.switch_camera(window, "2", "keys_before", first)
        self.assertTrue(wait_for_new_frames(window, HELD_FRAMES), "the game stopped drawing")
        noise = rmse(before, self.shot(window, "keys_unchanged"), SCENERY)
        turned_path, turned = self.view_change(window, before, "keys_left", 2 * noise + 0.02)
        self.assertTrue(hold_key_until("Left", turned), f"the view stays as {turned_path} with Left held")

        # Space launches a ball where a click would.
        self.assertTrue(hold_key_until("space", lambda: balls() > LAUNCHER_BALLS_OF_LAYOUT_0), "no ball launched")

        # F1 lists the keys over the game, F1 again takes it away.
        listed = self.path("keys_listed")
        xdotool("key", "F1")
        self.assertTrue(self.wait_for_panel(window, listed, ("Space", "Escape")), read_text(listed, KEYS_PANEL))
        xdotool("key", "F1")
        self.assertTrue(self.wait_for_panel(window, listed, ("Escape",), shown=False))
        self.end_with_escape(game)

    def test_options_screen_changes_a_setting_and_writes_that_line_alone(self):
        # The shipped file, every setting with its comment, at this test's window size.
        with open(os.path.join(BUILD_DIR, "Config.cfg")) as shipped:
            text = shipped.read()
        text = text.replace("XRes = 1024", f"XRes = {WIDTH}").replace("YRes = 768", f"YRes = {HEIGHT}")
        game, window, first = self.start_game(text)
        config = os.path.join(os.path.dirname(self.shots), "Config.cfg")
        with open(config) as file:
            before = file.read().splitlines()
        shown = self.path("options")
        xdotool("key", "o")
        self.assertTrue(self.wait_for_panel(window, shown, ("Sound volume", "Mouse sensitivity")),
                        read_text(shown, KEYS_PANEL))
        # Down twice to the volume, Right once: 70 becomes 80, in the file too.
        for key in ("Down", "Down", "Right"):
            xdotool("key", key)

        def written():
            with open(config) as file:
                return file.read().splitlines() != before

        self.assertTrue(wait_until(written), "Config.cfg unchanged")
        with open(config) as file:
            after = file.read().splitlines()
        self.assertEqual(len(after), len(before))
        self.assertEqual([line for line, old in zip(after, before) if line != old], ["SoundVolume = 80"])
        # Backspace closes the screen; Escape still ends the program.
        xdotool("key", "BackSpace")
        self.assertTrue(self.wait_for_panel(window, shown, ("Mouse sensitivity",), shown=False))
        self.end_with_escape(game)


if __name__ == "__main__":
    unittest.main()
