#!/usr/bin/env bash
# The .deb package from end to end, on this machine: makes it with cpack in the
# build folder given (default: build), checks its control data, installs it with
# apt-get (which brings its dependencies), plays the installed games under the X
# display (test_installed.py), runs lintian, removes the package and checks that
# nothing of it is left under /usr and that the player's high scores stay.
#
# Installing needs root or password-less sudo; without either the test is skipped,
# except under CI (the CI variable set), where a skip would drop the test unseen.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
build=$(readlink -f "${1:-build}")

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
  else
    echo "package test skipped: installing a package needs root or password-less sudo, and this user has neither"
    if [ -n "${CI:-}" ]; then
      echo "package test FAILED: under CI the package test must run" >&2
      exit 1
    fi
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' lagunar 2>/dev/null | grep -q 'installed'; then
  echo "package test: a lagunar package is installed already; remove it first (apt-get remove lagunar)" >&2
  exit 1
fi

echo "--- making the package"
arch=$(dpkg --print-architecture)
rm -f "$build"/lagunar_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
packages=("$build"/lagunar_*_"$arch".deb)
deb=${packages[0]}
echo "$deb"

echo "--- its control data"
control=$(dpkg-deb --field "$deb")
echo "$control"
fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}
grep -qx 'Section: games' <<<"$control" || fail "Section is not games"
# Computed by dpkg-shlibdeps from the programs: both toolkits must be there.
for library in libglfw3 libqt5widgets5 libdevil1c2 libglew2; do
  grep -q "^Depends:.*\b$library" <<<"$control" || fail "Depends does not name $library"
done

echo "--- lintian"
# Errors fail the test; the warnings left are listed in the README.
lintian --fail-on error --info "$deb"

# Everything under /usr that the package brings, and which of it exists before.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep '^/usr/')
new_paths=()
for path in "${paths[@]}"; do
  [ -e "$path" ] || new_paths+=("$path")
done

remove() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove --purge -y -qq lagunar > /dev/null
}
echo "--- installing"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" > /dev/null
trap remove EXIT

echo "--- playing the installed games"
# The games start as the user running this test; installed files they could
# write are thus also caught when the test runs as root.
test_command=(python3 -m unittest -v test_installed)
if [ -z "${DISPLAY:-}" ]; then
  test_command=(xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "${test_command[@]}")
fi
(cd "$here" && LIBGL_ALWAYS_SOFTWARE=1 "${test_command[@]}")

echo "--- nothing installed was written by the games"
changed=$(dpkg --verify lagunar)
[ -z "$changed" ] || fail "installed files changed: $changed"
added=$(comm -23 <(find /usr/share/lagunar /usr/libexec/lagunar | sort) <(dpkg -L lagunar | sort))
[ -z "$added" ] || fail "files added among the installed ones: $added"

echo "--- removing"
# The high scores of the user running this test, where the games keep them (one
# made for the test when there is none): removal must leave them alone.
player_folder=$HOME/.local/share/lagunar
made_folder=$([ -d "$player_folder" ] || echo yes)
made_table=$([ -e "$player_folder/HighScores.txt" ] || echo yes)
if [ -n "$made_table" ]; then
  mkdir -p "$player_folder"
  printf 'Lagunar high scores, format 1\n12\t0\t2026-12-15T18:21:47Z\tPlayer\n' >"$player_folder/HighScores.txt"
fi
table=$(sha256sum <"$player_folder/HighScores.txt")
trap - EXIT
remove
[ "$(sha256sum 2>/dev/null <"$player_folder/HighScores.txt")" = "$table" ] ||
  fail "removal touched the player's high scores in $player_folder"
[ -z "$made_table" ] || rm "$player_folder/HighScores.txt"
[ -z "$made_folder" ] || rmdir "$player_folder"
left=()
for path in "${new_paths[@]}"; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
echo "package test passed: made, installed, played, linted and removed without a trace"
