"""lagunar's start-up and failure reports, as a player or a script sees them."""

import os
import subprocess
import unittest

from harness import (GAME_STARTED, HANG_TIMEOUT, ProgramTestCase, config_text, die_with_the_test, find_window,
                     hold_key_until, move_mouse, program, run, window_geometry)


class StandaloneStartTest(ProgramTestCase):

    def test_missing_config_is_reported_and_ends_with_status_1(self):
        scratch = self.scratch(config=False)
        result = run("lagunar", scratch.path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("[tag_error_message*] = ConfigFile not found", result.stdout)
        self.assertIn("Config.cfg loaded at: " + os.path.join(scratch.path, "Config.cfg"), result.stdout)
        # run() gives no terminal on standard input, where the game waits for nothing.
        self.assertNotIn("Press Enter to continue...", result.stdout)

    def test_bad_config_line_is_reported_with_the_line(self):
        scratch = self.scratch()
        scratch.write_config(config_text() + "Level=1=2\n")
        result = run("lagunar", scratch.path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("[tag_error_message*] = Could not parse ConfigFile Line", result.stdout)
        self.assertIn("[tag_error_detail*] = Level=1=2", result.stdout)

    def test_word_for_a_flag_is_named_with_its_file_line_and_what_is_expected(self):
        scratch = self.scratch()
        scratch.write_config(config_text().replace("Fullscreen=0", "Fullscreen=true"))
        result = run("lagunar", scratch.path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("Config.cfg, line 3: Fullscreen = true is not 1 or 0", result.stdout)
        self.assertNotIn("bad_lexical_cast", result.stdout)

    def test_without_a_display_both_programs_report_it_and_end_with_status_1(self):
        scratch = self.scratch()
        scratch.write_config(config_text())
        for name, display in (("lagunar", None), ("lagunar_qt", None), ("lagunar_qt", ":97")):
            with self.subTest(program=name, display=display):
                environment = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
                if display:
                    environment["DISPLAY"] = display
                result = subprocess.run([program(name)], cwd=scratch.path, env=environment,
                                        stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                                        timeout=HANG_TIMEOUT, preexec_fn=die_with_the_test)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("[tag_error_message*] = Window couldn't be opened", result.stdout)
                self.assertNotIn("Reinstalling", result.stdout + result.stderr)

    def test_missing_resources_warns_with_quoted_absolute_path_then_fails_on_first_asset(self):
        scratch = self.scratch(resources=False)
        scratch.write_config(config_text())
        result = run("lagunar", scratch.path)
        expected = 'Path does not exist: "' + os.path.join(scratch.path, "Resources/") + '"'
        self.assertIn(expected, result.stderr)
        self.assertEqual(result.returncode, 1)
        self.assertIn("VertexShader File couldn't be loaded! - ", result.stdout)

    def test_window_has_title_and_configured_size_and_escape_ends_with_status_0(self):
        scratch = self.scratch()
        scratch.write_config(config_text(x_res=640, y_res=400))
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertEqual(window_geometry(window)[2:], (640, 400))
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        move_mouse(window, 320, 200)
        self.assertTrue(hold_key_until("Escape", game.has_ended), "still running with Escape held")
        self.assertEqual(game.wait(), 0, game.stdout() + game.stderr())


if __name__ == "__main__":
    unittest.main()
