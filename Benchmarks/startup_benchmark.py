#!/usr/bin/env python3
"""Start-up benchmark of lagunar: time from launching the process to its first
swapped frame, cold and warm, and the peak memory (VmHWM) of lagunar after a few
seconds of play with a ball in flight.

Two caches decide how cold a start is: the game's model cache files beside the
OBJ files, and the driver's shader cache (Mesa keeps the machine code that
llvmpipe compiles for every shader and state combination, by default in
~/.cache/mesa_shader_cache). The driver's cache weighs far more: compiling the
first frame's shaders takes longer than everything else before it. So a cold
start has neither cache (no *.obj.bin files and an empty shader cache folder), a
warm start both; a third row has the shader cache but no model cache files. The
benchmark keeps its own shader cache folder (MESA_SHADER_CACHE_DIR), so what it
reports does not depend on what ran on the machine before. The same is measured
for a bare OpenGL window (Mesa's glxgears, 1024 x 768) as the floor of this
machine and driver, in the same run. Each warm start is split at the moment its
window and OpenGL context are ready (noted by the probe too): before it, loading
the libraries and the driver and opening the window, which the bare window pays
as well; after it, what the program does until its first frame is on screen.

Every run happens in a scratch folder holding a copy of Resources/ and a
Config.cfg for a 1024 x 768 window. The first frame is noted by the probe
library liblagunar_first_frame.so, preloaded into the program; the launch time
is read just before the process is started. Needs an X display (DISPLAY) and
xdotool. Run it from anywhere:

    python3 <build>/Benchmarks/startup_benchmark.py [--runs N] [--play-seconds S]
"""

import argparse
import collections
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CONFIG = "XRes = 1024\nYRes = 768\nFullscreen = 0\nStartLevel = 0\n"
FLOOR = ["glxgears", "-geometry", "1024x768"]
FIRST_FRAME_TIMEOUT = 60.0  # seconds
POLL_INTERVAL = 0.005  # seconds
MOUSE_STEP = 40  # pixels, the paddle's sideways moves in play
MOUSE_INTERVAL = 0.25  # seconds between them
CLICK_HOLD = 0.15  # seconds a click holds the button down, longer than the slowest frame in play
WARM_SHADER_CACHE = "shader-cache"  # folder in the scratch folder


def build_folder():
    # The build copies this script into <build>/Benchmarks/.
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def remove_model_caches(resources):
    for folder, _, files in os.walk(resources):
        for name in files:
            if name.endswith(".obj.bin"):
                os.remove(os.path.join(folder, name))


