"""Each program reads Config.cfg once as it starts and hands the settings down;
only the Game reads it again, for its first level: strace sees the file opened
at most twice before the game has begun."""

import re
import shutil
import unittest

from harness import BALL_CREATED, GAME_STARTED, ProgramTestCase, program

# What each program prints once its game has been made, every setting read by then.
STARTED = {"lagunar": GAME_STARTED, "lagunar_qt": BALL_CREATED}
MOST_OPENS = 2  # the program's own read and the Game's
# An openat line of strace's output, with the path it was given.
OPENED = re.compile(r'openat\([^,]+, "([^"]*)"')


class SettingsFileTest(ProgramTestCase):

    def test_each_program_opens_the_settings_file_at_most_twice_to_start(self):
        strace = shutil.which("strace")
        self.assertIsNotNone(strace, "strace is missing: Scripts/install-dependencies.sh installs it")
        for name, started in STARTED.items():
            with self.subTest(program=name):
                scratch = self.scratch()
                trace = scratch.file("openat.txt")
                game = self.start(strace, scratch.path, ["-f", "-e", "trace=openat", "-o", trace, program(name)])
                self.assertTrue(game.wait_for_output(started), game.stdout() + game.stderr())
                game.stop()
                with open(trace, encoding="utf-8", errors="replace") as lines:
                    opened = [found.group(1) for found in map(OPENED.search, lines) if found]
                settings = [path for path in opened if path.rsplit("/", 1)[-1] == "Config.cfg"]
                # The trace saw the program's own files, or it proves nothing.
                self.assertTrue(any(path.startswith("Resources/") or "/Resources/" in path for path in opened),
                                opened[:20])
                self.assertLessEqual(len(settings), MOST_OPENS, settings)


if __name__ == "__main__":
    unittest.main()
