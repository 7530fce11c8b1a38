"""lagunar's options screen (O) as a player meets it: read with OCR in a small
and a large window, pointed at and clicked with the real mouse, and judged by
what its changes do to the running game: the volume by the recording of what
the game plays, the detail by the frame rate the game shows (F)."""

import os
import re
import shutil
import statistics
import subprocess
import unittest

from harness import (BALL_CREATED, GAME_STARTED, ProgramTestCase, config_text, find_window, hold_key_until,
                     move_mouse, recording_environment, screenshot, wait_for_drawn_frame, wait_for_new_frames,
                     wait_until, xdotool)
from test_hud import READ_INTERVAL, YELLOW_TEXT, read_text, reads, same_pixels
from test_sound import recorded_seconds
from test_standalone_play import CAMERA_CHANGE, SCENERY, rmse

# Where the overlay puts the options screen, in shares of the window's height:
# the banner's top and line, the hint's line, and the lines of the list below.
BANNER_TOP = 0.3
BANNER_LINE = 1 / 9
HINT_LINE = 1 / 20
LIST_TOP = BANNER_TOP + BANNER_LINE + 2.25 * HINT_LINE
LIST_LINE = 1 / 28
SOUND_VOLUME_LINE = 2
OPTION_LINES = 9
POINTER_STEP = 30  # pixels leftwards from one line to the next

# A change of a setting goes to Config.cfg at once; this many new frames after a
# key it has acted, or it never will.
APPLIED_FRAMES = 2
# Full scale of the recording's 16-bit samples, and what counts as sound in it:
# OpenAL writes exact zeros while nothing plays.
FULL_SCALE = 32768
SOUND_ONSET = 0.002
# Seconds of the launch's effect compared, from its first sample on: the
# effect lasts 0.45 s, and the ball meets nothing this soon after it.
LAUNCH_SPAN = 0.25
RECORDED_AFTER = 3.0  # seconds recorded after a launch is seen before it is measured
# Readings of the shown frame rate taken at each detail, and new frames shown
# after a change before them: at least a second of frames, over which the
# shown rate is the median.
FRAME_RATE_READINGS = 5
SETTLED_FRAMES = 8
FPS_CORNER = (0.6, 0.0, 0.4, 0.12)  # top right, shares of width and height


def share_crop(width, height, left, top, crop_width, crop_height):
    return (round(width * left), round(height * top), round(width * crop_width), round(height * crop_height))


def list_line_middle(width, height, line):
    """The window pixel in the middle of a line of the options list."""
    return width // 2, round(height * (LIST_TOP + (line + 0.5) * LIST_LINE))


def config_lines(path):
    with open(path) as file:
        return file.read().splitlines()


def samples_of(path):
    """The recording's samples, its channels mixed, and their number per second."""
    rate = int(subprocess.run(["soxi", "-r", path], capture_output=True, text=True, check=True).stdout)
    # OpenAL writes the extensible wave format, which Python's wave module does not read.
    data = subprocess.run(["sox", path, "-t", "s16", "-c", "1", "-"], capture_output=True, check=True).stdout
    return memoryview(data).cast("h"), rate


def launch_level(path, after):
    """The peak and the RMS, of full scale, of the first sound the recording holds
    after `after` seconds, over LAUNCH_SPAN seconds from its first sample."""
    values, per_second = samples_of(path)
    start = int(after * per_second)
    onset = next((index for index in range(start, len(values)) if abs(values[index]) > SOUND_ONSET * FULL_SCALE),
                 None)
    if onset is None:
        return 0.0, 0.0
    span = values[onset:onset + int(LAUNCH_SPAN * per_second)]
    peak = max(abs(value) for value in span) / FULL_SCALE
    rms = (sum(value * value for value in span) / len(span)) ** 0.5 / FULL_SCALE
    return peak, rms


