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


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def die_with_the_test():
    # A test that is killed (a timeout, an interrupted run) runs no tearDown; without
    # this its games would go on drawing, and loading the machine, long after it.
    # Linux sends the signal when the starting thread ends, so a program is started
    # and ended by the same thread.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def run(name, cwd, timeout=30):
    """Runs a program to its end without a terminal on standard input."""
    return subprocess.run([program(name)], cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, errors="replace", timeout=timeout, preexec_fn=die_with_the_test)


class Running:
    """A program started in the background, with its output collected in files."""

    def __init__(self, name, cwd, args=()):
        self.out = tempfile.TemporaryFile(mode="w+", errors="replace")
        self.err = tempfile.TemporaryFile(mode="w+", errors="replace")
        self.process = subprocess.Popen([program(name), *args], cwd=cwd, stdin=subprocess.DEVNULL,
                                        stdout=self.out, stderr=self.err, text=True,
                                        preexec_fn=die_with_the_test)

    def stdout(self):
        self.out.seek(0)
        return self.out.read()

    def stderr(self):
        self.err.seek(0)
        return self.err.read()

    def wait_for_output(self, text, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.stdout():
                return True
            if self.process.poll() is not None:
                return text in self.stdout()
            time.sleep(0.1)
        return False

    def wait(self, timeout=30):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, check=False).stdout.strip()


def find_window(name, timeout=60, process=None):
    """The id of the first visible window whose title is exactly name."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = xdotool("search", "--onlyvisible", "--name", f"^{name}$")
        if found:
            return found.split()[0]
        if process is not None and process.poll() is not None:
            return None
        time.sleep(0.2)
    return None


def window_geometry(window):
    """(x, y, width, height) of a window."""
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def move_mouse(window, x, y):
    xdotool("mousemove", "--window", window, x, y)


def click(button=1, hold=0.3):
    # Both programs poll the buttons once per frame, so a click is held over a few frames.
    xdotool("mousedown", button)
    time.sleep(hold)
    xdotool("mouseup", button)


def press_key(key, hold=0.3):
    # Keys too are polled per frame: a press and release within one frame would go unseen.
    xdotool("keydown", key)
    time.sleep(hold)
    xdotool("keyup", key)


def screenshot(window, path):
    subprocess.run(["import", "-window", window, path], check=True, capture_output=True)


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

    def start(self, name, cwd, args=()):
        process = Running(name, cwd, args)
        self.running.append(process)
        return process
