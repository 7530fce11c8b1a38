"""Runs the real programs in scratch working directories under the X display and
drives them with real input events (xdotool), as a player would."""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

# Seconds after which a wait gives up. Only a hang should reach them: the sanitized
# build on a machine busy with other work draws a frame in well over a second, and
# every wait ends as soon as what it waits for is shown.
HANG_TIMEOUT = 180

# Lines the programs print: once before their frame loop, and once for each ball
# they create, with its reflection target (a launched ball is a new one).
GAME_STARTED = " --- Game started --- \n"
BALL_CREATED = "GL_FRAMEBUFFER_COMPLETE\n"

BUILD_DIR = os.environ.get("LAGUNAR_BUILD_DIR",
                           os.path.join(os.path.dirname(__file__), "..", "..", "build"))


def program(name):
    return os.path.abspath(os.path.join(BUILD_DIR, name))


class Scratch:
    """A working directory holding copies of the build's Config.cfg and Resources/."""

    def __init__(self, config=True, resources=True):
        self.path = tempfile.mkdtemp(prefix="lagunar-program-")
        if config:
            shutil.copy(os.path.join(BUILD_DIR, "Config.cfg"), self.path)
        if resources:
            shutil.copytree(os.path.join(BUILD_DIR, "Resources"), os.path.join(self.path, "Resources"))

    def file(self, *parts):
        return os.path.join(self.path, *parts)

    def write_config(self, text):
        with open(self.file("Config.cfg"), "w") as config:
            config.write(text)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def config_text(x_res=640, y_res=480, fullscreen=0, start_level=0):
    return f"XRes={x_res}\nYRes={y_res}\nFullscreen={fullscreen}\nStartLevel={start_level}\n"


def recording_environment(folder):
    """An environment in which OpenAL Soft plays into a wave file in folder, in
    real time, instead of on a device; returns it and the file's path."""
    recording = os.path.join(folder, "sound.wav")
    settings = os.path.join(folder, "alsoft.conf")
    with open(settings, "w") as file:
        file.write(f"drivers = wave\nfrequency = 22050\nchannels = stereo\nsample-type = int16\n"
                   f"[wave]\nfile = {recording}\n")
    return dict(os.environ, ALSOFT_CONF=settings), recording


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def die_with_the_test():
    # A test that is killed (a timeout, an interrupted run) runs no tearDown; without
    # this its games would go on drawing, and loading the machine, long after it.
    # Linux sends the signal when the starting thread ends, so a program is started
    # and ended by the same thread.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def run(name, cwd, timeout=HANG_TIMEOUT):
    """Runs a program to its end without a terminal on standard input."""
    return subprocess.run([program(name)], cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, errors="replace", timeout=timeout, preexec_fn=die_with_the_test)


class Running:
    """A program started in the background, in a process group of its own, with its
    output collected in files."""

    def __init__(self, name, cwd, args=(), env=None):
        self.out = tempfile.TemporaryFile(mode="w+", errors="replace")
        self.err = tempfile.TemporaryFile(mode="w+", errors="replace")
        self.process = subprocess.Popen([program(name), *args], cwd=cwd, stdin=subprocess.DEVNULL,
                                        stdout=self.out, stderr=self.err, text=True, env=env,
                                        process_group=0, preexec_fn=die_with_the_test)

    def stdout(self):
        self.out.seek(0)
        return self.out.read()

    def stderr(self):
        self.err.seek(0)
        return self.err.read()

    def has_ended(self):
        return self.process.poll() is not None

    def wait_for_output(self, text, timeout=HANG_TIMEOUT):
        wait_until(lambda: text in self.stdout() or self.has_ended(), timeout)
        return text in self.stdout()

    def wait(self, timeout=HANG_TIMEOUT):
        return self.process.wait(timeout=timeout)

    def member(self, name, timeout=HANG_TIMEOUT):
        """The process id of the program called name that this one started (a
        launcher's game), once it runs; None when this one ends first."""

        def found():
            for entry in os.listdir("/proc"):
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                    # The program file, not the name: a launcher's shells carry its name.
                    command = os.path.basename(os.readlink(f"/proc/{entry}/exe"))
                except (OSError, IndexError):
                    continue
                # After the ")" that ends the name: state, parent, process group.
                if int(fields[2]) == self.process.pid and command == name:
                    return int(entry)
            return self.has_ended()

        pid = wait_until(found, timeout, interval=0.2)
        return pid if pid is not True and pid else None

    def stop(self):
        # The whole group: a launcher's game lives on in its pipeline after the
        # launcher itself has gone.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()


