"""The installed game as a player meets it: the launchers <prefix>/games/lagunar and
<prefix>/games/lagunar_qt started from elsewhere with a scratch HOME, played with
real input under the X display, and the installed files beside them.

The prefix is /usr, where test_package.sh has installed the package, or the
folder named by LAGUNAR_INSTALL_PREFIX, where ctest has run cmake --install."""

import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import types
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Programs"))

from harness import (BALL_CREATED, GAME_STARTED, HANG_TIMEOUT, ProgramTestCase, Running, config_text, find_window,
                     hold_button_until, hold_key_until, move_mouse, recording_environment, screenshot, wait_until,
                     window_geometry)
# The modules, not their test classes, so that their own tests are not run here as well.
import test_sound
import test_water_and_qt
from test_hud import STATUS, read_text

PREFIX = os.environ.get("LAGUNAR_INSTALL_PREFIX", "/usr")
GAMES = os.path.join(PREFIX, "games")
SHARE = os.path.join(PREFIX, "share")
DATA = os.path.join(SHARE, "lagunar")
QT_CLASS = "lagunar_qt"
QT_SIZE = (800, 600)
NEAR_WATER = (100, 560, 824, 180)  # the lagoon below the paddle in lagunar's 1024 x 768 window


def close_window(window):
    """Asks a window to close as the close button of its title bar does: with the
    WM_DELETE_WINDOW message (the X server here runs no window manager)."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    message = ClientMessage(type=33, window=int(window), format=32,  # 33: ClientMessage
                            message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
    message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(message))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def descendants(pid):
    """The process ids below pid, at any depth."""
    parents = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (ValueError, OSError):
            continue
    found, frontier = [], [pid]
    while frontier:
        children = [child for child, parent in parents.items() if parent in frontier]
        found += children
        frontier = children
    return found


def pipes_of(pid, lowest=0):
    """The pipes that a process holds open on its descriptors from lowest up."""
    pipes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if int(fd) >= lowest and target.startswith("pipe:"):
            pipes.add(target)
    return pipes


class InstalledGameTest(ProgramTestCase):

    def setUp(self):
        super().setUp()
        self.saved_environment = dict(os.environ)
        self.home = tempfile.mkdtemp(prefix="lagunar-home-")
        os.environ["HOME"] = self.home
        os.environ.pop("XDG_DATA_HOME", None)
        self.folder = os.path.join(self.home, ".local", "share", "lagunar")
        # Started from elsewhere, the games must still find everything.
        self.elsewhere = tempfile.mkdtemp(prefix="lagunar-elsewhere-")

    def tearDown(self):
        super().tearDown()
        os.environ.clear()
        os.environ.update(self.saved_environment)
        subprocess.run(["rm", "-rf", self.home, self.elsewhere], check=True)

    def start_installed(self, name):
        """Starts a launcher. It waits for the program, to keep its output, so the
        program's windows carry another process id than the launcher's. The whole
        process group is ended with the test."""
        process = Running(os.path.join(GAMES, name), self.elsewhere)
        self.running.append(process)
        return process

    def find_game_window(self, launcher, name="lagunar", title="Lagunar"):
        """The window of the game that this test's launcher started: a window of an
        earlier test's game, had it lived on, carries another process id."""
        game = launcher.member(name)
        self.assertIsNotNone(game, launcher.stdout() + launcher.stderr())
        if name == "lagunar_qt":
            return test_water_and_qt.find_top_level(QT_CLASS, QT_SIZE, launcher, pid=game)
        return find_window(title, process=launcher.process, pid=game)

    def launch(self, name, environment=None):
        """Runs a launcher to its end. Without a display, so that a failing lagunar's
        report window, which would wait for the player, cannot open."""
        environment = dict(environment if environment is not None else os.environ)
        environment.pop("DISPLAY", None)
        return subprocess.run([os.path.join(GAMES, name)], cwd=self.elsewhere, env=environment, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=HANG_TIMEOUT)

    def write_player_config(self, text):
        os.makedirs(self.folder, exist_ok=True)
        with open(os.path.join(self.folder, "Config.cfg"), "w") as config:
            config.write(text)

    def test_lagunar_plays_in_the_players_folder_and_escape_ends_it_with_status_0(self):
        # Its sound is recorded by OpenAL Soft's wave file backend.
        recording_env, recording = recording_environment(self.elsewhere)
        os.environ.update(recording_env)
        game = self.start_installed("lagunar")
        window = self.find_game_window(game)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        with open(os.path.join(DATA, "Config.cfg")) as default, open(os.path.join(self.folder, "Config.cfg")) as own:
            self.assertEqual(own.read(), default.read())
        self.assertEqual(window_geometry(window)[2:], (1024, 768))

        # The oasis with its water, drawn from the installed data through the links.
        shot = os.path.join(self.elsewhere, "lagunar.png")

        def shows_the_oasis():
            screenshot(window, shot)
            try:
                test_water_and_qt.WaterAndQtProgramTest.assert_water_shows_the_scene(self, shot, NEAR_WATER)
                return True
            except AssertionError:
                return False

        self.assertTrue(wait_until(shows_the_oasis, HANG_TIMEOUT, interval=0.5), "no lagoon in the window")

        balls = game.stdout().count(BALL_CREATED)
        move_mouse(window, 512, 384)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) == balls + 1), game.stdout())
        # The ball's first knock, read from the installed sound files through the links.
        self.assertTrue(wait_until(lambda: test_sound.peak(recording, 0.0, test_sound.recorded_seconds(recording))
                                   > test_sound.HEARD), "the game is not heard")
        # The ball breaks the block above the paddle; left with that score, the game counts.
        def scored():
            screenshot(window, shot)
            return re.search(r"Score\s+[1-9]", read_text(shot, STATUS))

        self.assertTrue(wait_until(scored, HANG_TIMEOUT, interval=0.5), "no score read")
        self.assertTrue(hold_key_until("Escape", game.has_ended))
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())
        self.assertNotIn("Sound", game.stdout())
        # The table is the player's, in the player's folder (removal leaves it: test_package.sh).
        with open(os.path.join(self.folder, "HighScores.txt")) as table:
            self.assertEqual(len(table.read().splitlines()), 2)

        # The model caches went to the player's folder, beside links to the installed models.
        caches = glob.glob(os.path.join(self.folder, "Resources", "**", "*.obj.bin"), recursive=True)
        self.assertEqual(len(caches), 9, caches)
        paddle = os.path.join(self.folder, "Resources", "Paddle", "Paddle.obj")
        self.assertEqual(os.readlink(paddle), os.path.join(DATA, "Resources", "Paddle", "Paddle.obj"))

    def test_players_settings_are_kept(self):
        self.write_player_config(config_text(x_res=640, y_res=400))
        game = self.start_installed("lagunar")
        window = self.find_game_window(game)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertEqual(window_geometry(window)[2:], (640, 400))
        close_window(window)
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())
        with open(os.path.join(self.folder, "Config.cfg")) as own:
            self.assertEqual(own.read(), config_text(x_res=640, y_res=400))

    def test_lagunar_qt_starts_and_its_close_button_ends_it_with_status_0(self):
        game = self.start_installed("lagunar_qt")
        window = self.find_game_window(game, "lagunar_qt")
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        # The level's launchers build their balls last in the game's creation.
        self.assertTrue(game.wait_for_output(BALL_CREATED), game.stdout())
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "Config.cfg")))
        close_window(window)
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_players_failure_status_passes_through(self):
        self.write_player_config(config_text() + "Level=1=2\n")
        result = self.launch("lagunar")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("Could not parse ConfigFile Line", result.stdout)
        with open(os.path.join(self.folder, "last-run.log")) as log:
            self.assertEqual(log.read(), result.stdout)

    def game_of(self, launcher):
        """The game's process below its launcher, once it runs."""
        program = os.path.realpath(os.path.join(PREFIX, "libexec", "lagunar", "lagunar"))

        def find():
            for pid in descendants(launcher.process.pid):
                try:
                    if os.readlink(f"/proc/{pid}/exe") == program:
                        return pid
                except OSError:
                    continue
            return None

        game = wait_until(find)
        if game is not None:
            # Ending the launcher alone, as a failed test does, would leave the game.
            self.addCleanup(lambda: os.path.exists(f"/proc/{game}") and os.kill(game, signal.SIGKILL))
        return game

    def window_of(self, launcher, title):
        """The game's window, found by the game's process rather than by the title alone."""
        game = self.game_of(launcher)
        self.assertIsNotNone(game, launcher.stdout() + launcher.stderr())
        owner = types.SimpleNamespace(pid=game, poll=lambda: None if os.path.exists(f"/proc/{game}") else 0)
        return find_window(title, process=owner)

    def test_signals_reach_the_game_at_once_and_end_the_launcher_as_they_end_the_game(self):
        for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                launcher = self.start_installed("lagunar")
                self.assertTrue(launcher.wait_for_output(GAME_STARTED), launcher.stdout() + launcher.stderr())
                game = self.game_of(launcher)
                self.assertIsNotNone(game)
                # The game holds no descriptor of the launcher's beyond its output.
                self.assertEqual(pipes_of(game, 3) & pipes_of(launcher.process.pid), set())
                launcher.process.send_signal(sent)
                self.assertTrue(wait_until(lambda: not os.path.exists(f"/proc/{game}"), 1.0, interval=0.02),
                                f"the game still runs a second after {sent.name}")
                self.assertEqual(launcher.wait(), -sent)

    def test_a_log_that_cannot_be_written_changes_neither_game_nor_status(self):
        log = os.path.join(self.folder, "last-run.log")
        for kind, make in (("a folder", os.makedirs), ("a FIFO", os.mkfifo)):
            with self.subTest(log=kind):
                os.makedirs(self.folder, exist_ok=True)
                subprocess.run(["rm", "-rf", log], check=True)
                make(log)
                # A failing start keeps its status and its report.
                self.write_player_config(config_text() + "Level=1=2\n")
                result = self.launch("lagunar")
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn("Could not parse ConfigFile Line", result.stdout)
                # A game played and left with Escape ends with 0.
                self.write_player_config(config_text())
                game = self.start_installed("lagunar")
                self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout() + game.stderr())
                window = self.window_of(game, "Lagunar")
                self.assertIsNotNone(window, game.stdout() + game.stderr())
                move_mouse(window, 100, 100)
                self.assertTrue(hold_key_until("Escape", game.has_ended))
                self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())

    def test_the_launchers_own_failure_shows_in_the_report_window_and_the_log_and_leaves_nothing(self):
        # A copy that fails as on a full disk, for the links to the data.
        tools = os.path.join(self.elsewhere, "tools")
        os.makedirs(tools)
        with open(os.path.join(tools, "cp"), "w") as cp:
            cp.write("#!/bin/sh\necho 'cp: No space left on device' >&2\nexit 1\n")
        os.chmod(os.path.join(tools, "cp"), 0o755)
        os.environ["PATH"] = tools + os.pathsep + os.environ["PATH"]
        self.write_player_config(config_text())
        launcher = self.start_installed("lagunar")
        report = find_window("Lagunar could not start")
        self.assertIsNotNone(report, launcher.stdout() + launcher.stderr())
        width, height = window_geometry(report)[2:]
        move_mouse(report, width // 2, height // 2)
        self.assertTrue(hold_key_until("Return", launcher.has_ended))
        self.assertEqual(launcher.wait(), 1)
        message = "lagunar: cannot link the game's data into " + self.folder
        self.assertIn(message, launcher.stderr())
        with open(os.path.join(self.folder, "last-run.log")) as log:
            self.assertIn(message, log.read())
        self.assertEqual(sorted(os.listdir(self.folder)), ["Config.cfg", "last-run.log"])

    def test_the_log_is_bounded_and_keeps_a_repeated_report_once(self):
        # The installed launcher in a prefix of its own, before a program that
        # reports on every frame and then writes more than the log may hold.
        prefix = os.path.join(self.elsewhere, "prefix")
        for folder in ("games", "libexec/lagunar", "share/lagunar/Resources"):
            os.makedirs(os.path.join(prefix, folder))
        shutil.copy(os.path.join(GAMES, "lagunar"), os.path.join(prefix, "games"))
        shutil.copy(os.path.join(DATA, "Config.cfg"), os.path.join(prefix, "share", "lagunar"))
        program = os.path.join(prefix, "libexec", "lagunar", "lagunar")
        with open(program, "w") as fake:
            fake.write("#!/usr/bin/python3\n"
                       "for frame in range(3000):\n"
                       "    print('Drawing failed: out of memory')\n"
                       "for line in range(11000):\n"
                       "    print(f'line {line:05} ' + 90 * 'x')\n")
        os.chmod(program, 0o755)
        result = subprocess.run([os.path.join(prefix, "games", "lagunar")], cwd=self.elsewhere, capture_output=True,
                                text=True, stdin=subprocess.DEVNULL, timeout=HANG_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(result.stdout.splitlines()), 14000)
        with open(os.path.join(self.folder, "last-run.log")) as log:
            kept = log.read()
        self.assertEqual(kept.count("Drawing failed"), 1)
        self.assertLess(len(kept), 1_100_000)
        self.assertIn("line 05000", kept)

    def test_failed_start_without_a_terminal_shows_the_report_in_a_window_and_keeps_it(self):
        self.write_player_config(config_text() + "Level=1=2\n")
        game = self.start_installed("lagunar")
        report = find_window("Lagunar could not start")
        self.assertIsNotNone(report, game.stdout() + game.stderr())
        self.assertFalse(game.has_ended(), "the launcher did not wait for the player to read it")
        # No window manager gives the focus: the keys go to the window under the pointer.
        width, height = window_geometry(report)[2:]
        move_mouse(report, width // 2, height // 2)
        self.assertTrue(hold_key_until("Return", game.has_ended))
        self.assertEqual(game.wait(), 1, game.stdout() + game.stderr())
        with open(os.path.join(self.folder, "last-run.log")) as log:
            kept = log.read()
        self.assertIn("Could not parse ConfigFile Line", kept)
        self.assertEqual(kept, game.stdout())

    def test_launchers_fail_clearly_without_a_folder(self):
        blocked_home = os.path.join(self.home, "blocked")
        os.makedirs(blocked_home)
        with open(os.path.join(blocked_home, ".local"), "w"):
            pass  # a file where the folder's parent should be
        without_home = {key: value for key, value in os.environ.items() if key != "HOME"}
        cases = [
            ("HOME unset", without_home, "HOME is not set"),
            ("HOME blocked", dict(os.environ, HOME=blocked_home), "cannot make the folder " + blocked_home),
        ]
        for name in ("lagunar", "lagunar_qt"):
            for case, environment, message in cases:
                with self.subTest(program=name, case=case):
                    result = self.launch(name, environment)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"{name}: {message}", result.stderr)
                    self.assertNotIn(BALL_CREATED, result.stdout)

    def test_xdg_data_home_moves_the_folder(self):
        data_home = os.path.join(self.home, "data")
        os.environ["XDG_DATA_HOME"] = data_home
        # An unreadable settings file ends the game at once, after the folder is made.
        os.makedirs(os.path.join(data_home, "lagunar"))
        with open(os.path.join(data_home, "lagunar", "Config.cfg"), "w") as config:
            config.write("XRes\n")
        result = self.launch("lagunar")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertTrue(os.path.isdir(os.path.join(data_home, "lagunar", "Resources", "Paddle")))
        self.assertFalse(os.path.exists(self.folder))

    def test_resources_are_made_again_only_when_the_installed_data_changed(self):
        # A bad setting ends the game before it loads anything, so only the
        # launcher's work on the folder counts here.
        self.write_player_config("XRes\n")
        self.launch("lagunar")
        stale = os.path.join(self.folder, "Resources", "Paddle", "Paddle.obj.bin")
        for case, installed_changed in (("unchanged", False), ("upgraded", True)):
            with self.subTest(case=case):
                with open(stale, "w") as cache:
                    cache.write("from an earlier version of the model")
                if installed_changed:
                    # What an upgrade does to the installed files' change time. The
                    # package test may run as a user with password-less sudo, who
                    # cannot touch the files root installed.
                    installed = os.path.join(DATA, "Resources", "Paddle", "Paddle.obj")
                    if os.access(installed, os.W_OK):
                        os.utime(installed)
                    else:
                        subprocess.run(["sudo", "-n", "touch", installed], check=True)
                self.launch("lagunar")
                self.assertEqual(os.path.exists(stale), not installed_changed)


class InstalledFilesTest(unittest.TestCase):

    def test_menu_entries_metainfo_and_icons_are_valid(self):
        for entry in ("lagunar.desktop", "lagunar_qt.desktop"):
            result = subprocess.run(["desktop-file-validate", os.path.join(SHARE, "applications", entry)],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # The project owns no internet domain to build a reverse-DNS id from.
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--override=cid-desktopapp-is-not-rdns=info",
                                 os.path.join(SHARE, "metainfo", "lagunar.metainfo.xml")], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for size in (48, 128, 256):
            icon = os.path.join(SHARE, "icons", "hicolor", f"{size}x{size}", "apps", "lagunar.png")
            described = subprocess.run(["identify", "-format", "%w %h", icon], capture_output=True, text=True)
            self.assertEqual(described.stdout, f"{size} {size}", icon + described.stderr)


if __name__ == "__main__":
    unittest.main()
