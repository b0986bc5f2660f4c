# Installs the Debian packages ZOLT needs that are missing, with apt-get,
# through sudo when not root. Sourced by run-zolt and run-tests.
zolt_install_packages() {
  # ZOLT_PACKAGES_ONLY=1: name the packages the command needs and stop.
  if [ -n "${ZOLT_PACKAGES_ONLY:-}" ]; then
    printf '%s\n' "$@"
    exit 0
  fi
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "zolt: installing ${missing[*]}" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "zolt: these packages are missing and sudo is not installed: ${missing[*]}" >&2
      echo "zolt: as root run: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# libgps-dev: gpsd's client library, for the own position from gpsd (--gps gpsd).
ZOLT_BUILD_PACKAGES=(g++ make cmake pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev console-setup-linux libgps-dev)
# What zolt-mkmap draws its maps from (coasts, rivers, borders, places, time
# zones), so that a map of the operator's own area can be made right away.
ZOLT_MAP_PACKAGES=(gmt gmt-gshhg-low gmt-gshhg-high gmt-dcw weather-util-data tzdata libgeonames-dev)
# What the Debian package step (cpack -G DEB, which works out the package's
# dependencies from the programs' libraries) runs: dpkg-shlibdeps, and the
# file program, which dpkg-dev only recommends.
ZOLT_DEB_PACKAGES=(dpkg-dev file)
ZOLT_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libgdal-dev xvfb xauth
                    desktop-file-utils man-db groff-base dpkg-dev gpsd gpsd-clients)
