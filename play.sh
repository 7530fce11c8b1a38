#!/usr/bin/env bash
# Sets up everything and starts the game in the build folder, which holds
# "Config.cfg" and "Resources/" beside the program.
set -euo pipefail
cd "$(dirname "$0")"

Scripts/install-dependencies.sh
# Only what playing needs: both programs and the generated Resources/ they depend
# on; the tests and benchmarks wait for ./test.sh.
Scripts/build.sh build --target lagunar --target lagunar_qt
cd build
exec ./lagunar
