"""lagunar against damaged player files: "Config.cfg" and every file of Resources/
in turn removed, emptied, cut in half and overwritten with random bytes.

Each run either starts the game normally, where the damage is harmless (an empty
model has no triangles, a damaged cache file is parsed again from its OBJ file, a
sprite is not needed before the first hit), or ends within seconds with status 1
and the diagnostic report naming what failed. A damaged sound file is named in
one line and the game plays on without it. Never a signal, a sanitizer report
or a hang; afterwards every other file is as it was, every cache file the game
reads is sound, and none exists for a model that failed to load."""

import hashlib
import os
import random
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

from harness import (BALL_CREATED, GAME_STARTED, ProgramTestCase, Scratch, config_text, die_with_the_test,
                     find_window, hold_button_until, move_mouse, program, recording_environment,
                     wait_for_new_frames, wait_until)

REPORT = "std::exception::what: "
FAILURE_STATUS = 1
KEEPS_RUNNING = 3     # frames a started game must go on drawing before it is ended
PARALLEL_RUNS = 2     # one per core
CACHE_SUFFIX = ".obj.bin"
FAILED_MODEL = re.compile(r"^\[tag_error_model\*\] = (.*)$", re.MULTILINE)

DAMAGES = ("removed", "emptied", "truncated", "random")

# The oasis's models with fewer polygons, their materials and cache files are
# read only when the player gives up the detailed scenery, never at the defaults.
LOW_POLYGON_SCENERY = ("Resources/Oasis/terrain-low.", "Resources/Oasis/trees-low.")

# What a damage may lead to. START: the game starts and keeps running. FAIL:
# status 1 with the report, which holds every text listed for the case.
START = ("start",)
FAIL = ("fail",)
EITHER = ("start", "fail")


def message(text):
    return f"[tag_error_message*] = {text}"


def names_file(path):
    return f"{path} loaded at: "


def names_model(path):
    return f"[tag_error_model*] = {path}"


def leaves_out_sound(path):
    return f"Sound left out: {path}: "