class OptionsScreenTest(ProgramTestCase):

    def start_game(self, width, height, settings="", env=None):
        """Starts lagunar in a window of width x height with the pointer in its
        middle; returns it, its window and its scratch folder."""
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=width, y_res=height) + settings)
        xdotool("mousemove", width // 2, height // 2)
        game = self.start("lagunar", scratch.path, env=env)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout() + game.stderr())
        self.assertTrue(wait_for_drawn_frame(window, scratch.file("first.png")), game.stdout() + game.stderr())
        return game, window, scratch

    def press(self, window, *keys):
        """Presses keys that lagunar takes as events in the running game, and waits
        until they have acted: the paused game's water stands still, so this is
        not for keys on the options screen."""
        for key in keys:
            xdotool("key", "--window", window, key)
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stopped drawing")

    def open_options(self, window, scratch, width, height, words=("Sound volume",)):
        """O, and the wait until the screen shows; returns what OCR read."""
        xdotool("key", "--window", window, "o")
        return self.wait_for_options(window, scratch.file("options.png"), width, height, words)

    def change_options(self, window, config, keys, line):
        """Keys on the options screen, and the wait until Config.cfg holds line."""
        for key in keys:
            xdotool("key", "--window", window, key)
        self.wait_for_config(config, line)

    def read_options(self, window, path, width, height):
        """The banner in its yellow, and the list of the options screen in its white."""
        screenshot(window, path)
        banner = read_text(path, share_crop(width, height, 0.1, BANNER_TOP - 0.02, 0.8, BANNER_LINE + 0.04),
                           YELLOW_TEXT)
        listed = read_text(path, share_crop(width, height, 0.1, LIST_TOP - 0.01, 0.8, OPTION_LINES * LIST_LINE + 0.02))
        return banner, listed

    def wait_for_options(self, window, path, width, height, words):
        """Waits until OCR reads "Options" and all the words in the list; returns the last reading."""
        read = []

        def shown():
            read[:] = self.read_options(window, path, width, height)
            return reads(read[0], "Options") and all(reads(read[1], word) for word in words)

        self.assertTrue(wait_until(shown, interval=READ_INTERVAL), f"read {read}")
        return read

    def wait_for_config(self, path, line):
        self.assertTrue(wait_until(lambda: line in config_lines(path)), f"no {line!r} in {config_lines(path)}")

    def end_with_escape(self, game):
        self.assertTrue(hold_key_until("Escape", game.has_ended), "still running with Escape held")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_legible_in_a_small_and_a_large_window(self):
        for width, height in ((640, 480), (1920, 1080)):
            with self.subTest(size=f"{width}x{height}"):
                game, window, scratch = self.start_game(width, height)
                # The volume's value stands beside its name, and the first line, marked, in yellow.
                banner, listed = self.open_options(window, scratch, width, height, ("Sound volume", "Mouse sensitivity"))
                self.assertRegex(listed, r"volume\W+70\b")
                keep = os.environ.get("LAGUNAR_SCREENS_DIR")
                if keep:
                    os.makedirs(keep, exist_ok=True)
                    shutil.copy(scratch.file("options.png"), os.path.join(keep, f"options-{width}x{height}.png"))
                self.end_with_escape(game)

    def test_the_pointer_chooses_a_line_and_clicks_change_it_without_moving_the_paddle(self):
        width, height = 1024, 768
        game, window, scratch = self.start_game(width, height)
        config = scratch.file("Config.cfg")
        first, before, after = (scratch.file(name + ".png") for name in ("first", "before", "after"))

        # The camera behind the field turns after the paddle.
        def switched():
            screenshot(window, before)
            return rmse(first, before, SCENERY) > CAMERA_CHANGE

        self.assertTrue(hold_key_until("2", switched), "the view stays with 2 held")
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stopped drawing")
        screenshot(window, before)
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stopped drawing")
        screenshot(window, after)
        noise = rmse(before, after, SCENERY)

        self.open_options(window, scratch, width, height)
        shown = scratch.file("options.png")
        # The pointer on the volume's line marks it in yellow, the first line no longer.
        move_mouse(window, *list_line_middle(width, height, SOUND_VOLUME_LINE))
        volume_crop = share_crop(width, height, 0.1, LIST_TOP + SOUND_VOLUME_LINE * LIST_LINE, 0.8, LIST_LINE)
        self.assertTrue(wait_until(lambda: screenshot(window, shown) or reads(
            read_text(shown, volume_crop, YELLOW_TEXT), "Sound volume"), interval=READ_INTERVAL),
            read_text(shown, volume_crop, YELLOW_TEXT))
        # A left click raises it a step as Right does, a right click lowers it as Left does.
        xdotool("click", 1)
        self.wait_for_config(config, "SoundVolume = 80")
        xdotool("click", 3)
        xdotool("click", 3)
        self.wait_for_config(config, "SoundVolume = 60")
        # The pointer's travel over the screen is not the paddle's: it goes down the
        # list and leftwards, each step seen as the mark moving, so that the game
        # has taken every step; the paddle would follow it a good way left.
        list_crop = share_crop(width, height, 0.1, LIST_TOP, 0.8, OPTION_LINES * LIST_LINE)
        marked = scratch.file("marked.png")
        for line in range(OPTION_LINES):
            screenshot(window, marked)
            x, y = list_line_middle(width, height, line)
            move_mouse(window, x + POINTER_STEP * (4 - line), y)
            self.assertTrue(wait_until(lambda: screenshot(window, shown) or not same_pixels(marked, shown, list_crop)),
                            f"the mark stayed with the pointer on line {line}")
        self.press(window, "o")
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES + 2), "the game stopped drawing")
        screenshot(window, after)
        self.assertLess(rmse(before, after, SCENERY), 2 * noise + 0.02, "the view turned: the paddle moved")
        self.end_with_escape(game)

    def test_right_on_the_volume_makes_the_launch_louder_by_the_square_law(self):
        width, height = 640, 480
        folder = self.scratch().file("recording")
        os.makedirs(folder)
        env, recording = recording_environment(folder)
        game, window, scratch = self.start_game(width, height, "SoundVolume = 30\n", env)

        def launch():
            """Space launches a ball; returns the recording's length just before.
            The effect starts by the frame that shows the ball, and the mixer
            writes ahead of the recording's file: RECORDED_AFTER more seconds hold it whole."""
            launched_after = recorded_seconds(recording)
            balls = game.stdout().count(BALL_CREATED)
            self.assertTrue(hold_key_until("space", lambda: game.stdout().count(BALL_CREATED) > balls),
                            "no ball launched")
            seen_at = recorded_seconds(recording)
            self.assertTrue(wait_until(lambda: recorded_seconds(recording) > seen_at + RECORDED_AFTER))
            return launched_after

        quiet_launch = launch()
        # A new game silences the old one's effects and waits for its launch; N
        # asks twice once the ball has scored, and a second new game is the same.
        self.press(window, "n")
        self.press(window, "n")
        self.open_options(window, scratch, width, height)
        self.change_options(window, scratch.file("Config.cfg"), ("Down", "Down", "Right", "Right", "Right", "Right"),
                            "SoundVolume = 70")
        self.press(window, "o")
        loud_launch = launch()
        self.end_with_escape(game)

        quiet_peak, quiet_rms = launch_level(recording, quiet_launch)
        loud_peak, loud_rms = launch_level(recording, loud_launch)
        print(f"launch at volume 30: peak {quiet_peak:.4f}, RMS {quiet_rms:.4f}; "
              f"at 70: peak {loud_peak:.4f}, RMS {loud_rms:.4f}")
        self.assertGreater(quiet_peak, 0.0, f"the first launch, after {quiet_launch:.2f} s of "
                           f"{recorded_seconds(recording):.2f} s recorded, was not heard")
        # The listener's gain is (volume / 100) squared; the effect is the same
        # sound at the same place, so its level rises by that ratio.
        expected = (70 / 30) ** 2
        for what, quiet, loud in (("peak", quiet_peak, loud_peak), ("RMS", quiet_rms, loud_rms)):
            self.assertAlmostEqual(loud / quiet, expected, delta=0.15 * expected,
                                   msg=f"{what}: {quiet:.4f} at 30, {loud:.4f} at 70")

    def test_detail_low_shows_a_higher_frame_rate_than_high(self):
        width, height = 1024, 768
        # The detail's lines in the file from the start, so that the file holds the one in effect.
        game, window, scratch = self.start_game(width, height, "WaterImageSize = 512\nRenderScale = 100\n")
        shot = scratch.file("rate.png")
        corner = share_crop(width, height, *FPS_CORNER)

        def frame_rates():
            """FRAME_RATE_READINGS readings of the frame rate the game shows."""
            rates = []

            def read():
                screenshot(window, shot)
                found = re.search(r"(\d+)\s*FPS", read_text(shot, corner))
                if found:
                    rates.append(int(found.group(1)))
                return len(rates) >= FRAME_RATE_READINGS

            self.assertTrue(wait_until(read, interval=READ_INTERVAL), f"frame rates read: {rates}")
            return rates

        self.press(window, "f")
        config = scratch.file("Config.cfg")
        rates = {"High": [], "Low": []}
        # Twice each, in turn, so that a spell of load from elsewhere on the machine
        # falls on both; Detail is the first line, and Right goes towards Low.
        for _ in range(2):
            for detail, key, line in (("High", "Left", "RenderScale = 100"), ("Low", "Right", "RenderScale = 60")):
                self.open_options(window, scratch, width, height)
                self.change_options(window, config, (key, key), line)
                self.press(window, "o")
                self.assertTrue(wait_for_new_frames(window, SETTLED_FRAMES), "the game stopped drawing")
                rates[detail] += frame_rates()
        high, low = rates["High"], rates["Low"]
        self.end_with_escape(game)
        print(f"frame rates shown at High {high}, at Low {low}")
        self.assertGreaterEqual(statistics.median(low), 1.15 * statistics.median(high), f"High {high}, Low {low}")


if __name__ == "__main__":
    unittest.main()
