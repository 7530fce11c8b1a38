"""lagunar's sound, heard through OpenAL Soft's wave file backend, which records
in real time what a device would play: silence until the first launch, the
ball's knocks and breaking blocks after it, and silence again while M mutes,
while P pauses and after N has started a new game. lagunar_qt is heard too, and
silent while its name box holds the game. Without a device, or with sound
switched off, the game plays on as before."""

import os
import re
import struct
import subprocess
import time
import unittest

from harness import (BALL_CREATED, GAME_STARTED, HANG_TIMEOUT, ProgramTestCase, config_text, find_window,
                     hold_button_until, hold_key_until, move_mouse, recording_environment, screenshot,
                     wait_for_drawn_frame, wait_for_new_frames, wait_until, window_pixels, xdotool)
from test_hud import DARK_TEXT, READ_INTERVAL, STATUS, read_text
from test_new_player import QT_BAR, QT_IN_VIEW
from test_standalone_play import BLOCK_ROWS, CAMERA_CHANGE, SCENERY, block_share, rmse
from test_water_and_qt import start_qt_game

WIDTH, HEIGHT = 1024, 768
SOUND_OFF = "Sound is off: "
SILENT = 0.001     # peak of a silent stretch, of full scale
HEARD = 0.05       # peak of a stretch in which the game is heard
SETTLE = 0.3       # seconds of the recording left out after a change takes hold
LISTEN = 4.0       # seconds of play recorded muted, then unmuted: a few bounces
APPLIED_FRAMES = 2 # new frames after which a key pressed before them has acted
BLOCKS_BROKEN = 0.03  # share of the block rows that turns to water when blocks break
BREAK_EFFECT = ("Resources", "Sounds", "BlockBreak.flac")
LONG_EFFECT = 9.9  # seconds, within the longest effect the game reads
HOLD_SETTLE = 0.2  # seconds after a pause or a dialog takes hold by which every effect is silenced


def recorded_seconds(path):
    """Seconds of sound in the wave file so far, 0 before it has its header."""
    try:
        with open(path, "rb") as file:
            header = file.read(256)
        size = os.path.getsize(path)
    except FileNotFoundError:
        return 0.0
    fmt, data = header.find(b"fmt "), header.find(b"data")
    if fmt < 0 or data < 0:
        return 0.0
    bytes_per_second = struct.unpack_from("<I", header, fmt + 16)[0]
    return max(0, size - data - 8) / bytes_per_second


def peak(path, start, end):
    """The loudest sample between start and end seconds of a finished recording, of full scale."""
    result = subprocess.run(["sox", path, "-n", "trim", f"{start:.3f}", f"={end:.3f}", "stat"],
                            capture_output=True, text=True, check=True)
    values = {}
    for line in result.stderr.splitlines():
        key, _, value = line.partition(":")
        values[key.strip()] = value.strip()
    return max(abs(float(values["Maximum amplitude"])), abs(float(values["Minimum amplitude"])))