def launch(command, probe, scratch, shader_cache=None):
    """Starts command in the scratch folder, with the driver's shader cache in the
    given folder (the benchmark's warm one by default); returns the process and
    the file the probe writes the first-frame time to."""
    marker = os.path.join(scratch, "first-frame")
    if os.path.exists(marker):
        os.remove(marker)
    env = dict(os.environ)
    env["MESA_SHADER_CACHE_DIR"] = shader_cache or os.path.join(scratch, WARM_SHADER_CACHE)
    env["LD_PRELOAD"] = probe
    env["LAGUNAR_FIRST_FRAME_FILE"] = marker
    env["LAGUNAR_LAUNCH_NS"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
    process = subprocess.Popen(command, cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return process, marker


# Seconds from the launch until the first frame, and until the window and its
# context were ready (the probe notes both).
Start = collections.namedtuple("Start", "first_frame window")


def wait_for_first_frame(process, marker):
    deadline = time.monotonic() + FIRST_FRAME_TIMEOUT
    while not os.path.exists(marker):
        if process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} ended with status {process.returncode} before its first frame")
        if time.monotonic() > deadline:
            raise RuntimeError(f"{process.args[0]} showed no frame in time")
        time.sleep(POLL_INTERVAL)
    with open(marker) as file:
        first_frame, window = (float(field) for field in file.read().split())
    return Start(first_frame, window)


def end(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def first_frame_seconds(command, probe, scratch, shader_cache=None):
    process, marker = launch(command, probe, scratch, shader_cache)
    try:
        return wait_for_first_frame(process, marker)
    finally:
        end(process)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, check=False).stdout


class Pointer:
    """The X pointer, moved and clicked over one connection of this process
    (XWarpPointer and the XTEST extension), so that a program in play gets its
    input as from a mouse. Starting xdotool for every move took some 8 ms of
    processor time each, twenty times a second, from the program being
    measured on a machine of two cores."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("the X display could not be opened")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.x11.XCloseDisplay(self.display)

    def move_to(self, window, x, y):
        """To (x, y) inside the window."""
        self.x11.XWarpPointer(self.display, 0, window, 0, 0, 0, 0, x, y)
        self.x11.XFlush(self.display)

    def move_by(self, dx, dy):
        self.x11.XWarpPointer(self.display, 0, 0, 0, 0, 0, 0, dx, dy)
        self.x11.XFlush(self.display)

    def click(self, button=1):
        """Held down for CLICK_HOLD: the game reads the button's state once a
        frame, and would miss a press released before its next frame."""
        self.xtst.XTestFakeButtonEvent(self.display, button, True, 0)
        self.x11.XFlush(self.display)
        time.sleep(CLICK_HOLD)
        self.xtst.XTestFakeButtonEvent(self.display, button, False, 0)
        self.x11.XFlush(self.display)


def window_of(process):
    """The visible window of a process, as a number."""
    return int(xdotool("search", "--onlyvisible", "--pid", process.pid).split()[0])


def play(process, seconds):
    """A click that launches a ball, then the paddle moving to and fro."""
    with Pointer() as pointer:
        pointer.move_to(window_of(process), 512, 384)
        pointer.click()
        end_of_play = time.monotonic() + seconds
        step = MOUSE_STEP
        while time.monotonic() < end_of_play:
            pointer.move_by(step, 0)
            step = -step
            time.sleep(MOUSE_INTERVAL)


def peak_memory_mb(command, probe, scratch, seconds, player):
    """VmHWM in MB after the given seconds of running, played by player if any."""
    process, marker = launch(command, probe, scratch)
    try:
        wait_for_first_frame(process, marker)
        if player:
            player(process, seconds)
        else:
            time.sleep(seconds)
        with open(f"/proc/{process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        raise RuntimeError("no VmHWM in /proc status")
    finally:
        end(process)


def row(name, values, unit_format):
    print(f"{name:40} " + " ".join(format(v, unit_format) for v in
                                   (statistics.median(values), min(values), max(values))))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=build_folder(), help="folder with lagunar, Resources/ and the probe")
    parser.add_argument("--runs", type=int, default=10, help="cold and warm starts each")
    parser.add_argument("--memory-runs", type=int, default=3, help="runs in play for the peak memory")
    parser.add_argument("--play-seconds", type=float, default=4.0)
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("startup benchmark: set DISPLAY to an X server")
    game = [os.path.join(args.build, "lagunar")]
    probe = os.path.join(args.build, "liblagunar_first_frame.so")
    floor = shutil.which(FLOOR[0]) is not None

    scratch = tempfile.mkdtemp(prefix="lagunar-startup-")
    try:
        resources = os.path.join(scratch, "Resources")
        shutil.copytree(os.path.join(args.build, "Resources"), resources)
        with open(os.path.join(scratch, "Config.cfg"), "w") as config:
            config.write(CONFIG)

        cold = []
        for _ in range(args.runs):
            remove_model_caches(resources)
            cold.append(first_frame_seconds(game, probe, scratch, tempfile.mkdtemp(dir=scratch)).first_frame)
        # Fills the benchmark's own shader cache.
        first_frame_seconds(game, probe, scratch)
        models_cold = []
        for _ in range(args.runs):
            remove_model_caches(resources)
            models_cold.append(first_frame_seconds(game, probe, scratch).first_frame)
        warm = [first_frame_seconds(game, probe, scratch) for _ in range(args.runs)]
        memory = [peak_memory_mb(game, probe, scratch, args.play_seconds, play) for _ in range(args.memory_runs)]
        if floor:
            first_frame_seconds(FLOOR, probe, scratch)  # its shaders into the warm cache
            floor_start = [first_frame_seconds(FLOOR, probe, scratch) for _ in range(args.runs)]
            floor_memory = [peak_memory_mb(FLOOR, probe, scratch, args.play_seconds, None)
                            for _ in range(args.memory_runs)]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"lagunar start-up benchmark: 1024 x 768, {args.runs} starts each, load average "
          f"{os.getloadavg()[0]:.2f}")
    print(f"{'':40} {'median':>8} {'min':>8} {'max':>8}")
    row("cold start to first frame, s", cold, "8.3f")
    row("start without model cache files, s", models_cold, "8.3f")
    row("warm start to first frame, s", [start.first_frame for start in warm], "8.3f")
    row("  until the window is ready, s", [start.window for start in warm], "8.3f")
    row("  from the window to the first frame, s", [start.first_frame - start.window for start in warm], "8.3f")
    row("peak memory in play (VmHWM), MB", memory, "8.1f")
    if floor:
        row("bare OpenGL window to first frame, s", [start.first_frame for start in floor_start], "8.3f")
        row("  until the window is ready, s", [start.window for start in floor_start], "8.3f")
        row("  from the window to the first frame, s", [start.first_frame - start.window for start in floor_start],
            "8.3f")
        row("bare OpenGL window peak memory, MB", floor_memory, "8.1f")


if __name__ == "__main__":
    main()
