"""lagunar's detail and window: RenderScale = 50 draws the 3D frame at half the
window's size and scales it up over the whole window, with the overlay sharp on
top (read with OCR, F adding the frame rate); a window resized with xdotool is
drawn to its edges; F11 goes to full screen at the display's size and back; and
both programs report a detail setting out of its range as a configuration error."""

import os
import subprocess
import unittest

from harness import (HANG_TIMEOUT, ProgramTestCase, config_text, find_window, run, screenshot,
                     wait_for_drawn_frame, wait_until, window_geometry, xdotool)
from test_hud import READ_INTERVAL, STATUS, WHITE_TEXT, read_text, reads

WIDTH, HEIGHT = 800, 600
# The clear colour, which shows wherever a frame leaves the window undrawn.
CLEAR_COLOUR = (102, 102, 204)
# Pixels along each edge that must be drawn scene: inside the margin of the overlay's text.
EDGE = 8
# The frame rate at the top right of an 800 x 600 window.
FRAME_RATE = (560, 0, 240, 60)


def strip_pixels(path, crop):
    """The (r, g, b) pixels of crop (x, y, width, height) of an image file."""
    x, y, width, height = crop
    data = subprocess.run(["convert", f"{path}[{width}x{height}+{x}+{y}]", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def undrawn_edge_pixels(path, size):
    """Pixels along the four edges of a window of size (width, height) that are black or the clear colour."""
    width, height = size
    strips = [(0, 0, width, EDGE), (0, height - EDGE, width, EDGE), (0, 0, EDGE, height), (width - EDGE, 0, EDGE, height)]
    return sum(1 for strip in strips for pixel in strip_pixels(path, strip) if pixel in ((0, 0, 0), CLEAR_COLOUR))


class DetailTest(ProgramTestCase):

    def start_game(self, width, height, extra=""):
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=width, y_res=height) + extra)
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.shots = scratch.path
        self.assertTrue(wait_for_drawn_frame(window, self.shot_path("first")), game.stdout())
        return game, window

    def shot_path(self, name):
        return os.path.join(self.shots, name + ".png")

    def filled_at(self, window, size):
        """Whether the window has the size (width, height) and a frame drawn to its edges."""
        if window_geometry(window)[2:] != size:
            return False
        path = self.shot_path("edges")
        screenshot(window, path)
        return undrawn_edge_pixels(path, size) == 0

    def test_half_render_scale_fills_the_window_under_a_sharp_overlay(self):
        game, window = self.start_game(WIDTH, HEIGHT, "RenderScale = 50\n")
        self.assertTrue(wait_until(lambda: self.filled_at(window, (WIDTH, HEIGHT))), game.stdout())

        def status_read():
            screenshot(window, self.shot_path("status"))
            text = read_text(self.shot_path("status"), STATUS)
            return all(reads(text, word) for word in ("Score", "Balls", "Level"))

        self.assertTrue(wait_until(status_read, HANG_TIMEOUT, READ_INTERVAL))

        def frame_rate_read():
            screenshot(window, self.shot_path("rate"))
            return reads(read_text(self.shot_path("rate"), FRAME_RATE, WHITE_TEXT), "FPS")

        self.assertFalse(frame_rate_read(), "no frame rate before F")
        xdotool("key", "--window", window, "f")
        self.assertTrue(wait_until(frame_rate_read, HANG_TIMEOUT, READ_INTERVAL))
        xdotool("key", "--window", window, "f")
        self.assertTrue(wait_until(lambda: not frame_rate_read(), HANG_TIMEOUT, READ_INTERVAL))

    def test_resized_window_is_drawn_to_its_edges(self):
        game, window = self.start_game(640, 480)
        self.assertTrue(wait_until(lambda: self.filled_at(window, (640, 480))), game.stdout())
        for size in ((900, 700), (500, 650)):
            xdotool("windowsize", window, *size)
            self.assertTrue(wait_until(lambda: self.filled_at(window, size)), f"{size}\n{game.stdout()}")

    def test_f11_goes_to_full_screen_and_back(self):
        game, window = self.start_game(640, 480)
        display = tuple(int(value) for value in xdotool("getdisplaygeometry").split())
        xdotool("key", "--window", window, "F11")
        self.assertTrue(wait_until(lambda: self.filled_at(window, display)), game.stdout())
        xdotool("key", "--window", window, "F11")
        self.assertTrue(wait_until(lambda: self.filled_at(window, (640, 480))), game.stdout())

    def test_detail_out_of_range_is_a_configuration_error(self):
        cases = [("WaterImageSize = 300", "WaterImageSize = 300, allowed 512, 256 or 128"),
                 ("WaterImageSize = 1024", "WaterImageSize = 1024, allowed"),
                 ("RenderScale = 24", "RenderScale = 24, allowed"),
                 ("RenderScale = 101", "RenderScale = 101, allowed")]
        for line, detail in cases:
            with self.subTest(line=line):
                scratch = self.scratch()
                scratch.write_config(config_text() + line + "\n")
                result = run("lagunar", scratch.path)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("[tag_error_message*] = Value out of range", result.stdout)
                self.assertIn(detail, result.stdout)
                # The Qt program reports it too, and stays open without a game.
                qt = self.start("lagunar_qt", scratch.path)
                self.assertTrue(qt.wait_for_output(detail), qt.stdout())
                self.assertFalse(qt.has_ended())
                qt.stop()


if __name__ == "__main__":
    unittest.main()