def damaged(data, damage, seed):
    """The bytes of a file after the damage, or None when it is removed."""
    if damage == "removed":
        return None
    if damage == "emptied":
        return b""
    if damage == "truncated":
        return data[:len(data) // 2]
    return random.Random(seed).randbytes(len(data))


def kind_of(path):
    if path == "Config.cfg":
        return "config"
    if path.endswith((".vert", ".frag")):
        return "shader"
    if path.endswith(CACHE_SUFFIX):
        return "cache"
    return os.path.splitext(path)[1][1:]


def expectation(path, damage):
    """(allowed outcomes, texts the report must hold) for one damaged file, by its
    path relative to the working directory."""
    kind = kind_of(path)
    if kind == "config":
        texts = {"removed": [message("ConfigFile not found"), names_file("Config.cfg")],
                 "emptied": [message("Value not found")]}
        return FAIL, texts.get(damage, [])
    if kind == "shader":
        # The see-through surface's program is loaded only when the player turns
        # the refraction pass off, never at the defaults.
        if path.endswith("SeeThroughWater.frag"):
            return START, []
        vertex = path.endswith(".vert")
        if damage == "removed":
            text = "VertexShader File couldn't be loaded! - " if vertex else "FragmentShader File couldn't be loaded! - "
            return FAIL, [message(text), names_file(path)]
        # An empty, cut or garbled source reaches the compiler and fails there; a
        # cut one may still compile, without its main function, and then fails to link.
        compiling = message("Vertexshader Compiling error!" if vertex else "Fragmentshader Compiling error! - ")
        if damage == "truncated":
            return FAIL, [(compiling, message("Shader couldn't be linked - "))]
        return FAIL, [compiling]
    if kind == "cache" or path.startswith(LOW_POLYGON_SCENERY):
        return START, []
    if kind == "obj":
        return {"removed": (FAIL, [message("Model could not be loaded"), names_file(path), names_model(path)]),
                "emptied": (START, []),
                "truncated": (EITHER, [names_model(path)]),
                "random": (FAIL, [names_model(path)])}[damage]
    if kind == "mtl":
        return {"removed": (FAIL, [message("MaterialLib not found"), names_file(path)]),
                "emptied": (FAIL, [message("Material not found")]),
                "truncated": (EITHER, [names_model("Resources/")]),
                "random": (FAIL, [names_model("Resources/")])}[damage]
    if kind == "png":
        # Sprites are loaded with the first effect, not at the start.
        if path.startswith("Resources/Particles/"):
            return START, []
        # The windows' icon only decorates them: without it they have none.
        if path.startswith("Resources/Icon/"):
            return START, []
        texts = [message("Texture couldn't be loaded"), names_file(path)]
        return (EITHER if damage == "truncated" else FAIL), texts
    if kind == "flac":
        # Read only where there is a device to play on: the runs of the sound
        # files have one that records.
        return START, [leaves_out_sound(path)]
    if kind == "txt":
        # The on-screen display's font metrics, read at the start; half a file may
        # end at a line's end and read as a font with fewer glyphs.
        texts = [message("Font metrics couldn't be loaded"), names_file(path)]
        return (EITHER if damage == "truncated" else FAIL), texts
    raise AssertionError(f"no expectation for {path}")


def cache_is_sound(data):
    """Whether bytes are a model cache file that describes a model Draw can draw:
    four arrays of whole triangles, indices inside them, material ranges in order
    ending with the triangle count, and nothing after them."""
    offset = 0

    def take(size):
        nonlocal offset
        if offset + size > len(data):
            raise ValueError("past the end")
        offset += size
        return data[offset - size:offset]

    try:
        counts = []
        for _ in range(4):
            count = struct.unpack("<I", take(4))[0]
            values = take(4 * count)
            counts.append(count)
        positions, normals, tex_coords, index_count = counts
        indices = struct.unpack(f"<{index_count}I", values)
        triangles, rest = divmod(index_count, 3)
        if rest or (positions, normals, tex_coords) != (9 * triangles, 9 * triangles, 6 * triangles):
            return False
        if any(index >= index_count for index in indices):
            return False
        entries = struct.unpack("<I", take(4))[0]
        previous = 0
        for _ in range(entries):
            first_face, path_length = struct.unpack("<iI", take(8))
            take(path_length)
            if first_face < previous:
                return False
            previous = first_face
        return entries > 0 and previous == triangles and offset == len(data)
    except ValueError:
        return False


def file_hashes(root):
    """sha256 of every file below root, by path relative to it."""
    hashes = {}
    for folder, _, files in os.walk(root):
        for file in files:
            path = os.path.join(folder, file)
            with open(path, "rb") as data:
                hashes[os.path.relpath(path, root)] = hashlib.sha256(data.read()).hexdigest()
    return hashes


class Outcome:
    def __init__(self, status, stdout, stderr, seconds):
        self.status = status    # the exit status, "running" for a started game that draws, or "hang"
        self.stdout = stdout
        self.stderr = stderr
        self.seconds = seconds  # from the start to the end or the kill


def run_game(cwd, prefix=(), env=None):
    """Runs lagunar in cwd until it ends or has started and drawn a few frames;
    a game still running then is killed."""
    with tempfile.TemporaryDirectory(prefix="lagunar-output-") as output:
        out_path, err_path = os.path.join(output, "out"), os.path.join(output, "err")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            began = time.time()
            process = subprocess.Popen([*prefix, program("lagunar")], cwd=cwd, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=err, env=env, preexec_fn=die_with_the_test)

        def read(path):
            with open(path, "rb") as file:
                return file.read().decode(errors="replace")

        def ended():
            return process.poll() is not None

        wait_until(lambda: ended() or GAME_STARTED in read(out_path), interval=0.05)
        drawing = False
        if not ended() and GAME_STARTED in read(out_path):
            window = find_window("Lagunar", process=process)
            drawing = window is not None and wait_for_new_frames(window, KEEPS_RUNNING, also_done=ended)
        status = process.poll()
        if status is None:
            status = "running" if drawing else "hang"
            process.kill()
            process.wait()
        return Outcome(status, read(out_path), read(err_path), time.time() - began)


class BadFilesTest(ProgramTestCase):

    @classmethod
    def setUpClass(cls):
        # A first run writes every model's cache file, so that the cache files are
        # among the files damaged, as a player who has played once has them.
        cls.baseline = Scratch()
        cls.baseline.write_config(config_text(x_res=320, y_res=240))
        outcome = run_game(cls.baseline.path)
        if outcome.status != "running":
            raise AssertionError("the undamaged game does not start:\n" + outcome.stdout + outcome.stderr)
        cls.baseline_hashes = file_hashes(cls.baseline.path)
        cls.caches = sorted(path for path in cls.baseline_hashes if path.endswith(CACHE_SUFFIX))

    @classmethod
    def tearDownClass(cls):
        cls.baseline.remove()

    def copy_of_baseline(self):
        path = tempfile.mkdtemp(prefix="lagunar-bad-file-")
        shutil.copytree(self.baseline.path, path, dirs_exist_ok=True)
        return path

    def caches_beside(self, path):
        return [cache for cache in self.caches if os.path.dirname(cache) == os.path.dirname(path)]

    def run_case(self, path, damage):
        """Damages one file in a copy of the baseline and runs the game there.
        Returns the outcome, the bytes written (None: removed), the cache files
        removed first and the hashes and cache files found afterwards."""
        cwd = self.copy_of_baseline()
        try:
            with open(os.path.join(cwd, path), "rb") as original:
                data = damaged(original.read(), damage, f"{path}:{damage}")
            # An OBJ or MTL file is read only while no cache file stands in for its
            # model, so the cache files of its folder go first.
            removed_caches = self.caches_beside(path) if kind_of(path) in ("obj", "mtl") else []
            for cache in removed_caches:
                os.remove(os.path.join(cwd, cache))
            if data is None:
                os.remove(os.path.join(cwd, path))
            else:
                with open(os.path.join(cwd, path), "wb") as file:
                    file.write(data)
            with tempfile.TemporaryDirectory(prefix="lagunar-recording-") as recording:
                env = recording_environment(recording)[0] if kind_of(path) == "flac" else None
                outcome = run_game(cwd, env=env)
            after = file_hashes(cwd)
            caches = {}
            for cache in after:
                if cache.endswith(CACHE_SUFFIX):
                    with open(os.path.join(cwd, cache), "rb") as file:
                        caches[cache] = file.read()
            return outcome, data, removed_caches, after, caches
        finally:
            shutil.rmtree(cwd, ignore_errors=True)

    def check_outcome(self, outcome, allowed, texts):
        output = outcome.stdout + outcome.stderr
        self.assertNotIn("Sanitizer", output, output)
        self.assertNotIn("runtime error:", output, output)
        self.assertNotEqual(outcome.status, "hang", "neither drew nor ended:\n" + output)
        if outcome.status == "running":
            self.assertIn("start", allowed, "started where a report was due:\n" + output)
            self.assertNotIn(REPORT, outcome.stdout)
            return
        self.assertIn("fail", allowed, f"ended with status {outcome.status}:\n" + output)
        self.assertEqual(outcome.status, FAILURE_STATUS, output)
        self.assertIn(REPORT, outcome.stdout)
        for text in texts:
            # A tuple holds texts of which one is enough.
            alternatives = text if isinstance(text, tuple) else (text,)
            self.assertTrue(any(alternative in outcome.stdout for alternative in alternatives),
                            f"none of {alternatives} in:\n{outcome.stdout}")

    def check_files(self, path, data, outcome, removed_caches, after, caches):
        after = dict(after)
        for cache, contents in caches.items():
            if not cache.startswith(LOW_POLYGON_SCENERY):
                self.assertTrue(cache_is_sound(contents), f"{cache} is no sound cache file")
        for model in FAILED_MODEL.findall(outcome.stdout):
            if model + ".bin" in removed_caches:
                self.assertNotIn(model + ".bin", after, "a cache file written for a model that failed")

        written = after.pop(path, None)
        if kind_of(path) == "cache" and not path.startswith(LOW_POLYGON_SCENERY):
            # Rejected and written again from the intact OBJ file, or read as it was
            # where the damage left a sound file, which a cut or garbled one is not.
            self.assertEqual(written, self.baseline_hashes[path], "the damaged cache file was left")
        else:
            self.assertEqual(written, hashlib.sha256(data).hexdigest() if data is not None else None,
                             "the damaged file itself was changed")
        for cache in removed_caches:
            present = after.pop(cache, None)
            # The cache file of a model whose own OBJ file or materials are damaged
            # holds whatever loaded; every other one is written as before.
            if present is not None and cache != path + ".bin" and kind_of(path) != "mtl":
                self.assertEqual(present, self.baseline_hashes[cache], f"{cache} written differently")
        expected = {name: digest for name, digest in self.baseline_hashes.items()
                    if name != path and name not in removed_caches}
        self.assertEqual(after, expected, "other files changed, removed or added")

    def test_each_file_damaged_in_each_way(self):
        cases = [(path, damage) for path in sorted(self.baseline_hashes) for damage in DAMAGES]
        started = time.time()
        with ThreadPoolExecutor(max_workers=PARALLEL_RUNS) as pool:
            results = list(pool.map(lambda case: self.run_case(*case), cases))
        slowest = max(zip(cases, results), key=lambda pair: pair[1][0].seconds)
        print(f"\n{len(cases)} damaged runs in {time.time() - started:.0f} s, the slowest {slowest[0]} "
              f"in {slowest[1][0].seconds:.1f} s", flush=True)
        for (path, damage), (outcome, data, removed_caches, after, caches) in zip(cases, results):
            with self.subTest(file=path, damage=damage):
                allowed, texts = expectation(path, damage)
                self.check_outcome(outcome, allowed, texts)
                if kind_of(path) == "flac":
                    self.assertEqual(outcome.stdout.count(texts[0]), 1, outcome.stdout)
                    self.assertEqual(outcome.stdout.count("Sound left out: "), 1, outcome.stdout)
                self.check_files(path, data, outcome, removed_caches, after, caches)

    def test_window_size_no_window_can_have_is_reported(self):
        for width, height in ((-5, 10), (0, 0), (100000, 100000)):
            with self.subTest(width=width, height=height):
                cwd = self.copy_of_baseline()
                try:
                    with open(os.path.join(cwd, "Config.cfg"), "w") as config:
                        config.write(config_text(x_res=width, y_res=height))
                    outcome = run_game(cwd)
                finally:
                    shutil.rmtree(cwd, ignore_errors=True)
                # Reported with the line that asks for it, before any window is tried.
                self.check_outcome(outcome, FAIL, [
                    message("Value out of range"),
                    f"[tag_error_detail*] = Config.cfg, line 1: XRes = {width} is not a whole number from 1 to 16384"])

    def test_damaged_sprite_ends_the_game_at_the_first_hit(self):
        scratch = self.scratch()
        shutil.copytree(self.baseline.path, scratch.path, dirs_exist_ok=True)
        sprite = scratch.file("Resources", "Particles", "Sparkle.png")
        with open(sprite, "rb") as file:
            data = damaged(file.read(), "random", "sprite")
        with open(sprite, "wb") as file:
            file.write(data)
        game = self.start("lagunar", scratch.path)
        window = find_window("Lagunar", process=game.process)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertTrue(game.wait_for_output(GAME_STARTED), game.stdout())
        balls = game.stdout().count(BALL_CREATED)
        move_mouse(window, 160, 120)
        self.assertTrue(hold_button_until(1, lambda: game.stdout().count(BALL_CREATED) > balls or game.has_ended()),
                        "no ball launched")
        # The ball flies to the blocks; the first hit needs the sprite.
        self.assertEqual(game.wait(), FAILURE_STATUS, game.stdout() + game.stderr())
        self.assertIn(message("Texture couldn't be loaded"), game.stdout())
        self.assertIn(names_file("Resources/Particles/Sparkle.png"), game.stdout())

    def test_unwritable_folder_runs_without_writing_cache_files(self):
        # Tests run as root, which writes anywhere; so the game runs as an
        # unprivileged user, in a folder that only root can write.
        if os.getuid() != 0:
            # Under CI a skip would let a change in how the tests are run drop this test unseen.
            if os.environ.get("CI"):
                self.fail("needs root to run the game as another user; under CI the tests run as root")
            self.skipTest("needs root to run the game as another user")
        cwd = self.copy_of_baseline()
        authority = tempfile.NamedTemporaryFile(prefix="lagunar-xauthority-")
        try:
            for cache in self.caches:
                os.remove(os.path.join(cwd, cache))
            os.chmod(cwd, 0o755)
            # Mesa would try to keep its shader cache in root's home.
            env = dict(os.environ, MESA_SHADER_CACHE_DISABLE="true")
            if os.environ.get("XAUTHORITY"):
                # The X server's cookie, readable by the other user.
                shutil.copy(os.environ["XAUTHORITY"], authority.name)
                os.chmod(authority.name, 0o644)
                env["XAUTHORITY"] = authority.name
            before = file_hashes(cwd)
            outcome = run_game(cwd, prefix=("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"),
                               env=env)
            self.check_outcome(outcome, START, [])
            self.assertEqual(file_hashes(cwd), before, "files written in a folder the player cannot write")
        finally:
            authority.close()
            shutil.rmtree(cwd, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
