"""lagunar played as a player plays it: real clicks, keys and mouse movement
under the X display, judged by its output and by screenshots of its window.

Set LAGUNAR_SCREENS_DIR to keep a 1024 x 768 screenshot of each camera there."""

import os
import shutil
import subprocess
import time
import unittest

from harness import (ProgramTestCase, click, config_text, find_window, press_key, screenshot, window_geometry,
                     xdotool)

WIDTH, HEIGHT = 1024, 768
FRAMEBUFFER_LINE = "GL_FRAMEBUFFER_COMPLETE"
# Balls the first layout holds in its launcher blocks, each built with a cube-map target.
LAUNCHER_BALLS_OF_LAYOUT_0 = 3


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


class StandalonePlayTest(ProgramTestCase):

    def start_game(self):
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=WIDTH, y_res=HEIGHT))
        # The pointer rests where the window's centre will be before the game reads
        # it first, so the paddle starts, and stays, in the middle.
        xdotool("mousemove", WIDTH // 2, HEIGHT // 2)
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(" --- Game started --- \n"), game.stdout())
        x, y, width, height = window_geometry(window)
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        self.assertTrue(x <= WIDTH // 2 < x + width and y <= HEIGHT // 2 < y + height, "pointer inside the window")
        self.shots = scratch.file("shots")
        os.makedirs(self.shots)
        return game, window

    def shot(self, window, name, settle=1.0):
        time.sleep(settle)
        path = os.path.join(self.shots, name + ".png")
        screenshot(window, path)
        return path

    def end_with_escape(self, game):
        press_key("Escape")
        self.assertEqual(game.wait(timeout=30), 0, game.stdout() + game.stderr())

    def test_keys_1_2_3_switch_the_camera(self):
        game, window = self.start_game()
        above = self.shot(window, "camera1_above")
        press_key("2")
        behind = self.shot(window, "camera2_behind")
        press_key("3")
        down = self.shot(window, "camera3_down")
        press_key("1")
        above_again = self.shot(window, "camera1_above_again")

        # Beyond the water nothing moves while the view stays; each camera shows it differently.
        self.assertLess(rmse(above, above_again, SCENERY), 0.02)
        for first, second in ((above, behind), (above, down), (behind, down)):
            self.assertGreater(rmse(first, second, SCENERY), 0.1, (first, second))

        keep = os.environ.get("LAGUNAR_SCREENS_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for path in (above, behind, down):
                shutil.copy(path, keep)
        self.end_with_escape(game)

    def test_click_launches_a_ball_that_breaks_blocks(self):
        game, window = self.start_game()
        self.assertEqual(game.stdout().count(FRAMEBUFFER_LINE), LAUNCHER_BALLS_OF_LAYOUT_0)
        press_key("2")
        before = self.shot(window, "before")
        unchanged = self.shot(window, "unchanged", settle=2.0)
        blocks = block_share(before, BLOCK_ROWS)
        wobble = abs(block_share(unchanged, BLOCK_ROWS) - blocks)

        # One click, one ball: the paddle launches it straight up the middle column.
        click()
        time.sleep(2.0)
        self.assertEqual(game.stdout().count(FRAMEBUFFER_LINE), LAUNCHER_BALLS_OF_LAYOUT_0 + 1, game.stdout())
        # While it is in play a further click launches nothing.
        click()
        time.sleep(1.0)
        self.assertEqual(game.stdout().count(FRAMEBUFFER_LINE), LAUNCHER_BALLS_OF_LAYOUT_0 + 1, game.stdout())

        # The ball goes back and forth between the paddle and the blocks above it and
        # breaks them (a point each); blocks that are gone leave water where they were.
        enough = max(0.03, 4 * wobble)
        deadline = time.time() + 90
        left = blocks
        while time.time() < deadline and blocks - left < enough:
            left = block_share(self.shot(window, "during", settle=3.0), BLOCK_ROWS)
        self.assertGreater(blocks - left, enough, f"block pixels {blocks:.3f} at the start, {left:.3f} now")

        # Real mouse movement: the paddle slides right two units and the camera
        # behind the field turns after it.
        centred = self.shot(window, "centred", settle=0.2)
        for _ in range(4):
            xdotool("mousemove_relative", "--", 12, 0)
            time.sleep(0.3)
        turned = self.shot(window, "turned")
        for _ in range(4):
            xdotool("mousemove_relative", "--", -12, 0)
            time.sleep(0.3)
        self.assertGreater(rmse(centred, turned, SCENERY), 2 * rmse(before, unchanged, SCENERY) + 0.02)
        self.end_with_escape(game)


if __name__ == "__main__":
    unittest.main()