def wait_until(condition, timeout=HANG_TIMEOUT, interval=0.1):
    """Calls condition until it returns a true value or timeout seconds have passed;
    returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


# Seconds an X tool may take before it counts as stuck; it is then killed, which
# also releases any grab it holds.
X_TOOL_TIMEOUT = 60


def xdotool(*args):
    """xdotool's output, or "" when it failed or was stuck."""
    try:
        return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, check=False,
                              timeout=X_TOOL_TIMEOUT).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def find_window(name, timeout=HANG_TIMEOUT, process=None, pid=None):
    """The id of the first visible window whose title is exactly name, of the given
    process when there is one (or of the process id pid, a process that it
    started); None when the process ends first."""

    def found():
        owner = ("--pid", pid or process.pid) if process is not None else ()
        windows = xdotool("search", "--all", "--onlyvisible", *owner, "--name", f"^{name}$").split()
        return windows[0] if windows else (process is not None and process.poll() is not None)

    window = wait_until(found, timeout, interval=0.2)
    return window if isinstance(window, str) else None


def window_geometry(window):
    """(x, y, width, height) of a window."""
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def move_mouse(window, x, y):
    xdotool("mousemove", "--window", window, x, y)


def _hold_until(down, up, what, done, timeout):
    # The programs poll keys and buttons once per frame, and a press released before
    # the next poll goes unseen; a frame can take seconds on a busy machine, so the
    # press lasts until its effect shows.
    xdotool(down, what)
    try:
        return bool(wait_until(done, timeout))
    finally:
        xdotool(up, what)


def hold_key_until(key, done, timeout=HANG_TIMEOUT):
    """Holds key down until done() is true; returns whether it became true."""
    return _hold_until("keydown", "keyup", key, done, timeout)


def hold_button_until(button, done, timeout=HANG_TIMEOUT):
    """Holds a mouse button down until done() is true; returns whether it became true."""
    return _hold_until("mousedown", "mouseup", button, done, timeout)


# Windows are read with xwd, which fails at once on a window that has just gone (a
# game that ended while it was watched). ImageMagick's import would instead fall
# back to letting the user pick a window with the mouse, grab the pointer and wait
# for a click that never comes.
def window_pixels(window):
    """What the window shows, in X's own dump format (bytes to compare with another
    look), or None when it is gone."""
    try:
        result = subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True, timeout=X_TOOL_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None
    return result.stdout if result.returncode == 0 else None


def screenshot(window, path):
    dump = window_pixels(window)
    if dump is None:
        raise RuntimeError(f"window {window} could not be read")
    subprocess.run(["convert", "xwd:-", path], input=dump, check=True, capture_output=True)


# Seconds between screenshots that watch a window: each costs a process and a copy
# of the window, which a busy machine takes from the program watched.
SCREENSHOT_INTERVAL = 0.2

# A drawn scene shades its surfaces in thousands of colours; a window before its
# first frame is black, or shows X's background weave, or a toolkit's plain colour
# with a few shades of text.
DRAWN_FRAME_COLOURS = 256


def colour_count(path, crop=None):
    """The number of distinct colours of an image, or of crop (x, y, width, height) of it."""
    region = f"[{crop[2]}x{crop[3]}+{crop[0]}+{crop[1]}]" if crop else ""
    result = subprocess.run(["identify", "-format", "%k", path + region], capture_output=True, text=True,
                            check=True)
    return int(result.stdout)


def wait_for_drawn_frame(window, path, crop=None, timeout=HANG_TIMEOUT):
    """Takes screenshots of the window into path until one shows a drawn frame within
    crop (x, y, width, height; default the whole window); returns whether one did."""

    def drawn():
        screenshot(window, path)
        return colour_count(path, crop) >= DRAWN_FRAME_COLOURS

    return wait_until(drawn, timeout, interval=SCREENSHOT_INTERVAL)


class NewFrames:
    """Counts the frames a window shows from its creation on: the water moves in every
    frame, so each screenshot that differs from the one before is at least one more."""

    def __init__(self, window):
        self.window = window
        self.last = window_pixels(window)
        self.seen = 0

    def at_least(self, count):
        """Takes one more screenshot; whether count new frames have been seen."""
        pixels = window_pixels(self.window)
        if pixels is not None and pixels != self.last:
            self.seen += 1
            self.last = pixels
        return self.seen >= count


def wait_for_new_frames(window, count, timeout=HANG_TIMEOUT, also_done=lambda: False):
    """Waits until the window has shown count new frames, or also_done() is true;
    returns whether either happened."""
    frames = NewFrames(window)
    return wait_until(lambda: frames.at_least(count) or also_done(), timeout, interval=SCREENSHOT_INTERVAL)


class ProgramTestCase(unittest.TestCase):
    """Gives each test a scratch working directory and stops what it started."""

    def setUp(self):
        self.scratches = []
        self.running = []

    def tearDown(self):
        for process in self.running:
            process.stop()
        for scratch in self.scratches:
            scratch.remove()

    def scratch(self, **kwargs):
        scratch = Scratch(**kwargs)
        self.scratches.append(scratch)
        return scratch

    def start(self, name, cwd, args=(), env=None):
        process = Running(name, cwd, args, env)
        self.running.append(process)
        return process
