"""lagunar's detail and window: RenderScale = 50 draws the 3D frame at half the
window's size and scales it up over the whole window, with the overlay sharp on
top (read with OCR, F adding the frame rate); a window resized with xdotool is
drawn to its edges; F11 goes to full screen at the display's size and back; and
both programs report a detail setting out of its range as a configuration error,
the Qt program in a box. Both programs take RenderScale and WaterImageSize from
Config.cfg: at 50 and at 128 the scene loses its fine detail."""

import os
import subprocess
import unittest

from harness import (HANG_TIMEOUT, ProgramTestCase, config_text, find_window, recording_environment, run,
                     screenshot, wait_for_drawn_frame, wait_for_new_frames, wait_until, window_geometry,
                     xdotool)
from test_hud import READ_INTERVAL, STATUS, WHITE_TEXT, read_text, reads
from test_water_and_qt import QT_CLASS, QT_SIZE, QT_VIEW, find_top_level

WIDTH, HEIGHT = 800, 600
# The clear colour, which shows wherever a frame leaves the window undrawn.
CLEAR_COLOUR = (102, 102, 204)
# Pixels along each edge that must be drawn scene: inside the margin of the overlay's text.
EDGE = 8
# The frame rate at the top right of an 800 x 600 window.
FRAME_RATE = (560, 0, 240, 60)
# The field and the lagoon below the overlay's banners, in either program's 800 x 600 window.
SCENE = (150, 330, 500, 180)
# Share of the fine detail of full detail that the scene keeps at most when drawn at
# half the size and scaled up (linear filtering halves the sharpest steps), or with
# the water's reflection in a quarter of the texels across.
LOWERED_DETAIL = 0.8


def strip_pixels(path, crop):
    """The (r, g, b) pixels of crop (x, y, width, height) of an image file."""
    x, y, width, height = crop
    data = subprocess.run(["convert", f"{path}[{width}x{height}+{x}+{y}]", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def fine_detail(path, crop):
    """The mean brightness step between neighbouring pixels of crop of an image,
    across and down: sharp edges and fine texture raise it, blur lowers it."""
    pixels = [sum(pixel) / 3 for pixel in strip_pixels(path, crop)]
    width, height = crop[2], crop[3]
    steps = [abs(pixels[i] - pixels[i + 1]) for i in range(len(pixels) - 1) if (i + 1) % width]
    steps += [abs(pixels[i] - pixels[i + width]) for i in range(len(pixels) - width)]
    return sum(steps) / len(steps)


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
        cases = [("WaterImageSize = 300", "line 5: WaterImageSize = 300 is not 512, 256 or 128"),
                 ("WaterImageSize = 1024", "line 5: WaterImageSize = 1024 is not 512, 256 or 128"),
                 ("RenderScale = 24", "line 5: RenderScale = 24 is not a whole number from 25 to 100"),
                 ("RenderScale = 101", "line 5: RenderScale = 101 is not a whole number from 25 to 100")]
        for line, detail in cases:
            with self.subTest(line=line):
                scratch = self.scratch()
                scratch.write_config(config_text() + line + "\n")
                result = run("lagunar", scratch.path)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("[tag_error_message*] = Value out of range", result.stdout)
                self.assertIn(detail, result.stdout)
                # The Qt program reports it too, in a box, and ends when it is read,
                # having opened neither the audio device nor the damaged table.
                environment, recording = recording_environment(scratch.path)
                with open(scratch.file("HighScores.txt"), "w") as table:
                    table.write("not a table\n")
                qt = self.start("lagunar_qt", scratch.path, env=environment)
                box = find_window("Lagunar cannot start", process=qt.process)
                self.assertIsNotNone(box, qt.stdout() + qt.stderr())
                self.assertIn(detail, qt.stdout())
                xdotool("windowfocus", "--sync", box)
                xdotool("key", "Return")
                self.assertEqual(qt.wait(), 1, qt.stdout() + qt.stderr())
                self.assertFalse(os.path.exists(recording), "the audio device was opened")
                self.assertFalse(os.path.exists(scratch.file("HighScores.txt.damaged")), "the table was read")

    def test_detail_from_the_settings_file_blurs_the_scene_in_either_program(self):
        # (setting, full detail, lowered): RenderScale draws the whole scene at half
        # the size, WaterImageSize gives the water's reflection a sixteenth of the texels.
        cases = [("RenderScale", 100, 50), ("WaterImageSize", 512, 128)]
        for setting, full, lowered in cases:
            for name in ("lagunar", "lagunar_qt"):
                detail = {}
                for value in (full, lowered):
                    with self.subTest(setting=setting, program=name, value=value):
                        scratch = self.scratch()
                        scratch.write_config(config_text(x_res=QT_SIZE[0], y_res=QT_SIZE[1]) + f"{setting} = {value}\n")
                        game = self.start(name, scratch.path)
                        if name == "lagunar":
                            window = find_window("Lagunar", process=game.process)
                        else:
                            window = find_top_level(QT_CLASS, QT_SIZE, game)
                        self.assertIsNotNone(window, game.stdout() + game.stderr())
                        shot = scratch.file("scene.png")
                        self.assertTrue(wait_for_drawn_frame(window, shot, QT_VIEW), game.stdout())
                        # The first frames may come while the window still settles its
                        # size; the scene is judged a few frames on.
                        self.assertTrue(wait_for_new_frames(window, 3), game.stdout())
                        screenshot(window, shot)
                        detail[value] = fine_detail(shot, SCENE)
                        game.stop()
                with self.subTest(setting=setting, program=name):
                    self.assertLess(detail[lowered], LOWERED_DETAIL * detail[full], detail)

if __name__ == "__main__":
    unittest.main()
