"""Both programs show the oasis with its water reflecting the scene, and lagunar_qt
opens its window with the bar and closes through its menu shortcut and menu item.

With LAGUNAR_SCREENSHOT_DIR set, the screenshots are also kept there."""

import os
import shutil
import subprocess
import time
import unittest

from harness import ProgramTestCase, config_text, find_window, screenshot, window_geometry, xdotool

QT_CLASS = "lagunar_qt"  # the program sets no title; its windows carry the program's name as class
QT_SIZE = (800, 600)
QT_BAR_HEIGHT = 43  # pixels, the form's height, at the bottom of the window
QT_BACKGROUND = (239, 239, 239)  # the default Qt style's window colour
STANDALONE_SIZE = (1024, 768)
FRAMES_TIME = 3  # seconds to let a started game draw a few frames on the software rasteriser


def pixels(path, x, y, width, height):
    """The RGB triples of a rectangle of an image, row by row."""
    raw = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8",
                          "rgb:-"], capture_output=True, check=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def water_statistics(path, x, y, width, height):
    """Mean colour and the spread of the green channel over a rectangle of water."""
    samples = pixels(path, x, y, width, height)[::7]
    mean = [sum(p[c] for p in samples) / len(samples) for c in range(3)]
    spread = (sum((p[1] - mean[1]) ** 2 for p in samples) / len(samples)) ** 0.5
    return mean, spread


def find_top_level(window_class, size, process, timeout=60):
    """The window of the given size among those of the class (Qt's child windows share it)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for window in xdotool("search", "--class", f"^{window_class}$").split():
            geometry = xdotool("getwindowgeometry", "--shell", window)
            if f"WIDTH={size[0]}" in geometry and f"HEIGHT={size[1]}" in geometry:
                return window
        if process.process.poll() is not None:
            return None
        time.sleep(0.2)
    return None


class WaterAndQtProgramTest(ProgramTestCase):

    def keep(self, path, name):
        folder = os.environ.get("LAGUNAR_SCREENSHOT_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            shutil.copy(path, os.path.join(folder, name))

    def assert_water_shows_the_scene(self, path, rectangle):
        mean, spread = water_statistics(path, *rectangle)
        # Lagoon turquoise: green and blue well above red.
        self.assertGreater(mean[1], mean[0] + 30, mean)
        self.assertGreater(mean[2], mean[0] + 30, mean)
        # A flat tint would mean empty reflection and refraction images (their
        # spread is below 0.5 then); the reflected palms and the sandy bottom
        # make the colour vary.
        self.assertGreater(spread, 2.0, mean)

    def start_qt(self):
        scratch = self.scratch()
        game = self.start("lagunar_qt", scratch.path)
        window = find_top_level(QT_CLASS, QT_SIZE, game)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        # The level's launchers build their balls last in the game's creation.
        self.assertTrue(game.wait_for_output("GL_FRAMEBUFFER_COMPLETE\n"), game.stdout())
        time.sleep(FRAMES_TIME)
        return scratch, game, window

    def test_standalone_water_reflects_the_oasis(self):
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=STANDALONE_SIZE[0], y_res=STANDALONE_SIZE[1]))
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(" --- Game started --- \n"), game.stdout())
        time.sleep(FRAMES_TIME)
        shot = scratch.file("lagunar.png")
        screenshot(window, shot)
        self.keep(shot, "waterqt-lagunar.png")
        # The near end of the lagoon, below the paddle.
        self.assert_water_shows_the_scene(shot, (100, 560, 824, 180))

    def test_qt_shows_the_game_and_its_bar_and_alt_f4_ends_with_status_0(self):
        scratch, game, window = self.start_qt()
        self.assertEqual(window_geometry(window)[2:], QT_SIZE)
        shot = scratch.file("lagunar_qt.png")
        screenshot(window, shot)
        self.keep(shot, "waterqt-lagunar_qt.png")
        self.assert_water_shows_the_scene(shot, (80, 410, 640, 120))

        bar = pixels(shot, 0, QT_SIZE[1] - QT_BAR_HEIGHT, QT_SIZE[0], QT_BAR_HEIGHT)
        background = sum(1 for p in bar if p == QT_BACKGROUND)
        text = sum(1 for p in bar if max(p) < 100)
        self.assertGreater(background, len(bar) // 2, "the bar's plain background")
        self.assertGreater(text, 50, "the labels' and the button's text")

        xdotool("windowfocus", "--sync", window)
        xdotool("key", "alt+F4")
        self.assertEqual(game.wait(timeout=30), 0, game.stdout() + game.stderr())

    def test_qt_file_exit_ends_with_status_0(self):
        _, game, window = self.start_qt()
        xdotool("windowfocus", "--sync", window)
        # Opens the File menu by its mnemonic, then picks Exit by its own.
        xdotool("key", "alt+f")
        time.sleep(1)
        xdotool("key", "x")
        self.assertEqual(game.wait(timeout=30), 0, game.stdout() + game.stderr())


if __name__ == "__main__":
    unittest.main()
