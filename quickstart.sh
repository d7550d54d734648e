#!/usr/bin/env bash
# The README's Quick start on a fresh Debian 12, with nothing but this clone: installs make (which a
# minimal Debian lacks) and then runs "make run" or "make test", whose own first step installs the
# rest (the compilers, Qt, the test tools). As root, or as a user with sudo.
#   ./quickstart.sh run    builds the tool and the simulated modem, starts the tool
#   ./quickstart.sh test   builds everything and runs every test
set -euo pipefail
cd "$(dirname "$(realpath "$0")")"

case "${1:-}" in
  run | test) target=$1 ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

if ! command -v make >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install make" >&2; exit 1; }
    sudo="sudo"
  fi
  echo "installing make (reading the package lists first)..."
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends make
fi

if [ ! -f build/CMakeCache.txt ]; then
  case "$target" in
    run) echo "First run: the Debian packages Pendrak needs are installed (about 200 on a minimal system), then the tool and the simulated modem are built: about 5 to 10 minutes on two cores." ;;
    test) echo "First run: the Debian packages Pendrak and its tests need are installed (about 250 on a minimal system), then everything is built and every test runs: about 10 to 15 minutes on two cores." ;;
  esac
fi
started=$(date +%s)
status=0
make "$target" || status=$?
if [ "$target" = test ]; then
  echo "quickstart: make test took $(( ($(date +%s) - started) / 60 )) min $(( ($(date +%s) - started) % 60 )) s"
fi
exit "$status"
