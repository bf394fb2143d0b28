# Shared by ./run and ./test: installs the Debian packages the project needs and builds it.

# What building and running the program needs (gettext compiles the catalogs; wx3.2-i18n holds
# the toolkit's own translations: file chooser, standard buttons).
BRK_RUN_PACKAGES=(libwxgtk3.2-dev libhidapi-dev libglib2.0-dev libcli11-dev nlohmann-json3-dev cmake g++ pkg-config
                  gettext wx3.2-i18n)
# Building the Debian package (./run --package) adds these.
BRK_PACKAGE_PACKAGES=(dpkg-dev file)
# The test suite, the fuzz targets, the benchmarks and the desktop checks add these (locales:
# the sources from which the tests generate de_DE.UTF-8 and the others for themselves; the
# accessibility bus, a D-Bus session and pyatspi for Debian's python3: the window read as a
# screen reader reads it).
BRK_TEST_PACKAGES=("${BRK_RUN_PACKAGES[@]}" "${BRK_PACKAGE_PACKAGES[@]}" xvfb xauth xdotool imagemagick x11-utils
                   libgtest-dev libbenchmark-dev libx11-dev clang libclang-rt-14-dev desktop-file-utils appstream
                   locales at-spi2-core dbus-daemon python3-pyatspi)

# The desktops the window is tested on and tried under (./test; ./run --wayland takes the
# compositor): window managers on Xvfb and GNOME's compositor, headless or nested. Installed
# without their recommendations, which would bring a whole desktop.
BRK_DESKTOP_PACKAGES=(openbox mutter dbus-x11)

# brk_install_packages [--no-install-recommends] PACKAGE...: installs those that are missing.
# One query for all of them: asking package by package costs a second on every start.
brk_install_packages() {
  local options=()
  if [ "${1:-}" = --no-install-recommends ]; then
    options=(--no-install-recommends)
    shift
  fi
  local missing=() p
  local installed
  # dpkg-query exits 1 when a package was never installed; under pipefail that would end the
  # calling script at once, without a word, on exactly the machine that needs the install.
  installed=$( (dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true) | awk '/install ok installed$/ {print $1}')
  for p in "$@"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${options[@]}" "${missing[@]}"
}

# brk_build DIR BUILD_TYPE [CMAKE_OPTION...]: configures (once, or whenever options are
# given) and builds incrementally.
brk_build() {
  local dir=$1 type=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
  cmake --build "$dir" -j"$(nproc)"
}

# brk_build_if_changed DIR BUILD_TYPE [CMAKE_OPTION...]: brk_build, skipped when no file of the
# source tree is newer than the last build DIR finished (a checkout or an edit makes it
# newer). Asking the build tool costs seconds even when nothing is to be done.
brk_build_if_changed() {
  local dir=$1
  local stamp="$dir/.built"
  if [ -f "$stamp" ] && [ -z "$(find . \( -path './build*' -o -path ./.git \) -prune -o -type f -newer "$stamp" -print -quit)" ]; then
    return 0
  fi
  brk_build "$@"
  touch "$stamp"
}
