# Shared by ./run and ./test: installs the Debian packages the project needs and builds it.

# What building and running the program needs (gettext compiles the catalogs; wx3.2-i18n holds
# the toolkit's own translations: file chooser, standard buttons).
BRK_RUN_PACKAGES=(libwxgtk3.2-dev libhidapi-dev libglib2.0-dev libcli11-dev nlohmann-json3-dev cmake g++ pkg-config
                  gettext wx3.2-i18n)
# Building the Debian package (./run --package) adds these.
BRK_PACKAGE_PACKAGES=(dpkg-dev file)
# The test suite, the fuzz targets, the benchmarks and the desktop checks add these (locales:
# the sources from which the tests generate de_DE.UTF-8 and the others for themselves).
BRK_TEST_PACKAGES=("${BRK_RUN_PACKAGES[@]}" "${BRK_PACKAGE_PACKAGES[@]}" xvfb xauth xdotool imagemagick x11-utils
                   libgtest-dev libbenchmark-dev libx11-dev clang libclang-rt-14-dev desktop-file-utils appstream
                   locales)

# The desktops the window is tested on and tried under (./test; ./run --wayland takes the
# compositor): window managers on Xvfb and GNOME's compositor, headless or nested. Installed
# without their recommendations, which would bring a whole desktop.
BRK_DESKTOP_PACKAGES=(openbox mutter dbus-x11)

# brk_install_packages [--no-install-recommends] PACKAGE...: installs those that are missing.
brk_install_packages() {
  local options=()
  if [ "${1:-}" = --no-install-recommends ]; then
    options=(--no-install-recommends)
    shift
  fi
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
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
