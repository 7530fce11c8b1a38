#!/usr/bin/env bash
# Configures and builds the project into the folder given (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
shift || true
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release "$@" > /dev/null
cmake --build "$folder" -j"$(nproc)"
