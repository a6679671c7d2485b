# Shared by scripts/run-tests, scripts/demo and .ci/run: the Debian packages
# the project needs, and the machine set-up every run expects.

KRX_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  libmariadb-dev libncurses-dev libcrypt-dev
  mariadb-server mariadb-client
  # The README's print spooler: the install test prints through a CUPS
  # daemon of its own with the real lpr and lpadmin (cups-bsd brings lpr).
  cups cups-bsd
  ncurses-term locales tzdata
  python3 python3-pyte tmux
)

krx_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

krx_need_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "$(basename "$0"): run this as root (it installs packages and starts a private server)" >&2
    exit 1
  fi
}

# Installs only what is missing, so a prepared machine pays nothing.
krx_install_missing() {
  local missing=()
  for p in "${KRX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# The crash report /usr/tmp/TSLK_ERROR as the install leaves it on a
# station, so that a test's crash under any account is reported.
krx_crash_report() {
  "$krx_root/scripts/lib/crash-report"
}

# The decimal-point checks run under pl_PL.UTF-8.
krx_polish_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'pl_PL.utf8'; then
    localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
  fi
}

# krx_build <dir> [cmake args...] [--target <target>...]
# Configures the tree and builds the targets named (every target without).
krx_build() {
  local dir=$1 args=() targets=()
  shift
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
      shift
      targets=("$@")
      break
    fi
    args+=("$1")
    shift
  done
  cmake -S "$krx_root" -B "$krx_root/$dir" -G Ninja "${args[@]}" >/dev/null || return 1
  cmake --build "$krx_root/$dir" ${targets[@]+--target "${targets[@]}"}
}
