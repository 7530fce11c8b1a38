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
machine and driver, in the same run.

Every run happens in a scratch folder holding a copy of Resources/ and a
Config.cfg for a 1024 x 768 window. The first frame is noted by the probe
library liblagunar_first_frame.so, preloaded into the program; the launch time
is read just before the process is started. Needs an X display (DISPLAY) and
xdotool. Run it from anywhere:

    python3 <build>/Benchmarks/startup_benchmark.py [--runs N] [--play-seconds S]
"""

import argparse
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


def wait_for_first_frame(process, marker):
    deadline = time.monotonic() + FIRST_FRAME_TIMEOUT
    while not os.path.exists(marker):
        if process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} ended with status {process.returncode} before its first frame")
        if time.monotonic() > deadline:
            raise RuntimeError(f"{process.args[0]} showed no frame in time")
        time.sleep(POLL_INTERVAL)
    with open(marker) as file:
        return float(file.read())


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


def play(process, seconds):
    """A click that launches a ball, then the paddle moving to and fro."""
    window = xdotool("search", "--onlyvisible", "--pid", process.pid).split()[0]
    xdotool("mousemove", "--window", window, 512, 384)
    xdotool("click", "--window", window, 1)
    end_of_play = time.monotonic() + seconds
    step = MOUSE_STEP
    while time.monotonic() < end_of_play:
        xdotool("mousemove_relative", "--", step, 0)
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
            cold.append(first_frame_seconds(game, probe, scratch, tempfile.mkdtemp(dir=scratch)))
        # Fills the benchmark's own shader cache.
        first_frame_seconds(game, probe, scratch)
        models_cold = []
        for _ in range(args.runs):
            remove_model_caches(resources)
            models_cold.append(first_frame_seconds(game, probe, scratch))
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
    row("warm start to first frame, s", warm, "8.3f")
    row("peak memory in play (VmHWM), MB", memory, "8.1f")
    if floor:
        row("bare OpenGL window to first frame, s", floor_start, "8.3f")
        row("bare OpenGL window peak memory, MB", floor_memory, "8.1f")


if __name__ == "__main__":
    main()
