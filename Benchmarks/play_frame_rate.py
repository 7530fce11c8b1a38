#!/usr/bin/env python3
"""The frame rate a player sees in lagunar, beside the play benchmark's, at every
detail choice, in one run.

The play benchmark (lagunar_play_benchmark) replays a recorded game through the
play session; this script checks it against the real program. It first runs the
play benchmark once (unless --without-benchmark), then, for every detail choice
the benchmark lists, starts lagunar itself in a scratch folder (a copy of the
build's Config.cfg set to a 1024 x 768 window, that detail, the recording's level,
the overlay and the sound on, no high-score table) and plays it with real X input
through xdotool: a click that launches a ball whenever one waits, and the mouse
sweeping the paddle to and fro. The preloaded probe liblagunar_first_frame.so
counts the program's swaps (LAGUNAR_SWAP_COUNT_FILE); the frame rate is the swaps
over --seconds of play after --settle seconds. The program is not changed. The
sound mixes on OpenAL Soft's null device in both, unless ALSOFT_DRIVERS is set.

Run it from anywhere, with an X display (DISPLAY) and xdotool:

    python3 <build>/Benchmarks/play_frame_rate.py [--seconds 20] [--frames N] [--without-benchmark]
"""

import argparse
import math
import mmap
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from startup_benchmark import Pointer, end, launch, wait_for_first_frame, window_of

RECORD = struct.Struct("=Qdd")  # sequence (odd while written), swaps so far, seconds of the latest
SWEEP_PIXELS = 220  # the pointer's swing either side of the window's middle
SWEEP_PERIOD = 3.0  # seconds for one swing there and back
MOVE_INTERVAL = 0.05  # seconds between pointer moves
CLICK_INTERVAL = 1.0  # seconds between clicks; one launches a ball when one waits


def build_folder():
    # The build copies this script into <build>/Benchmarks/.
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_swaps(path):
    """(swaps, seconds of the latest) from the probe's record."""
    with open(path, "rb") as file:
        mapped = mmap.mmap(file.fileno(), RECORD.size, access=mmap.ACCESS_READ)
        try:
            while True:
                before, swaps, seconds = RECORD.unpack(mapped[:RECORD.size])
                after = RECORD.unpack(mapped[:RECORD.size])[0]
                if before == after and before % 2 == 0:
                    return swaps, seconds
        finally:
            mapped.close()


def detail_choices(build):
    """The detail choices as (name, {key: value}) with the settings each sets, and
    the level of the recording, as the play benchmark lists them."""
    listing = subprocess.run([os.path.join(build, "lagunar_play_benchmark"), "--details"], cwd=build,
                             capture_output=True, text=True, check=True).stdout.split("\n")
    details = [(words[0], dict(setting.split("=", 1) for setting in words[1:])) for words in
               (line.split() for line in listing if line and not line.startswith("level"))]
    level = int(next(line for line in listing if line.startswith("level")).split()[1])
    return details, level


def config_text(build, detail, level):
    """The build's Config.cfg with the settings this measurement fixes."""
    fixed = dict(detail[1])
    fixed.update({"XRes": "1024", "YRes": "768", "Fullscreen": "0", "StartLevel": str(level), "ShowHud": "1",
                  "Sound": "1", "HighScores": "0", "PauseOnFocusLoss": "0"})
    lines = []
    with open(os.path.join(build, "Config.cfg")) as config:
        for line in config:
            key = line.split("=")[0].strip()
            if key in fixed:
                line = f"{key} = {fixed.pop(key)}\n"
            lines.append(line)
    lines += [f"{key} = {value}\n" for key, value in fixed.items()]
    return "".join(lines)


def real_frame_rate(build, scratch, detail, level, settle, seconds):
    with open(os.path.join(scratch, "Config.cfg"), "w") as config:
        config.write(config_text(build, detail, level))
    counts = os.path.join(scratch, "swaps")
    if os.path.exists(counts):
        os.remove(counts)
    os.environ["LAGUNAR_SWAP_COUNT_FILE"] = counts
    process, marker = launch([os.path.join(build, "lagunar")], os.path.join(build, "liblagunar_first_frame.so"),
                             scratch, os.path.join(scratch, "shader-cache"))
    try:
        wait_for_first_frame(process, marker)
        window = window_of(process)
        start = time.monotonic()
        last_click = -CLICK_INTERVAL
        first = None
        with Pointer() as pointer:
            while True:
                now = time.monotonic() - start
                if first is None and now >= settle:
                    first = read_swaps(counts)
                if now >= settle + seconds:
                    break
                x = 512 + int(SWEEP_PIXELS * math.sin(2.0 * math.pi * now / SWEEP_PERIOD))
                pointer.move_to(window, x, 500)
                if now - last_click >= CLICK_INTERVAL:
                    pointer.click()
                    last_click = now
                time.sleep(MOVE_INTERVAL)
        last = read_swaps(counts)
        if process.poll() is not None:
            raise RuntimeError(f"lagunar ended with status {process.returncode} in play")
        return (last[0] - first[0]) / (last[1] - first[1])
    finally:
        end(process)


def benchmark_rows(build, env, frames):
    """The play benchmark's report, and its rows by detail: (median fps, run fps)."""
    command = [os.path.join(build, "lagunar_play_benchmark")] + (["--frames", str(frames)] if frames else [])
    report = subprocess.run(command, cwd=build, env=env,
                            capture_output=True, text=True, check=False)
    if report.returncode != 0:
        raise RuntimeError(f"lagunar_play_benchmark: status {report.returncode}\n{report.stdout}{report.stderr}")
    rows = {}
    for line in report.stdout.splitlines():
        fields = line.split()
        if len(fields) == 9:
            try:
                rows[fields[0]] = (float(fields[3]), float(fields[5]))
            except ValueError:
                pass
    return report.stdout, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=build_folder(), help="folder with lagunar, Resources/ and the probe")
    parser.add_argument("--seconds", type=float, default=20.0, help="of counted play at each detail")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds of play before counting")
    parser.add_argument("--frames", type=int, default=0, help="of the recording the benchmark replays; all by default")
    parser.add_argument("--without-benchmark", action="store_true", help="measure the real program only")
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("play frame rate: set DISPLAY to an X server")
    os.environ.setdefault("ALSOFT_DRIVERS", "null")
    details, level = detail_choices(args.build)

    load_start = os.getloadavg()[0]
    rows = {}
    if not args.without_benchmark:
        report, rows = benchmark_rows(args.build, dict(os.environ), args.frames)
        print(report)
    scratch = tempfile.mkdtemp(prefix="lagunar-frame-rate-")
    real = {}
    try:
        os.symlink(os.path.join(args.build, "Resources"), os.path.join(scratch, "Resources"))
        for detail in details:
            real[detail[0]] = real_frame_rate(args.build, scratch, detail, level, args.settle, args.seconds)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"lagunar in play, level {level}, 1024 x 768, {args.seconds:.0f} s at each detail; load average "
          f"{load_start:.2f} at the start, {os.getloadavg()[0]:.2f} at the end")
    print(f"{'detail':8} {'lagunar fps':>12} {'benchmark run fps':>18} {'median fps':>11} {'run/lagunar':>12} "
          f"{'median/lagunar':>15}")
    for name, _ in details:
        if name in rows:
            median, run = rows[name]
            print(f"{name:8} {real[name]:12.1f} {run:18.1f} {median:11.1f} {run / real[name]:12.2f} "
                  f"{median / real[name]:15.2f}")
        else:
            print(f"{name:8} {real[name]:12.1f}")


if __name__ == "__main__":
    main()
