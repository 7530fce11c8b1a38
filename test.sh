#!/usr/bin/env bash
# Sets up everything and runs every test: installs the packages, builds, and runs
# the suite on the X display, starting a virtual one (Xvfb) when there is none.
set -euo pipefail
cd "$(dirname "$0")"

Scripts/install-dependencies.sh
Scripts/build.sh build

# Mesa's software driver, so results do not depend on a GPU.
export LIBGL_ALWAYS_SOFTWARE=1
run_tests=(ctest --test-dir build --output-on-failure --timeout 900)
if [ -n "${DISPLAY:-}" ]; then
  "${run_tests[@]}"
else
  xvfb-run -a -s "-screen 0 1920x1200x24" "${run_tests[@]}"
fi
