"""Both programs show the oasis with its water reflecting the scene, and lagunar_qt
opens its window with the bar and closes through its menu shortcut and menu item.

With LAGUNAR_SCREENSHOT_DIR set, the screenshots are also kept there."""

import os
import shutil
import subprocess
import unittest

from harness import (BALL_CREATED, GAME_STARTED, SCREENSHOT_INTERVAL, ProgramTestCase, config_text, find_window,
                     screenshot, wait_for_drawn_frame, wait_until, window_geometry, xdotool)

QT_CLASS = "lagunar_qt"  # the program sets no title; its windows carry the program's name as class
QT_SIZE = (800, 600)
QT_BAR_HEIGHT = 43  # pixels, the form's height, at the bottom of the window
QT_BACKGROUND = (239, 239, 239)  # the default Qt style's window colour
QT_VIEW = (0, 0, QT_SIZE[0], QT_SIZE[1] - QT_BAR_HEIGHT)  # the game's part of the window, above the bar
STANDALONE_SIZE = (1024, 768)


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


def windows_of_class(window_class):
    return xdotool("search", "--onlyvisible", "--class", f"^{window_class}$").split()


def find_top_level(window_class, size, process, pid=None):
    """The window of the given size among those of the class (Qt's child windows
    share it) of the process (or of the process id pid, a process that it started)."""

    def found():
        for window in windows_of_class(window_class):
            # A window of a program just ended may linger until X has seen it go.
            if xdotool("getwindowpid", window) != str(pid or process.process.pid):
                continue
            geometry = xdotool("getwindowgeometry", "--shell", window)
            if f"WIDTH={size[0]}" in geometry and f"HEIGHT={size[1]}" in geometry:
                return window
        return process.process.poll() is not None

    window = wait_until(found, interval=0.2)
    return window if isinstance(window, str) else None


def start_qt_game(case, folder, env=None):
    """Starts lagunar_qt in the folder for the test case; returns the program and
    its main window once its game exists, the level's launchers having built
    their balls last in the game's creation."""
    game = case.start("lagunar_qt", folder, env=env)
    window = find_top_level(QT_CLASS, QT_SIZE, game)
    case.assertIsNotNone(window, game.stdout() + game.stderr())
    case.assertTrue(game.wait_for_output(BALL_CREATED), game.stdout())
    return game, window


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
        """Starts lagunar_qt; returns its scratch folder, the program, its window and
        a screenshot of the window with the game's first frame drawn."""
        scratch = self.scratch()
        game, window = start_qt_game(self, scratch.path)
        shot = scratch.file("lagunar_qt.png")
        self.assertTrue(wait_for_drawn_frame(window, shot, crop=QT_VIEW), game.stdout() + game.stderr())
        return scratch, game, window, shot

    def test_standalone_water_reflects_the_oasis(self):
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=STANDALONE_SIZE[0], y_res=STANDALONE_SIZE[1]))
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        shot = scratch.file("lagunar.png")
        self.assertTrue(wait_for_drawn_frame(window, shot), game.stdout() + game.stderr())
        self.keep(shot, "waterqt-lagunar.png")
        # The near end of the lagoon, below the paddle.
        self.assert_water_shows_the_scene(shot, (100, 560, 824, 180))

    def test_qt_shows_the_game_and_its_bar_and_alt_f4_ends_with_status_0(self):
        _, game, window, shot = self.start_qt()
        self.assertEqual(window_geometry(window)[2:], QT_SIZE)
        self.keep(shot, "waterqt-lagunar_qt.png")
        self.assert_water_shows_the_scene(shot, (80, 410, 640, 120))

        # The toolkit paints the bar on its own schedule, which on a busy machine may
        # come after the view's first frames.
        def painted_bar():
            screenshot(window, shot)
            bar = pixels(shot, 0, QT_SIZE[1] - QT_BAR_HEIGHT, QT_SIZE[0], QT_BAR_HEIGHT)
            background = sum(1 for p in bar if p == QT_BACKGROUND)
            return bar if background > len(bar) // 2 else None

        bar = wait_until(painted_bar, interval=SCREENSHOT_INTERVAL)
        self.assertTrue(bar, "the bar's plain background")
        text = sum(1 for p in bar if max(p) < 100)
        self.assertGreater(text, 50, "the labels' and the button's text")

        xdotool("windowfocus", "--sync", window)
        xdotool("key", "alt+F4")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_qt_file_exit_ends_with_status_0(self):
        _, game, window, _ = self.start_qt()
        xdotool("windowfocus", "--sync", window)
        # Opens the File menu by its mnemonic, then, once it shows, picks Exit by its own.
        windows = set(windows_of_class(QT_CLASS))
        xdotool("key", "alt+f")
        self.assertTrue(wait_until(lambda: set(windows_of_class(QT_CLASS)) - windows), "no menu shown")
        xdotool("key", "x")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())


if __name__ == "__main__":
    unittest.main()