class SoundTest(ProgramTestCase):

    def start_game(self, settings="", env=None, long_break=False):
        """Starts lagunar with the paddle in the middle, recording its sound unless
        env says otherwise; returns it, its window, the recording's path and its scratch.
        With long_break a breaking block's effect, in the scratch's copy of the sounds,
        is a steady tone of LONG_EFFECT seconds."""
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=WIDTH, y_res=HEIGHT) + settings)
        if long_break:
            subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", scratch.file(*BREAK_EFFECT),
                            "synth", str(LONG_EFFECT), "sine", "440", "gain", "-6"], check=True, capture_output=True)
        folder = scratch.file("recording")
        os.makedirs(folder)
        recording_env, recording = recording_environment(folder)
        xdotool("mousemove", WIDTH // 2, HEIGHT // 2)
        game = self.start("lagunar", scratch.path, env=env or recording_env)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout() + game.stderr())
        return game, window, recording, scratch

    def launch(self, game):
        balls = game.stdout().count(BALL_CREATED)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > balls), "no ball launched")

    def press_and_settle(self, window, key):
        """Presses a key that lagunar takes as an event, and waits until it has acted."""
        xdotool("key", "--window", window, key)
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stopped drawing")

    def end_with_escape(self, game):
        self.assertTrue(hold_key_until("Escape", game.has_ended), "still running with Escape held")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_launch_is_heard_after_silence_and_m_mutes_the_recording(self):
        game, window, recording, scratch = self.start_game()
        first, behind, during = (scratch.file(name + ".png") for name in ("first", "behind", "during"))
        self.assertTrue(wait_for_drawn_frame(window, first), game.stdout() + game.stderr())

        # The camera behind the field shows the rows of blocks.
        def switched():
            screenshot(window, behind)
            return rmse(first, behind, SCENERY) > CAMERA_CHANGE

        self.assertTrue(hold_key_until("2", switched), "the view stays with 2 held")
        blocks = block_share(behind, BLOCK_ROWS)

        silent_until = recorded_seconds(recording)
        self.launch(game)

        def broken():
            screenshot(window, during)
            return blocks - block_share(during, BLOCK_ROWS) > BLOCKS_BROKEN

        self.assertTrue(wait_until(broken, interval=1.0), "no block broke")
        broken_at = recorded_seconds(recording)

        self.press_and_settle(window, "m")
        muted_at = recorded_seconds(recording)
        self.assertTrue(wait_until(lambda: recorded_seconds(recording) > muted_at + LISTEN))
        self.press_and_settle(window, "m")
        unmuted_at = recorded_seconds(recording)
        self.assertTrue(wait_until(lambda: recorded_seconds(recording) > unmuted_at + LISTEN))
        self.end_with_escape(game)
        self.assertNotIn(SOUND_OFF, game.stdout())

        self.assertGreater(silent_until, 1.0, "the recording began late")
        self.assertLess(peak(recording, 0.0, silent_until), SILENT, "sound before the launch")
        self.assertGreater(peak(recording, silent_until, broken_at), HEARD, "silence from the launch to a break")
        self.assertLess(peak(recording, muted_at + SETTLE, muted_at + LISTEN), SILENT, "sound while muted")
        self.assertGreater(peak(recording, unmuted_at + SETTLE, unmuted_at + LISTEN), HEARD,
                           "silence after unmuting")

    def test_p_pauses_the_sound_and_n_silences_it_for_the_new_game(self):
        # A break's effect a tone long enough to outlast the play up to N on a busy
        # machine: it still plays when P and N act, whatever their timing.
        game, window, recording, scratch = self.start_game(long_break=True)
        # Seconds in which the running game shows a few new frames, however busy the machine.
        began = time.monotonic()
        self.assertTrue(wait_for_new_frames(window, 3), game.stdout() + game.stderr())
        span = time.monotonic() - began
        # The ball goes straight up from the centred paddle; the first point is a broken block.
        self.launch(game)
        status = scratch.file("status.png")

        def score():
            screenshot(window, status)
            found = re.search(r"Score\s+([1-9]\d*)", read_text(status, STATUS))
            return int(found.group(1)) if found else 0

        self.assertTrue(wait_until(score, HANG_TIMEOUT, READ_INTERVAL), "no block broke")
        broken_at = recorded_seconds(recording)
        # P reaches the game as a key event; the water stands still from the frame
        # it acts in, which the recording's clock then marks.
        pressed_at = recorded_seconds(recording)
        xdotool("key", "--window", window, "p")

        def still():
            before = window_pixels(window)
            time.sleep(span)
            return before is not None and before == window_pixels(window)

        self.assertTrue(wait_until(still), "the game did not pause")
        paused_at = recorded_seconds(recording)
        self.assertTrue(wait_until(lambda: recorded_seconds(recording) > paused_at + LISTEN))
        xdotool("key", "--window", window, "p")
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stayed paused")
        resumed_at = recorded_seconds(recording)
        # Once the ball has scored, N asks again before the new game.
        xdotool("key", "--window", window, "n")
        self.assertTrue(wait_for_new_frames(window, 1))
        xdotool("key", "--window", window, "n")
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES))
        renewed_at = recorded_seconds(recording)
        self.assertTrue(wait_until(lambda: recorded_seconds(recording) > renewed_at + LISTEN))
        self.end_with_escape(game)

        # Seconds of play (the pause's are none) from the break seen to N, leaving the
        # tone two more for the reading of the score and the frame in which P acts.
        self.assertLess(pressed_at - broken_at + renewed_at - resumed_at, LONG_EFFECT - 2.0,
                        "the play was too slow for the effect to outlast it")
        self.assertGreater(peak(recording, broken_at - 0.1, paused_at), HEARD, "silence from the break")
        self.assertLess(peak(recording, paused_at + HOLD_SETTLE, paused_at + LISTEN), SILENT, "sound while paused")
        self.assertGreater(peak(recording, resumed_at, renewed_at), HEARD, "the paused effect did not play on")
        # The new game waits for its launch: the old game's effects end with it.
        self.assertLess(peak(recording, renewed_at + HOLD_SETTLE, renewed_at + LISTEN), SILENT,
                        "sound after the new game")

    def test_qt_is_heard_and_silent_while_its_name_box_holds_the_game(self):
        scratch = self.scratch()
        folder = scratch.file("recording")
        os.makedirs(folder)
        env, recording = recording_environment(folder)
        game, window = start_qt_game(self, scratch.path, env=env)
        move_mouse(window, *QT_IN_VIEW)
        bar = scratch.file("bar.png")

        def score():
            screenshot(window, bar)
            found = re.search(r"S\w+: (\d+) ", read_text(bar, QT_BAR, DARK_TEXT))
            return int(found.group(1)) if found else 0

        def scored():
            if score() > 0:
                return True
            # A click launches a ball whenever none is in play, and is lost on one that is.
            xdotool("click", 1)
            return False

        self.assertTrue(wait_until(scored, HANG_TIMEOUT, READ_INTERVAL))
        scored_at = recorded_seconds(recording)

        # Giving up a game with a score asks first, then for the name it enters the
        # table under, with the ball of the old game still in play behind the box.
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "ctrl+n")
        box = find_window("New Game", process=game.process)
        self.assertIsNotNone(box, game.stdout())
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "y")
        name_box = find_window("New High Score", process=game.process)
        self.assertIsNotNone(name_box, game.stdout())
        opened_at = recorded_seconds(recording)
        self.assertTrue(wait_until(lambda: recorded_seconds(recording) > opened_at + HOLD_SETTLE + LISTEN))
        closing_at = recorded_seconds(recording)
        xdotool("windowfocus", "--sync", name_box)
        xdotool("key", "Return")
        self.assertTrue(wait_until(lambda: not xdotool("search", "--all", "--onlyvisible", "--pid", game.process.pid,
                                                       "--name", "^New High Score$")))
        # Ended through its menu's shortcut, so that the recording is closed whole.
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "alt+F4")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

        self.assertGreater(peak(recording, 0.0, scored_at), HEARD, "lagunar_qt was not heard")
        self.assertLess(peak(recording, opened_at + HOLD_SETTLE, closing_at), SILENT,
                        "sound while the name box was open")
        with open(scratch.file("HighScores.txt"), encoding="utf-8") as table:
            self.assertEqual(len(table.read().splitlines()), 2, "the game given up was not entered")

    def test_sound_off_opens_no_device(self):
        game, window, recording, _ = self.start_game("Sound=0\n")
        self.launch(game)
        self.press_and_settle(window, "m")
        self.end_with_escape(game)
        self.assertFalse(os.path.exists(recording), "a device was opened")
        self.assertNotIn(SOUND_OFF, game.stdout())

    def test_without_a_device_the_game_says_so_once_and_plays(self):
        env = {key: value for key, value in os.environ.items() if key != "ALSOFT_CONF"}
        env["ALSOFT_DRIVERS"] = "nonexistent"
        game, window, _, _ = self.start_game(env=env)
        self.launch(game)
        self.assertTrue(wait_for_new_frames(window, APPLIED_FRAMES), "the game stopped drawing")
        self.end_with_escape(game)
        self.assertEqual(game.stdout().count(SOUND_OFF), 1, game.stdout())
        self.assertIn(SOUND_OFF + "no audio device could be opened\n", game.stdout())


if __name__ == "__main__":
    unittest.main()
