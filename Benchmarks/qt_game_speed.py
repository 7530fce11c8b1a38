#!/usr/bin/env python3
"""Game speed of lagunar_qt: how many seconds of game time pass per second of
wall time in play. The program advances its game by a fixed 0.02 s per 20 ms
tick of its timer, so it plays at real speed (1.00) only while a tick, repaint
included, takes at most 20 ms; a slower tick slows the game down.

Each run starts lagunar_qt at its default window size in the build folder,
launches a ball with a click and moves the paddle to and fro, and reads the
game's clock through the probe library liblagunar_game_clock.so, preloaded into
the program (it catches the game time the program hands to its water shader
every frame; the program is not changed). A run measures the game time that
passes over --seconds of play, from the first frame after the launch.

Run it in the build folder (it needs lagunar_qt, Config.cfg, Resources/ and the
probe there), with an X display (DISPLAY) and xdotool:

    python3 Benchmarks/qt_game_speed.py [--runs 3] [--seconds 20] [--detail NAME]
        [--water-image-size 512|256|128] [--render-scale 25..100]

--detail takes every setting of a detail choice of the options (High, Medium,
Low), as lagunar_play_benchmark --details lists them; the other two set one
setting each, over the choice if both are given. With a detail the program runs
in a scratch folder beside the build's Resources/, with the build's Config.cfg
changed to that detail.

The last line is "game speed X.XX", the median of the runs.
"""

import argparse
import mmap
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from play_frame_rate import detail_choices
from startup_benchmark import MOUSE_INTERVAL, MOUSE_STEP, Pointer, end, window_of

START_TIMEOUT = 60.0  # seconds until the first frame
POLL_INTERVAL = 0.01  # seconds
VIEW_POINT = (400, 250)  # window pixels inside the game view of the 800 x 600 window
RECORD = struct.Struct("=Qdd")  # sequence (odd while written), game seconds, wall seconds


class GameClock:
    """The probe's record of the game's clock, mapped from its file."""

    def __init__(self, path):
        self.path = path
        self.mapped = None

    def read(self):
        """(game seconds, wall seconds) of the latest frame, or None before the first."""
        if self.mapped is None:
            if not os.path.exists(self.path) or os.path.getsize(self.path) < RECORD.size:
                return None
            with open(self.path, "rb") as file:
                self.mapped = mmap.mmap(file.fileno(), RECORD.size, access=mmap.ACCESS_READ)
        while True:
            before, game, wall = RECORD.unpack(self.mapped[:RECORD.size])
            after = RECORD.unpack(self.mapped[:RECORD.size])[0]
            if before == after and before % 2 == 0:
                return None if before == 0 else (game, wall)

    def close(self):
        if self.mapped is not None:
            self.mapped.close()


def wait_for_frame(process, clock, after_wall=0.0):
    """The first clock reading taken at a frame later than after_wall."""
    deadline = time.monotonic() + START_TIMEOUT
    while True:
        reading = clock.read()
        if reading is not None and reading[1] > after_wall:
            return reading
        if process.poll() is not None:
            raise RuntimeError(f"lagunar_qt ended with status {process.returncode}")
        if time.monotonic() > deadline:
            raise RuntimeError("lagunar_qt showed no frame in time")
        time.sleep(POLL_INTERVAL)


def detail_folder(build, scratch, detail):
    """The folder to run lagunar_qt in: the build folder itself, or for a chosen
    detail a scratch folder with the build's Resources/ and its Config.cfg with
    the detail's keys set."""
    if not detail:
        return build
    folder = os.path.join(scratch, "run")
    os.mkdir(folder)
    os.symlink(os.path.join(build, "Resources"), os.path.join(folder, "Resources"))
    with open(os.path.join(build, "Config.cfg")) as file:
        lines = [line for line in file if line.split("=")[0].strip() not in detail]
    lines += [f"{key} = {value}\n" for key, value in detail.items()]
    with open(os.path.join(folder, "Config.cfg"), "w") as file:
        file.writelines(lines)
    return folder


def one_run(build, seconds, detail):
    """Game seconds per wall second over the given seconds of play."""
    with tempfile.TemporaryDirectory(prefix="lagunar-speed-") as scratch:
        folder = detail_folder(build, scratch, detail)
        clock = GameClock(os.path.join(scratch, "clock"))
        env = dict(os.environ)
        env["LD_PRELOAD"] = os.path.join(build, "liblagunar_game_clock.so")
        env["LAGUNAR_GAME_CLOCK_FILE"] = clock.path
        process = subprocess.Popen([os.path.join(build, "lagunar_qt")], cwd=folder, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for_frame(process, clock)
            with Pointer() as pointer:
                pointer.move_to(window_of(process), *VIEW_POINT)
                pointer.click()
                start = wait_for_frame(process, clock, time.clock_gettime(time.CLOCK_MONOTONIC))
                step = MOUSE_STEP
                while time.clock_gettime(time.CLOCK_MONOTONIC) < start[1] + seconds:
                    pointer.move_by(step, 0)
                    step = -step
                    time.sleep(MOUSE_INTERVAL)
            stop = wait_for_frame(process, clock, start[1] + seconds)
            return (stop[0] - start[0]) / (stop[1] - start[1])
        finally:
            end(process)
            clock.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.getcwd(), help="folder with lagunar_qt, Resources/ and the probe")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20.0, help="wall seconds of play per run")
    parser.add_argument("--detail", help="a detail choice of the options: High, Medium or Low")
    parser.add_argument("--water-image-size", type=int, choices=(512, 256, 128),
                        help="texels a side of the water's images (WaterImageSize)")
    parser.add_argument("--render-scale", type=int, choices=range(25, 101), metavar="25..100",
                        help="percent of the window drawn in 3D (RenderScale)")
    args = parser.parse_args()
    detail = {}
    if args.detail:
        choices = dict(detail_choices(args.build)[0])
        if args.detail not in choices:
            sys.exit(f"game speed benchmark: the detail choices are {', '.join(choices)}")
        detail.update(choices[args.detail])
    if args.water_image_size is not None:
        detail["WaterImageSize"] = args.water_image_size
    if args.render_scale is not None:
        detail["RenderScale"] = args.render_scale
    if "DISPLAY" not in os.environ:
        sys.exit("game speed benchmark: set DISPLAY to an X server")
    speeds = []
    for run in range(args.runs):
        speeds.append(one_run(args.build, args.seconds, detail))
        print(f"run {run + 1}: {speeds[-1]:.3f} game seconds per second, load average {os.getloadavg()[0]:.2f}")
    print(f"game speed {statistics.median(speeds):.2f}")


if __name__ == "__main__":
    main()
