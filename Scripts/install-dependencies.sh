#!/usr/bin/env bash
# Brings every Debian package that building, playing and testing lagunar needs.
# Installs only what is missing, so a second run costs one dpkg query.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # game core and the standalone program
  libglew-dev libglfw3-dev libdevil-dev libglu1-mesa-dev libgl1-mesa-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev
  # asset generator
  libpng-dev zlib1g-dev
  # the on-screen display's font, rasterised into a glyph atlas at build time
  fonts-dejavu-core libfreetype-dev
  # sound: OpenAL Soft plays, libsndfile writes (asset generator) and reads the effects
  libopenal-dev libopenal1 libsndfile1-dev
  # Qt program
  qtbase5-dev libqt5opengl5-dev qtbase5-dev-tools
  # tests: a real X server with Mesa's software OpenGL, real input events
  xvfb xauth libgl1-mesa-dri mesa-utils x11-utils x11-apps xdotool imagemagick python3
  # reading the on-screen display back from screenshots
  tesseract-ocr
  # measuring what the game played, recorded by OpenAL Soft's wave backend
  sox
  # counting which files the programs open as they start
  strace
  libgtest-dev libgmock-dev googletest
  # benchmarks and the reliability suite
  libbenchmark-dev libtinyobjloader-dev clang-14 libclang-rt-14-dev valgrind
  # the .deb package (cpack with dpkg-shlibdeps) and its checks
  dpkg-dev file lintian desktop-file-utils appstream
  # a busy machine beside the tests, to check that they hold under load
  stress-ng
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
