#!/usr/bin/env bash
# Sets up everything and runs every test: installs the packages, builds, and runs
# the suite on the X display, starting a virtual one (Xvfb) when there is none.
#
# Two stages. The normal build and its tests, the soak run under Valgrind among
# them. Then the same suite built with clang and AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer, where any report fails the test that caused it,
# plus a bounded run of each fuzz target. The last line is ctest's summary of the
# second stage.
set -euo pipefail
cd "$(dirname "$0")"

started=$SECONDS
stage() {
  echo "=== $1 (at $((SECONDS - started)) s)"
}

# Mesa's software driver, so results do not depend on a GPU.
export LIBGL_ALWAYS_SOFTWARE=1
# -noreset: by default the X server resets whenever its last client leaves, and a
# program that connects during the reset is refused ("Failed to open display");
# the tests start and end programs one after another all the time.
run_tests() {
  local command=(ctest --test-dir "$1" --output-on-failure --timeout 900)
  if [ -n "${DISPLAY:-}" ]; then
    "${command[@]}"
  else
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "${command[@]}"
  fi
}

stage "packages"
Scripts/install-dependencies.sh

stage "build"
Scripts/build.sh build
stage "tests"
run_tests build

# The .deb made from that build, installed, played, linted and removed again;
# skipped, with a line saying so, where packages cannot be installed.
stage "package"
Tests/Package/test_package.sh build

# -O1 keeps the instrumented code quick enough, line tables make the reports
# readable; the benchmarks measure nothing worth having under the sanitizers.
stage "sanitizer build"
Scripts/build.sh build-sanitize -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  -DLAGUNAR_SANITIZE=ON -DLAGUNAR_FUZZ=ON -DLAGUNAR_BUILD_BENCHMARKS=OFF
stage "sanitizer tests and fuzzing"
run_tests build-sanitize
