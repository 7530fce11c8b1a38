#!/usr/bin/env bash
# Sets up everything and starts the game in the build folder, which holds
# "Config.cfg" and "Resources/" beside the program.
set -euo pipefail
cd "$(dirname "$0")"

Scripts/install-dependencies.sh
Scripts/build.sh build
cd build
exec ./lagunar
