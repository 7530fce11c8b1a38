#!/usr/bin/env bash
# Configures and builds the project into the folder given (default: build).
# Usage: Scripts/build.sh [FOLDER] [--target NAME]... [CMAKE OPTION]...
# Without --target everything is built: programs, tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
shift || true
targets=()
while [ $# -gt 0 ] && [ "$1" = --target ]; do
  targets+=(--target "$2")
  shift 2
done
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release "$@" > /dev/null
cmake --build "$folder" -j"$(nproc)" "${targets[@]}"
